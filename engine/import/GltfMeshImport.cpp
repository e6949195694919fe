/*
 * Builds the engine's vertex and index lists for one glTF primitive. The accessors go through one
 * PrimitiveReader, which keeps the first fault and answers later reads with nothing, so
 * readPrimitive can run its steps in a straight line and look for a fault once, after the indices.
 * Positions come first because their count is what the other attributes and the indices are
 * checked against. Only a faultless primitive goes on to have missing data filled in: zero texture
 * coordinates, then flat normals, then generated tangents.
 */
#include "import/GltfMeshImport.h"

#include "core/Log.h"
#include "import/GltfAccessor.h"
#include "import/MeshImport.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace ZarvoLight {

namespace {

constexpr std::size_t bonesPerVertex = 4;

// Has to match what readPrimitive and readSkin ask for: a name read there but absent here would be
// reported as unread, and one listed but not read would go unreported.
const char* const readAttributes[] = {"POSITION", "NORMAL",   "TANGENT",   "TEXCOORD_0", "TEXCOORD_1",
                                      "COLOR_0",  "JOINTS_0", "WEIGHTS_0"};

std::vector<std::string> unreadAttributes(const std::map<std::string, int>& attributes)
{
    std::vector<std::string> unread;
    for (const auto& [name, accessor] : attributes) {
        const bool read = std::find(std::begin(readAttributes), std::end(readAttributes), name) !=
                          std::end(readAttributes);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // leading underscore: "_WEAR" is left out, "TEXCOORD_2" is listed.
        if (!read && name.rfind('_', 0) != 0)
            unread.push_back(name);
    }
    return unread;
}

// Reads the accessors of one primitive and remembers the first fault.
class PrimitiveReader {
public:
    PrimitiveReader(const tinygltf::Model& model, const tinygltf::Primitive& primitive)
        : model(model), primitive(primitive)
    {
    }

    // The attribute's accessor, when the primitive has it and it reads; `components`
    // lists the element sizes it may have. A fault is kept for the log.
    std::optional<AccessorData<float>> floats(const std::map<std::string, int>& attributes, const std::string& name,
                                              std::initializer_list<int> components, std::size_t count)
    {
        const auto found = attributes.find(name);
        if (found == attributes.end() || !fault.empty())
            return std::nullopt;
        std::string failure;
        AccessorData<float> data = readAccessor<float>(model, found->second, failure);
        return checked(std::move(data), name, failure, components, count);
    }

    std::optional<AccessorData<std::uint32_t>> integers(int accessor, const std::string& name,
                                                        std::initializer_list<int> components, std::size_t count)
    {
        if (!fault.empty())
            return std::nullopt;
        std::string failure;
        AccessorData<std::uint32_t> data = readAccessor<std::uint32_t>(model, accessor, failure);
        return checked(std::move(data), name, failure, components, count);
    }

    void fail(std::string why)
    {
        if (fault.empty())
            fault = std::move(why);
    }
    const std::string& getFault() const { return fault; }

private:
    // `count` 0 takes any count.
    template <typename Value>
    std::optional<AccessorData<Value>> checked(AccessorData<Value> data, const std::string& name,
                                               const std::string& failure, std::initializer_list<int> components,
                                               std::size_t count)
    {
        if (data.values.empty()) {
            fail("its " + name + " " + failure);
            return std::nullopt;
        }
        if (std::find(components.begin(), components.end(), data.components) == components.end()) {
            fail("its " + name + " has " + std::to_string(data.components) + " components per element");
            return std::nullopt;
        }
        // Only the base POSITION and the indices are read with a literal 0. The others pass the
        // vertex count, which is 0 only when reading the positions failed, and the fault kept by
        // then stops them before this check.
        if (count != 0 && data.count != count) {
            fail("its " + name + " has " + std::to_string(data.count) + " elements for " + std::to_string(count) +
                 " vertices");
            return std::nullopt;
        }
        return data;
    }

    const tinygltf::Model& model;
    const tinygltf::Primitive& primitive;
    std::string fault;
};

template <typename Vector>
std::vector<Vector> vectors(const AccessorData<float>& data)
{
    std::vector<Vector> result(data.count);
    const int n = std::min(data.components, static_cast<int>(Vector::length()));
    for (std::size_t i = 0; i < data.count; ++i) {
        const float* element = data.element(i);
        for (int k = 0; k < n; ++k)
            result[i][k] = element[k];
    }
    return result;
}

std::vector<glm::vec4> colorsOf(const AccessorData<float>& data)
{
    // Starting from 1 gives a three-component colour its alpha: (0.2, 0.4, 0.6) becomes (0.2, 0.4,
    // 0.6, 1).
    std::vector<glm::vec4> colors(data.count, glm::vec4(1.0f));
    for (std::size_t i = 0; i < data.count; ++i)
        for (int k = 0; k < data.components; ++k)
            colors[i][k] = data.element(i)[k];
    return colors;
}

// Triangles of the primitive's mode from the vertex sequence `order`; a strip turns
// every other triangle so that all face the same way.
std::vector<std::uint32_t> triangles(int mode, std::vector<std::uint32_t> order)
{
    const std::size_t n = order.size();
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        // Drops an incomplete last triangle: 8 entries give 8 / 3 * 3 = 6.
        order.resize(n / 3 * 3);
        return order;
    }
    std::vector<std::uint32_t> result;
    // Also keeps the unsigned n - 2 below from wrapping round.
    if (n < 3)
        return result;
    result.reserve((n - 2) * 3);
    for (std::size_t i = 0; i + 2 < n; ++i) {
        // In a strip, i = 0 takes entries 0, 1, 2 and i = 1 takes 1, 3, 2, the last two swapped to
        // keep the winding. In a fan, i = 0 takes 1, 2, 0 and i = 1 takes 2, 3, 0.
        if (mode == TINYGLTF_MODE_TRIANGLE_STRIP)
            result.insert(result.end(), {order[i], order[i + 1 + i % 2], order[i + 2 - i % 2]});
        else
            result.insert(result.end(), {order[i + 1], order[i + 2], order[0]});
    }
    return result;
}

// Writes the list out anew with one element per index: [a, b, c, d] through 0, 1, 2, 0, 2, 3
// becomes [a, b, c, a, c, d]. An empty list stays empty, so a missing attribute stays missing.
// Indices are not checked here; vertexOrder has done that.
template <typename Element>
void unweldList(std::vector<Element>& list, const std::vector<std::uint32_t>& indices)
{
    if (list.empty())
        return;
    std::vector<Element> result;
    result.reserve(indices.size());
    for (const std::uint32_t index : indices)
        result.push_back(list[index]);
    list = std::move(result);
}

// Flat shading: every triangle its own three vertices, with its face's normal.
void flatNormals(MeshData& data)
{
    // The old indices are taken out first, as the lists below are expanded through them before
    // data.indices is rewritten. A per-vertex list left out would no longer line up with the
    // positions. Normals are not expanded because this runs only when there are none.
    const std::vector<std::uint32_t> indices = std::move(data.indices);
    unweldList(data.positions, indices);
    unweldList(data.texCoords, indices);
    unweldList(data.texCoords1, indices);
    unweldList(data.colors, indices);
    unweldList(data.tangents, indices);
    unweldList(data.boneIndices, indices);
    unweldList(data.boneWeights, indices);
    for (MorphTarget& target : data.morphTargets) {
        unweldList(target.positionDeltas, indices);
        unweldList(target.normalDeltas, indices);
    }
    data.indices.resize(indices.size());
    // A triangle without area keeps this +Z normal, as its cross product has no direction to give.
    data.normals.assign(indices.size(), glm::vec3(0.0f, 0.0f, 1.0f));
    for (std::uint32_t v = 0; v < indices.size(); ++v)
        data.indices[v] = v;
    // Vertices v to v + 2 are now one triangle. Edges (2, 0, 0) and (0, 2, 0) have the cross
    // product (0, 0, 4), which divided by its length gives (0, 0, 1).
    for (std::size_t v = 0; v + 2 < data.positions.size(); v += 3) {
        const glm::vec3 normal = glm::cross(data.positions[v + 1] - data.positions[v],
                                            data.positions[v + 2] - data.positions[v]);
        const float length = glm::length(normal);
        if (length > 0.0f)
            std::fill_n(data.normals.begin() + static_cast<std::ptrdiff_t>(v), 3, normal / length);
    }
}

// Weights that sum to 1; a vertex that no bone weighs keeps 0 in all four.
std::vector<glm::vec4> normalisedWeights(std::vector<glm::vec4> weights)
{
    for (glm::vec4& weight : weights) {
        // Negative weights are cleared before the sum is taken: (2, -1, 2, 0) becomes (2, 0, 2,
        // 0), then over 4 it is (0.5, 0, 0.5, 0).
        weight = glm::max(weight, glm::vec4(0.0f));
        const float sum = weight.x + weight.y + weight.z + weight.w;
        weight = sum > 0.0f ? weight / sum : glm::vec4(0.0f);
    }
    return weights;
}

// Names belong to morph targets by position, so an entry that is not a string becomes an empty
// name; dropping it would shift the names after it. Anything but an array gives no names.
std::vector<std::string> targetNames(const tinygltf::Mesh& mesh)
{
    std::vector<std::string> names;
    if (!mesh.extras.Has("targetNames"))
        return names;
    const tinygltf::Value& list = mesh.extras.Get("targetNames");
    for (std::size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i)
        names.push_back(list.Get(static_cast<int>(i)).IsString() ? list.Get(static_cast<int>(i)).Get<std::string>()
                                                                 : std::string());
    return names;
}

// Fills the bone lists only when both attributes are there; one without the other leaves the mesh
// unskinned and is not a fault.
void readSkin(PrimitiveReader& reader, const tinygltf::Primitive& primitive, MeshData& data)
{
    const auto joints = primitive.attributes.find("JOINTS_0");
    const auto weights = reader.floats(primitive.attributes, "WEIGHTS_0", {4}, data.positions.size());
    if (joints == primitive.attributes.end() || !weights)
        return;
    const auto bones = reader.integers(joints->second, "JOINTS_0", {4}, data.positions.size());
    if (!bones)
        return;
    data.boneIndices.resize(bones->count);
    // Bone indices are stored in 16 bits. Clamping turns 70000 into 65535, where a bare cast would
    // wrap it to 4464 and name an unrelated bone.
    for (std::size_t v = 0; v < bones->count; ++v)
        for (int k = 0; k < static_cast<int>(bonesPerVertex); ++k)
            data.boneIndices[v][k] = static_cast<std::uint16_t>(std::min<std::uint32_t>(bones->element(v)[k], 0xffff));
    data.boneWeights = normalisedWeights(vectors<glm::vec4>(*weights));
}

void readTargets(PrimitiveReader& reader, const tinygltf::Mesh& mesh, const tinygltf::Primitive& primitive,
                 MeshData& data)
{
    const std::vector<std::string> names = targetNames(mesh);
    for (std::size_t t = 0; t < primitive.targets.size(); ++t) {
        MorphTarget target;
        target.name = t < names.size() ? names[t] : "";
        const auto& attributes = primitive.targets[t];
        // A target without position offsets gets a zero for each vertex, while missing normal
        // offsets leave their list empty.
        if (const auto positions = reader.floats(attributes, "POSITION", {3}, data.positions.size()))
            target.positionDeltas = vectors<glm::vec3>(*positions);
        else
            target.positionDeltas.assign(data.positions.size(), glm::vec3(0.0f));
        if (const auto normals = reader.floats(attributes, "NORMAL", {3}, data.positions.size()))
            target.normalDeltas = vectors<glm::vec3>(*normals);
        data.morphTargets.push_back(std::move(target));
    }
}

std::vector<std::uint32_t> vertexOrder(PrimitiveReader& reader, const tinygltf::Primitive& primitive,
                                       std::size_t vertices)
{
    std::vector<std::uint32_t> order;
    if (primitive.indices < 0) {
        order.resize(vertices);
        for (std::uint32_t v = 0; v < vertices; ++v)
            order[v] = v;
        return order;
    }
    auto indices = reader.integers(primitive.indices, "indices", {1}, 0);
    if (!indices)
        return order;
    // Valid indices end at vertices - 1, so 24 is refused among 24 vertices. unweldList indexes
    // the vertex lists unchecked and relies on this.
    const auto past = std::find_if(indices->values.begin(), indices->values.end(),
                                   [&](std::uint32_t index) { return index >= vertices; });
    if (past != indices->values.end()) {
        reader.fail("its indices accessor " + std::to_string(primitive.indices) + " names vertex " +
                    std::to_string(*past) + " of " + std::to_string(vertices));
        return order;
    }
    return std::move(indices->values);
}

} // namespace

// Both indices must lie within the model, as they are used unchecked. The outcome starts as
// `broken` and becomes `read` only at the end; after a fault, `data` may be partly filled.
PrimitiveRead readPrimitive(const tinygltf::Model& model, std::size_t meshIndex, std::size_t primitiveIndex,
                            bool tangents, const std::string& modelPath)
{
    const tinygltf::Mesh& mesh = model.meshes[meshIndex];
    const tinygltf::Primitive& primitive = mesh.primitives[primitiveIndex];
    const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
    PrimitiveRead result;
    // The comparison relies on the order of glTF's modes: points and lines are 0 to 3, triangles
    // 4, strips 5, fans 6. Anything above 6 is refused further down.
    if (mode < TINYGLTF_MODE_TRIANGLES) {
        result.outcome = PrimitiveOutcome::pointsOrLines;
        return result;
    }
    PrimitiveReader reader(model, primitive);
    result.unread = unreadAttributes(primitive.attributes);
    MeshData& data = result.data;
    const auto& attributes = primitive.attributes;
    if (mode > TINYGLTF_MODE_TRIANGLE_FAN)
        reader.fail("its mode " + std::to_string(mode) + " is not one glTF defines");
    else if (attributes.find("POSITION") == attributes.end())
        reader.fail("it has no POSITION");
    if (const auto positions = reader.floats(attributes, "POSITION", {3}, 0))
        data.positions = vectors<glm::vec3>(*positions);
    const std::size_t vertices = data.positions.size();
    if (const auto normals = reader.floats(attributes, "NORMAL", {3}, vertices))
        data.normals = vectors<glm::vec3>(*normals);
    if (const auto uv = reader.floats(attributes, "TEXCOORD_0", {2}, vertices))
        data.texCoords = vectors<glm::vec2>(*uv);
    if (const auto uv = reader.floats(attributes, "TEXCOORD_1", {2}, vertices))
        data.texCoords1 = vectors<glm::vec2>(*uv);
    if (const auto colors = reader.floats(attributes, "COLOR_0", {3, 4}, vertices))
        data.colors = colorsOf(*colors);
    // The accessor is read before `tangents` is looked at, so a broken TANGENT rejects the
    // primitive even when no tangents are asked for.
    if (const auto fileTangents = reader.floats(attributes, "TANGENT", {4}, vertices); tangents && fileTangents)
        data.tangents = vectors<glm::vec4>(*fileTangents);
    readSkin(reader, primitive, data);
    readTargets(reader, mesh, primitive, data);
    data.indices = triangles(mode, vertexOrder(reader, primitive, vertices));
    if (!reader.getFault().empty()) {
        Log::getLogger()->error("Skipped primitive {0} of mesh {1} ({2}) of {3}: {4}", primitiveIndex, meshIndex,
                                mesh.name, modelPath, reader.getFault());
        return result;
    }
    // Must come before flatNormals, which changes the vertex count: 4 vertices drawn by 6 indices
    // become 6, and `vertices` would then be too small.
    if (data.texCoords.empty())
        data.texCoords.assign(vertices, glm::vec2(0.0f));
    if (data.normals.empty())
        flatNormals(data);
    // Comes last so that tangents are generated from the final vertices, normals and indices.
    if (tangents && data.tangents.empty())
        data.tangents = generateTangents(data);
    result.outcome = PrimitiveOutcome::read;
    return result;
}

} // namespace ZarvoLight
