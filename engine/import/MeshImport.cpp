/*
 * Converts an assimp mesh into the engine's MeshData, and its bones into links to graph nodes.
 * importMeshData builds on its own earlier results, so its order matters: triangles are filtered
 * against the vertex count, normals are built or repaired from positions and triangles, and
 * tangents and morph offsets are then taken against those final normals. importBones runs
 * separately, but its list has the same order as the bone numbers that the vertex weights store.
 * generateTangents works on MeshData alone and needs no assimp mesh.
 */
#include "import/MeshImport.h"

#include "core/Log.h"
#include "import/AssimpMath.h"
#include "scene/SceneGraph.h"

#include <assimp/mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace ZarvoLight {

namespace {

// The engine's display encoding (see Material).
constexpr float gamma = 2.2f;
// Bones that a vertex can follow at once.
constexpr std::size_t bonesPerVertex = 4;
// Texture coordinates spanning less than this (a triangle's doubled area in uv) give no
// direction.
constexpr float degenerateUvArea = 1e-12f;

// Each vertex gets the sum of the normals of the triangles around it, each weighted by
// its triangle's area, normalised; a vertex of no triangle keeps a zero normal.
std::vector<glm::vec3> smoothNormals(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices)
{
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0.0f));
    // Testing i + 2 leaves out an incomplete last triangle and copes with an empty list, where
    // size() - 2 would wrap around.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        // Left unnormalised on purpose: its length is twice the triangle's area, which gives the
        // weighting. Right-angled legs of 1 and 1 add a vector of length 1, legs of 2 and 2 one of
        // length 4.
        const glm::vec3 areaNormal = glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
        for (std::size_t k = i; k < i + 3; ++k)
            normals[indices[k]] += areaNormal;
    }
    for (glm::vec3& normal : normals) {
        const float length = glm::length(normal);
        // Dividing a zero sum would give NaN, so it stays zero.
        normal = length > 0.0f ? normal / length : normal;
    }
    return normals;
}

// A NaN or infinite component makes the length not finite, so testing the length covers all three
// components.
bool usableNormal(const glm::vec3& normal)
{
    const float length = glm::length(normal);
    return std::isfinite(length) && length > 0.0f;
}

// A file's normal of zero length or not finite (an STL writer that leaves every facet's
// at 0) would shade its vertex black: such a vertex gets the smooth normal of its faces,
// and the others keep the file's. Logs once per mesh how many were rebuilt.
void repairNormals(const aiMesh& mesh, const std::string& modelPath, MeshData& data)
{
    // Counting first spares a mesh with good normals the work of computing smooth ones.
    const auto unusable = static_cast<std::size_t>(
        std::count_if(data.normals.begin(), data.normals.end(), [](const glm::vec3& n) { return !usableNormal(n); }));
    if (unusable == 0)
        return;
    // Positions and indices must be complete by now. A vertex in no triangle gets a zero normal
    // from this as well.
    const std::vector<glm::vec3> smooth = smoothNormals(data.positions, data.indices);
    for (std::size_t v = 0; v < data.normals.size(); ++v)
        data.normals[v] = usableNormal(data.normals[v]) ? data.normals[v] : smooth[v];
    Log::getLogger()->info("Rebuilt from its faces the {0} normals of mesh {1} of {2} that had no direction", unusable,
                           mesh.mName.C_Str(), modelPath);
}

// Any unit vector at right angles to `normal`.
glm::vec3 perpendicular(const glm::vec3& normal)
{
    // The x axis serves unless the normal lies close to it, where the cross product would shrink
    // towards zero. For the normal (1, 0, 0) the y axis is used, and the result is (0, 0, -1).
    const glm::vec3 other = std::abs(normal.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::cross(other, normal));
}

// `direction` made orthogonal to `normal` and unit length.
glm::vec3 orthonormalised(const glm::vec3& direction, const glm::vec3& normal)
{
    // Takes away the part of `direction` that runs along the normal, which is exact for a unit
    // normal: (1, 1, 0) against (0, 1, 0) leaves (1, 0, 0).
    const glm::vec3 along = direction - normal * glm::dot(normal, direction);
    const float length = glm::length(along);
    // Nothing is left when `direction` is zero or parallel to the normal; any perpendicular then
    // stands in, so that no division by zero occurs.
    return length > 0.0f ? along / length : perpendicular(normal);
}

// The fourth component is the sign that turns cross(normal, tangent) towards the file's bitangent;
// without bitangents it is 1. The mesh must have tangents, and `normals` one entry for each of its
// vertices.
std::vector<glm::vec4> fileTangents(const aiMesh& mesh, const std::vector<glm::vec3>& normals)
{
    std::vector<glm::vec4> tangents;
    tangents.reserve(mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const glm::vec3 tangent = orthonormalised(toGlm(mesh.mTangents[v]), normals[v]);
        const float handedness =
            mesh.mBitangents && glm::dot(glm::cross(normals[v], tangent), toGlm(mesh.mBitangents[v])) < 0.0f ? -1.0f
                                                                                                              : 1.0f;
        tangents.emplace_back(tangent, handedness);
    }
    return tangents;
}

// Display-encoded colours are raised to gamma to make them linear, so 0.5 becomes about 0.22.
// Negative channels are clamped first, because pow of a negative base is undefined, and alpha is
// passed through unchanged.
std::vector<glm::vec4> vertexColors(const aiMesh& mesh, bool displayEncoded)
{
    std::vector<glm::vec4> colors;
    colors.reserve(mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiColor4D& c = mesh.mColors[0][v];
        const glm::vec3 rgb(c.r, c.g, c.b);
        colors.emplace_back(displayEncoded ? glm::pow(glm::max(rgb, glm::vec3(0.0f)), glm::vec3(gamma)) : rgb, c.a);
    }
    return colors;
}

// A vertex's strongest bones so far, strongest first; unused slots weigh 0.
struct VertexBones {
    std::array<std::pair<float, std::uint16_t>, bonesPerVertex> strongest{};
    unsigned count = 0;

    // `weight` must be above 0, since empty slots are found by their weight of 0. Adding 0.2 to
    // 0.5, 0.3, 0.1, 0 gives 0.5, 0.3, 0.2, 0.1. Of equal weights, the one added earlier stays
    // ahead.
    void add(std::uint16_t bone, float weight)
    {
        // Counts bones that find no slot too, which is how importBoneWeights recognises a vertex
        // that had more than four.
        ++count;
        auto slot = std::find_if(strongest.begin(), strongest.end(), [&](const auto& s) { return s.first < weight; });
        if (slot == strongest.end())
            return;
        // Moves the weaker entries one slot back, dropping the last. Going backward keeps the
        // overlapping ranges from overwriting entries not yet moved.
        std::move_backward(slot, strongest.end() - 1, strongest.end());
        *slot = {weight, bone};
    }
};

// Each vertex's up to four strongest bone weights, normalised to sum 1. Logs once how
// many vertices had more. A vertex that no bone weighs keeps weights of 0.
void importBoneWeights(const aiMesh& mesh, const std::string& modelPath, MeshData& data)
{
    // assimp lists weights by bone, so they are gathered by vertex here before anything is written
    // to `data`.
    std::vector<VertexBones> vertices(data.positions.size());
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone* bone = mesh.mBones[b];
        for (unsigned w = 0; bone && w < bone->mNumWeights; ++w) {
            const aiVertexWeight& weight = bone->mWeights[w];
            // Drops a weight for a vertex the mesh lacks, which would write out of bounds, and one
            // that is zero, negative or NaN. The stored number is the bone's position in the mesh,
            // which is also its position in importBones' result.
            if (weight.mVertexId < vertices.size() && weight.mWeight > 0.0f)
                vertices[weight.mVertexId].add(static_cast<std::uint16_t>(b), weight.mWeight);
        }
    }
    std::size_t crowded = 0;
    for (const VertexBones& vertex : vertices) {
        crowded += vertex.count > bonesPerVertex ? 1 : 0;
        glm::u16vec4 indices(0);
        glm::vec4 weights(0.0f);
        for (std::size_t slot = 0; slot < bonesPerVertex; ++slot) {
            weights[static_cast<int>(slot)] = vertex.strongest[slot].first;
            indices[static_cast<int>(slot)] = vertex.strongest[slot].second;
        }
        // Scaling makes up for the bones dropped: of 0.4, 0.3, 0.1, 0.1 and 0.1 the first four sum
        // to 0.9 and become about 0.44, 0.33, 0.11 and 0.11.
        const float sum = weights.x + weights.y + weights.z + weights.w;
        data.boneIndices.push_back(indices);
        data.boneWeights.push_back(sum > 0.0f ? weights / sum : weights);
    }
    if (crowded > 0)
        Log::getLogger()->info("Kept the four strongest bone weights of {0} vertices of mesh {1} of {2}, which "
                               "had more",
                               crowded, mesh.mName.C_Str(), modelPath);
}

// The shape's offsets from `base`, or none when it has no such vertices.
std::vector<glm::vec3> deltas(const aiVector3D* shape, const std::vector<glm::vec3>& base)
{
    std::vector<glm::vec3> result;
    if (!shape)
        return result;
    result.reserve(base.size());
    // Reads as many entries of `shape` as `base` has, so the caller must have compared the vertex
    // counts.
    for (std::size_t v = 0; v < base.size(); ++v)
        result.push_back(toGlm(shape[v]) - base[v]);
    return result;
}

// assimp gives each target's whole shape; the engine keeps its offsets from the base.
void importMorphTargets(const aiMesh& mesh, const std::string& modelPath, MeshData& data)
{
    // Each target is added, even one that is null or does not match, so that a target's number in
    // the file remains its index in morphTargets.
    for (unsigned t = 0; t < mesh.mNumAnimMeshes; ++t) {
        const aiAnimMesh* shape = mesh.mAnimMeshes[t];
        MorphTarget target;
        target.name = shape ? shape->mName.C_Str() : "";
        if (shape && shape->mNumVertices == data.positions.size()) {
            target.positionDeltas = deltas(shape->mVertices, data.positions);
            target.normalDeltas = deltas(shape->mNormals, data.normals);
        } else {
            Log::getLogger()->error("Morph target {0} of mesh {1} of {2} does not match the mesh's {3} vertices; "
                                    "it moves nothing",
                                    t, mesh.mName.C_Str(), modelPath, data.positions.size());
        }
        // A target without positions gets zero offsets, one for each vertex; its normal offsets
        // may stay empty.
        if (target.positionDeltas.empty())
            target.positionDeltas.assign(data.positions.size(), glm::vec3(0.0f));
        data.morphTargets.push_back(std::move(target));
    }
}

} // namespace

// Sums, at each vertex, the directions in which u and v grow over its triangles, then makes the u
// direction a tangent orthogonal to the normal. Normals and texture coordinates must be present
// for every position, and the indices must be in range.
std::vector<glm::vec4> generateTangents(const MeshData& data)
{
    std::vector<glm::vec3> alongU(data.positions.size(), glm::vec3(0.0f));
    std::vector<glm::vec3> alongV(data.positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        const std::uint32_t a = data.indices[i], b = data.indices[i + 1], c = data.indices[i + 2];
        const glm::vec3 edge1 = data.positions[b] - data.positions[a];
        const glm::vec3 edge2 = data.positions[c] - data.positions[a];
        const glm::vec2 uv1 = data.texCoords[b] - data.texCoords[a];
        const glm::vec2 uv2 = data.texCoords[c] - data.texCoords[a];
        const float area = uv1.x * uv2.y - uv2.x * uv1.y;
        // The area is divided by below, so a triangle whose texture coordinates coincide or lie on
        // a line is left out.
        if (std::abs(area) < degenerateUvArea)
            continue;
        // Solves edge1 = uv1.x * u + uv1.y * v, and the same for edge2. With edges (1, 0, 0) and
        // (0, 1, 0) and uv steps (1, 0) and (0, 1), the area is 1, u is (1, 0, 0) and v is (0, 1,
        // 0).
        const glm::vec3 u = (edge1 * uv2.y - edge2 * uv1.y) / area;
        const glm::vec3 v = (edge2 * uv1.x - edge1 * uv2.x) / area;
        for (const std::uint32_t k : {a, b, c}) {
            alongU[k] += u;
            alongV[k] += v;
        }
    }
    std::vector<glm::vec4> tangents;
    tangents.reserve(alongU.size());
    for (std::size_t k = 0; k < alongU.size(); ++k) {
        const glm::vec3& normal = data.normals[k];
        // A vertex that no usable triangle touched has a zero sum here and gets an arbitrary
        // perpendicular.
        const glm::vec3 tangent = orthonormalised(alongU[k], normal);
        // Up the image is down v.
        const float handedness = glm::dot(glm::cross(normal, tangent), alongV[k]) > 0.0f ? -1.0f : 1.0f;
        // For the normal (0, 0, 1), tangent (1, 0, 0) and v direction (0, 1, 0), the cross product
        // is (0, 1, 0); it agrees with v, so the sign is -1.
        tangents.emplace_back(tangent, handedness);
    }
    return tangents;
}

// Adds one entry for each bone, even a null or unmatched one, because leaving one out would shift
// the numbers stored in the vertex weights. `firstNode` is both passed to the node search and used
// as the fallback.
std::vector<Mesh::Bone> importBones(const aiMesh& mesh, const SceneGraph& graph, std::size_t firstNode,
                                    const std::string& modelPath)
{
    std::vector<Mesh::Bone> bones;
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone* bone = mesh.mBones[b];
        const auto node = bone ? graph.findNode(bone->mName.C_Str(), firstNode) : std::nullopt;
        if (!node)
            Log::getLogger()->error("Bone {0} of mesh {1} of {2} names no node of the model; it stays at the "
                                    "model's root",
                                    bone ? bone->mName.C_Str() : "", mesh.mName.C_Str(), modelPath);
        bones.push_back({node.value_or(firstNode), bone ? toGlm(bone->mOffsetMatrix) : glm::mat4(1.0f)});
    }
    return bones;
}

MeshData importMeshData(const aiMesh& mesh, const std::string& modelPath, const MeshImportOptions& options)
{
    MeshData data;
    // Without positions the count is 0: every face of three or more corners is then out of range,
    // and the later steps guarded by vertexCount add nothing.
    const unsigned vertexCount = mesh.HasPositions() ? mesh.mNumVertices : 0;
    for (unsigned v = 0; v < vertexCount; ++v) {
        data.positions.push_back(toGlm(mesh.mVertices[v]));
        if (mesh.HasNormals())
            data.normals.push_back(toGlm(mesh.mNormals[v]));
        // Missing texture coordinates become (0, 0), so that texCoords matches positions in length
        // and generateTangents can index it. Every triangle then has no uv area, and the tangents
        // are arbitrary perpendiculars.
        const aiVector3D texCoord = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][v] : aiVector3D();
        data.texCoords.emplace_back(texCoord.x, texCoord.y);
    }
    unsigned outOfRange = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // Points and lines are left out without a log entry. Of other faces only the first three
        // corners are read.
        if (face.mNumIndices < 3)
            continue;
        // The later steps index positions, normals and texture coordinates with these values
        // unchecked, so a bad face must be stopped here.
        if (std::any_of(face.mIndices, face.mIndices + 3, [&](unsigned index) { return index >= vertexCount; })) {
            ++outOfRange;
            continue;
        }
        data.indices.insert(data.indices.end(), face.mIndices, face.mIndices + 3);
    }
    if (outOfRange > 0)
        Log::getLogger()->error("Skipped {0} faces of mesh {1} of {2}: they name vertices beyond its {3}", outOfRange,
                                mesh.mName.C_Str(), modelPath, vertexCount);
    if (!mesh.HasNormals())
        data.normals = smoothNormals(data.positions, data.indices);
    else
        repairNormals(mesh, modelPath, data);
    if (vertexCount > 0 && mesh.HasVertexColors(0))
        data.colors = vertexColors(mesh, options.displayEncodedColors);
    // Has to follow the normals step, since both ways of getting tangents make them orthogonal to
    // data.normals.
    if (vertexCount > 0 && options.tangents)
        data.tangents = mesh.mTangents ? fileTangents(mesh, data.normals) : generateTangents(data);
    if (vertexCount > 0 && mesh.HasBones())
        importBoneWeights(mesh, modelPath, data);
    // Normal offsets are measured from the normals as repaired above, so base plus offset gives
    // the file's target normal.
    if (vertexCount > 0)
        importMorphTargets(mesh, modelPath, data);
    return data;
}

} // namespace ZarvoLight
