// Writes the glTF fixtures that are easier made by a program than by hand: Draco-compressed
// geometry and WebP images (each with a plain twin to hold it against), a room with
// lights and cameras of its own, and a file of material variants and scenes.
//
//     gltf_fixtures tests/gltf
//
// Everything is made here from numbers: cubes, a checkerboard, lights and cameras. The output is the same
// bytes on every run; the files are committed, this program says how they were made.
#include <draco/compression/decode.h>
#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <webp/encode.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr int arrayBuffer = 34962;
constexpr int elementArrayBuffer = 34963;
constexpr int floatComponents = 5126;
constexpr int unsignedShortComponents = 5123;

// Creates the folder first, as the stream would not, and opens in binary mode so that no platform
// translates line ends and the bytes stay the same everywhere.
void writeFile(const std::filesystem::path& path, const void* data, std::size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void writeJson(const std::filesystem::path& path, const json& document)
{
    // nlohmann's json keeps object keys sorted, so the text does not depend on the order in which
    // the writers below set them.
    const std::string text = document.dump(1) + "\n";
    writeFile(path, text.data(), text.size());
}

// A glTF document's binary buffer as it is filled, one 4-byte aligned view at a time.
struct BinaryBuffer {
    std::vector<unsigned char> bytes;
    json views = json::array();

    // Appends `data` and returns the index of its view. The view records the true length while the
    // buffer is padded: 230 bytes give byteLength 230, the buffer grows to (230 + 3) / 4 * 4 =
    // 232, and the next view starts there. A target of 0 is left out, as for the Draco data, which
    // is neither plain vertices nor plain indices.
    int addView(const void* data, std::size_t size, int target = 0)
    {
        json view = {{"buffer", 0}, {"byteOffset", bytes.size()}, {"byteLength", size}};
        if (target)
            view["target"] = target;
        const auto* begin = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
        bytes.resize((bytes.size() + 3) / 4 * 4);
        views.push_back(view);
        return static_cast<int>(views.size() - 1);
    }
};

struct Vertex {
    std::array<float, 3> position;
    std::array<float, 3> normal;
    std::array<float, 2> texCoord;
};

// The unit cube about the origin: four vertices a face, each face's texture whole.
std::vector<Vertex> cubeCorners(std::vector<std::uint16_t>& indices)
{
    // Three axes, two sides and four corners make 24 vertices, with 36 indices. Corners are not
    // shared between faces because each face has its own normal. The indices are appended and
    // count from 0, so `indices` must come in empty.
    std::vector<Vertex> vertices;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // The two other axes in cyclic order, so that u cross v points along +axis: for y they
            // are z and x.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto first = static_cast<std::uint16_t>(vertices.size());
            for (int corner = 0; corner < 4; ++corner) {
                Vertex vertex{};
                vertex.position[axis] = 0.5f * side;
                vertex.position[u] = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
                // Multiplying by the side mirrors the corner order on the negative faces, which
                // keeps the triangles counter-clockwise seen from outside. On the -x face the
                // first corners are (y, z) = (-0.5, 0.5), (0.5, 0.5) and (0.5, -0.5), and their
                // winding gives a normal along -x.
                vertex.position[v] = (corner >= 2 ? 0.5f : -0.5f) * side;
                vertex.normal[axis] = side;
                // glTF puts v = 0 at the top of the image, so corners 2 and 3 take the top edge.
                vertex.texCoord = {(corner == 1 || corner == 2) ? 1.0f : 0.0f, corner >= 2 ? 0.0f : 1.0f};
                vertices.push_back(vertex);
            }
            for (int i : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<std::uint16_t>(first + i));
        }
    return vertices;
}

// Feeds the cube to Draco as loose triangles: the 36 indices are resolved into 12 faces of three
// full corners, and Finalize() joins equal corners into shared points again.
std::unique_ptr<draco::Mesh> dracoCube()
{
    std::vector<std::uint16_t> indices;
    const std::vector<Vertex> vertices = cubeCorners(indices);
    draco::TriangleSoupMeshBuilder builder;
    builder.Start(static_cast<int>(indices.size() / 3));
    // The order of these calls gives the attributes the ids 0, 1 and 2, by which writeDracoCube()
    // reads them back and names them in the JSON.
    const int position = builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
    const int normal = builder.AddAttribute(draco::GeometryAttribute::NORMAL, 3, draco::DT_FLOAT32);
    const int texCoord = builder.AddAttribute(draco::GeometryAttribute::TEX_COORD, 2, draco::DT_FLOAT32);
    for (std::size_t face = 0; face < indices.size() / 3; ++face) {
        const Vertex* corner[3];
        for (int c = 0; c < 3; ++c)
            corner[c] = &vertices[indices[face * 3 + static_cast<std::size_t>(c)]];
        const draco::FaceIndex index(static_cast<std::uint32_t>(face));
        builder.SetAttributeValuesForFace(position, index, corner[0]->position.data(), corner[1]->position.data(),
                                          corner[2]->position.data());
        builder.SetAttributeValuesForFace(normal, index, corner[0]->normal.data(), corner[1]->normal.data(),
                                          corner[2]->normal.data());
        builder.SetAttributeValuesForFace(texCoord, index, corner[0]->texCoord.data(), corner[1]->texCoord.data(),
                                          corner[2]->texCoord.data());
    }
    return builder.Finalize();
}

std::vector<float> attributeValues(const draco::Mesh& mesh, int uniqueId, int components)
{
    // Unpacks one attribute into a flat array with one entry per point. Draco may store a value
    // once for several points, so mapped_index() leads from the point to its value; with three
    // components, point 5 fills values[15] to values[17]. The attributes then have equal counts,
    // as glTF needs.
    const draco::PointAttribute* attribute = mesh.GetAttributeByUniqueId(static_cast<std::uint32_t>(uniqueId));
    std::vector<float> values(mesh.num_points() * static_cast<std::size_t>(components));
    for (draco::PointIndex point(0); point < mesh.num_points(); ++point)
        attribute->ConvertValue<float>(attribute->mapped_index(point), static_cast<int8_t>(components),
                                       &values[point.value() * static_cast<std::size_t>(components)]);
    return values;
}

// A negative view leaves bufferView out, for accessors whose data lies in the Draco stream.
json accessor(int view, int componentType, std::size_t count, const char* type)
{
    json result = {{"componentType", componentType}, {"count", count}, {"type", type}};
    if (view >= 0)
        result["bufferView"] = view;
    return result;
}

// The bounds glTF asks of a position accessor.
void addBounds(json& accessor, const std::vector<float>& positions)
{
    // The flat array holds x, y, z in turn, so i % 3 picks the axis. The infinite starting values
    // give way to the first position; JSON cannot express them, so `positions` must not be empty.
    std::array<float, 3> least{INFINITY, INFINITY, INFINITY};
    std::array<float, 3> most{-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = 0; i < positions.size(); ++i) {
        least[i % 3] = std::min(least[i % 3], positions[i]);
        most[i % 3] = std::max(most[i % 3], positions[i]);
    }
    accessor["min"] = least;
    accessor["max"] = most;
}

json documentWith(const char* generator)
{
    // A skeleton whose one node shows mesh 0; the caller adds the meshes and their data.
    // json::array() is spelled out because nlohmann has to guess between array and object from a
    // bare braced list.
    return {{"asset", {{"version", "2.0"}, {"generator", generator}}},
            {"scene", 0},
            {"scenes", json::array({{{"nodes", {0}}}})},
            {"nodes", json::array({{{"mesh", 0}}})}};
}

const char* const generatorName = "ZarvoLight test fixtures";

// The cube compressed with Draco, and its twin written from the decoded data (as the
// extension asks of a file that carries both), so that the two hold the same values in
// the same order.
void writeDracoCube(const std::filesystem::path& folder)
{
    draco::Encoder encoder;
    // Quantization loses precision: 14 bits leave 2^14 - 1 = 16383 steps over the extent of the
    // positions. The encoder may also reorder points, so the original vertices need not match the
    // compressed ones.
    encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 14);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::NORMAL, 10);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::TEX_COORD, 12);
    draco::EncoderBuffer encoded;
    encoder.EncodeMeshToBuffer(*dracoCube(), &encoded);
    draco::DecoderBuffer input;
    // Init() only points at the encoded bytes, so `encoded` has to outlive the decoding; it is
    // written to the file later too.
    input.Init(encoded.data(), encoded.size());
    draco::Decoder decoder;
    const std::unique_ptr<draco::Mesh> mesh = decoder.DecodeMeshFromBuffer(&input).value();

    const std::vector<float> positions = attributeValues(*mesh, 0, 3);
    const std::vector<float> normals = attributeValues(*mesh, 1, 3);
    const std::vector<float> texCoords = attributeValues(*mesh, 2, 2);
    std::vector<std::uint16_t> indices;
    for (draco::FaceIndex face(0); face < mesh->num_faces(); ++face)
        for (int c = 0; c < 3; ++c)
            indices.push_back(static_cast<std::uint16_t>(mesh->face(face)[c].value()));
    const std::size_t points = mesh->num_points();

    // Both passes list position, normal, texture coordinate and index accessors in that order,
    // which lets the primitive's attributes and indices below be the same for the two files.
    for (const bool compressed : {true, false}) {
        BinaryBuffer buffer;
        json document = documentWith(generatorName);
        json accessors = json::array();
        json primitive;
        if (compressed) {
            const int view = buffer.addView(encoded.data(), encoded.size());
            accessors = {accessor(-1, floatComponents, points, "VEC3"), accessor(-1, floatComponents, points, "VEC3"),
                         accessor(-1, floatComponents, points, "VEC2"),
                         accessor(-1, unsignedShortComponents, indices.size(), "SCALAR")};
            // These numbers are Draco attribute ids, whereas those in the primitive's own
            // attributes are accessor indices; they agree here only because both follow the same
            // order.
            primitive["extensions"]["KHR_draco_mesh_compression"] = {
                {"bufferView", view}, {"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}}};
            document["extensionsUsed"] = {"KHR_draco_mesh_compression"};
            // Required, not merely used: without Draco the accessors have no data to fall back on.
            document["extensionsRequired"] = {"KHR_draco_mesh_compression"};
        } else {
            // A braced list is evaluated from left to right, so the views are appended in accessor
            // order. Lengths are in bytes: four for a float, two for an index.
            accessors = {
                accessor(buffer.addView(positions.data(), positions.size() * 4, arrayBuffer), floatComponents, points,
                         "VEC3"),
                accessor(buffer.addView(normals.data(), normals.size() * 4, arrayBuffer), floatComponents, points,
                         "VEC3"),
                accessor(buffer.addView(texCoords.data(), texCoords.size() * 4, arrayBuffer), floatComponents, points,
                         "VEC2"),
                accessor(buffer.addView(indices.data(), indices.size() * 2, elementArrayBuffer),
                         unsignedShortComponents, indices.size(), "SCALAR")};
        }
        addBounds(accessors[0], positions);
        primitive["attributes"] = {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}};
        primitive["indices"] = 3;
        const std::string name = compressed ? "cube-draco" : "cube-plain";
        document["meshes"] = json::array({{{"primitives", {primitive}}}});
        document["accessors"] = accessors;
        document["bufferViews"] = buffer.views;
        document["buffers"] = json::array({{{"uri", name + ".bin"}, {"byteLength", buffer.bytes.size()}}});
        writeFile(folder / (name + ".bin"), buffer.bytes.data(), buffer.bytes.size());
        writeJson(folder / (name + ".gltf"), document);
    }
}

// A 4 x 4 checkerboard of two colours with alpha, top row first.
std::vector<std::uint8_t> checkerboard(std::array<std::uint8_t, 4> a, std::array<std::uint8_t, 4> b)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const auto& colour = (x + y) % 2 ? b : a;
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    return pixels;
}

// A textured square, its texture a WebP image; with `fallback`, also a PNG of other
// colours for viewers without WebP, and the extension only used, else required.
void writeWebpSquare(const std::filesystem::path& folder, const std::string& name, bool fallback)
{
    const std::vector<std::uint8_t> webpPixels = checkerboard({230, 40, 30, 255}, {20, 60, 220, 128});
    std::uint8_t* encoded = nullptr;
    // Lossless, so a reader gets these exact texels back; the stride is 4 pixels of 4 bytes. The
    // library allocates the output, which WebPFree() must release.
    const std::size_t size = WebPEncodeLosslessRGBA(webpPixels.data(), 4, 4, 16, &encoded);
    // Both calls from main() write this same file with the same bytes. It also creates the folder,
    // which stbi_write_png() further down does not do by itself.
    writeFile(folder / "checker.webp", encoded, size);
    WebPFree(encoded);

    BinaryBuffer buffer;
    // A square of side 2 facing +z, counter-clockwise from the lower left. That corner gets (0,
    // 1), the lower left of the image, as v runs downwards.
    const std::array<float, 12> positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const std::array<float, 8> texCoords = {0, 1, 1, 1, 1, 0, 0, 0};
    const std::array<std::uint16_t, 6> indices = {0, 1, 2, 0, 2, 3};
    json accessors = {
        accessor(buffer.addView(positions.data(), sizeof positions, arrayBuffer), floatComponents, 4, "VEC3"),
        accessor(buffer.addView(texCoords.data(), sizeof texCoords, arrayBuffer), floatComponents, 4, "VEC2"),
        accessor(buffer.addView(indices.data(), sizeof indices, elementArrayBuffer), unsignedShortComponents, 6,
                 "SCALAR")};
    addBounds(accessors[0], std::vector<float>(positions.begin(), positions.end()));

    json document = documentWith(generatorName);
    document["meshes"] = json::array(
        {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"TEXCOORD_0", 1}}}, {"indices", 2}, {"material", 0}}}}}});
    document["materials"] = json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}},
                                                                    {"metallicFactor", 0.0}}}}});
    // `source` is an index into images: 0 is the WebP file, and the plain source set below points
    // to the PNG at 1.
    json texture = {{"extensions", {{"EXT_texture_webp", {{"source", 0}}}}}};
    json images = json::array({{{"uri", "checker.webp"}}});
    document["extensionsUsed"] = {"EXT_texture_webp"};
    if (fallback) {
        const std::vector<std::uint8_t> pngPixels = checkerboard({255, 255, 255, 255}, {0, 0, 0, 255});
        stbi_write_png((folder / "fallback.png").string().c_str(), 4, 4, 4, pngPixels.data(), 16);
        images.push_back({{"uri", "fallback.png"}});
        texture["source"] = 1;
    } else {
        document["extensionsRequired"] = {"EXT_texture_webp"};
    }
    document["textures"] = json::array({texture});
    document["images"] = images;
    document["accessors"] = accessors;
    document["bufferViews"] = buffer.views;
    document["buffers"] = json::array({{{"uri", name + ".bin"}, {"byteLength", buffer.bytes.size()}}});
    writeFile(folder / (name + ".bin"), buffer.bytes.data(), buffer.bytes.size());
    writeJson(folder / (name + ".gltf"), document);
}

// A document's meshes, accessors and views as they are added.
struct Document {
    BinaryBuffer buffer;
    json accessors = json::array();
    json meshes = json::array();

    int addAccessor(const void* data, std::size_t size, int target, int componentType, std::size_t count,
                    const char* type)
    {
        // One view per accessor, so the two share their index as long as the buffer is filled
        // through here.
        accessors.push_back(accessor(buffer.addView(data, size, target), componentType, count, type));
        return static_cast<int>(accessors.size() - 1);
    }

    // The unit cube about the origin as a mesh of one primitive with `material`.
    int addCube(int material)
    {
        // Each call stores the geometry again and takes three accessors: the first cube has 0 to
        // 2, the second 3 to 5. Texture coordinates are dropped. `material` is an index into the
        // array that the caller puts in the document.
        std::vector<std::uint16_t> indices;
        const std::vector<Vertex> vertices = cubeCorners(indices);
        std::vector<float> positions;
        std::vector<float> normals;
        for (const Vertex& vertex : vertices) {
            positions.insert(positions.end(), vertex.position.begin(), vertex.position.end());
            normals.insert(normals.end(), vertex.normal.begin(), vertex.normal.end());
        }
        const int position = addAccessor(positions.data(), positions.size() * 4, arrayBuffer, floatComponents,
                                         vertices.size(), "VEC3");
        addBounds(accessors[static_cast<std::size_t>(position)], positions);
        const int normal = addAccessor(normals.data(), normals.size() * 4, arrayBuffer, floatComponents,
                                       vertices.size(), "VEC3");
        const int index = addAccessor(indices.data(), indices.size() * 2, elementArrayBuffer, unsignedShortComponents,
                                      indices.size(), "SCALAR");
        meshes.push_back({{"primitives",
                           {{{"attributes", {{"POSITION", position}, {"NORMAL", normal}}},
                             {"indices", index},
                             {"material", material}}}}});
        return static_cast<int>(meshes.size() - 1);
    }

    // Writes `name`.gltf and its .bin into `folder`, with `document` holding the rest.
    void write(const std::filesystem::path& folder, const std::string& name, json document) const
    {
        document["meshes"] = meshes;
        document["accessors"] = accessors;
        document["bufferViews"] = buffer.views;
        document["buffers"] = json::array({{{"uri", name + ".bin"}, {"byteLength", buffer.bytes.size()}}});
        writeFile(folder / (name + ".bin"), buffer.bytes.data(), buffer.bytes.size());
        writeJson(folder / (name + ".gltf"), document);
    }
};

json material(std::array<float, 3> colour, float roughness = 0.8f)
{
    return {{"pbrMetallicRoughness",
             {{"baseColorFactor", {colour[0], colour[1], colour[2], 1.0}}, {"metallicFactor", 0.0},
              {"roughnessFactor", roughness}}}};
}

// The rotation (x, y, z, w) that turns a node's -z axis to `direction`, with +y kept as
// near up as it goes: the orientation of a light or camera looking that way.
std::array<float, 4> lookingAlong(std::array<float, 3> direction)
{
    // A node looks along its -z axis, so its +z axis is the reverse of the direction. `direction`
    // may have any length but zero.
    const glm::vec3 back = -glm::normalize(glm::vec3(direction[0], direction[1], direction[2]));
    // Looking straight up or down, +y is parallel to the view and the cross product would vanish,
    // so -z stands in. For (0, -1, 0), back is (0, 1, 0), right becomes (1, 0, 0) and the image's
    // top faces -z.
    const glm::vec3 up = std::abs(back.y) > 0.999f ? glm::vec3(0.0f, 0.0f, -1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = glm::normalize(glm::cross(up, back));
    // The columns are the node's x, y and z axes. back cross right is already of unit length,
    // since the two are perpendicular units, and the matrix is a pure rotation, as quat_cast()
    // expects.
    const glm::quat turn = glm::quat_cast(glm::mat3(right, glm::cross(back, right), back));
    return {turn.x, turn.y, turn.z, turn.w};
}

json placed(const char* name, std::array<float, 3> translation, std::array<float, 3> direction)
{
    return {{"name", name}, {"translation", translation}, {"rotation", lookingAlong(direction)}};
}

// A room of one block on a floor, lit by its own point, spot and directional lights and
// seen through its own cameras: a perspective one without a far plane, and one looking
// straight down orthographically.
void writeLitRoom(const std::filesystem::path& folder)
{
    Document parts;
    const int floor = parts.addCube(0);
    const int block = parts.addCube(1);
    json lamp = placed("lamp", {1.5f, 2.0f, 1.5f}, {0.0f, -1.0f, 0.0f});
    lamp["extensions"]["KHR_lights_punctual"]["light"] = 0;
    // From (-2.5, 3, 0) this direction leads to (0, 0.5, 0), the block's centre.
    json spot = placed("spot", {-2.5f, 3.0f, 0.0f}, {2.5f, -2.5f, 0.0f});
    spot["extensions"]["KHR_lights_punctual"]["light"] = 1;
    json sun = placed("sun", {0.0f, 5.0f, 0.0f}, {-0.3f, -1.0f, -0.6f});
    sun["extensions"]["KHR_lights_punctual"]["light"] = 2;
    // Also aimed at the block's centre: (4, 3, 5) plus (-4, -2.5, -5) is (0, 0.5, 0).
    json view = placed("view", {4.0f, 3.0f, 5.0f}, {-4.0f, -2.5f, -5.0f});
    view["camera"] = 0;
    json top = placed("top", {0.0f, 8.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    top["camera"] = 1;
    json document = {{"asset", {{"version", "2.0"}, {"generator", generatorName}}},
                     {"extensionsUsed", {"KHR_lights_punctual"}},
                     {"scene", 0},
                     {"scenes", json::array({{{"name", "Room"}, {"nodes", {0, 1, 2, 3, 4, 5, 6}}}})}};
    // The floor, 0.2 thick and centred at y = -0.1, has its top at 0, where the block of height 1
    // centred at 0.5 begins.
    document["nodes"] = json::array({
        {{"name", "floor"}, {"mesh", floor}, {"translation", {0.0, -0.1, 0.0}}, {"scale", {8.0, 0.2, 8.0}}},
        {{"name", "block"}, {"mesh", block}, {"translation", {0.0, 0.5, 0.0}}},
        lamp, spot, sun, view, top});
    document["materials"] = json::array({material({0.9f, 0.9f, 0.9f}), material({0.9f, 0.45f, 0.1f}, 0.4f)});
    // The light nodes above refer to these by position, so the order must stay lamp, spot, sun.
    // The cone angles are half angles in radians, the inner smaller than the outer. The sun has no
    // colour, which means white.
    document["extensions"]["KHR_lights_punctual"]["lights"] = json::array({
        {{"name", "warm lamp"}, {"type", "point"}, {"color", {1.0, 0.6, 0.3}}, {"intensity", 8.0}, {"range", 8.0}},
        {{"name", "cool spot"},
         {"type", "spot"},
         {"color", {0.4, 0.6, 1.0}},
         {"intensity", 40.0},
         {"spot", {{"innerConeAngle", 0.2}, {"outerConeAngle", 0.45}}}},
        {{"name", "sun"}, {"type", "directional"}, {"intensity", 0.8}},
    });
    // The orthographic magnitudes are half extents, so 4 covers the floor's 8 units; from y = 8
    // the floor lies at depth 8, between 0.5 and 20.
    document["cameras"] = json::array({
        {{"name", "corner"}, {"type", "perspective"}, {"perspective", {{"yfov", 0.8}, {"znear", 0.1}}}},
        {{"name", "plan"},
         {"type", "orthographic"},
         {"orthographic", {{"xmag", 4.0}, {"ymag", 4.0}, {"znear", 0.5}, {"zfar", 20.0}}}},
    });
    parts.write(folder, "lit-room", document);
}

// Two cubes with two material variants, the left one red or blue by variant and white
// without one, and two scenes: both cubes, and the left one alone.
void writeVariantsAndScenes(const std::filesystem::path& folder)
{
    Document parts;
    // Material 0, white, is the left cube's default; the right cube takes 3, grey, and has no
    // mapping, so it looks the same under each variant.
    const int left = parts.addCube(0);
    const int right = parts.addCube(3);
    // Variant 0 picks material 1 and variant 1 picks material 2; the variant numbers index the Red
    // and Blue names set below.
    parts.meshes[static_cast<std::size_t>(left)]["primitives"][0]["extensions"]["KHR_materials_variants"] = {
        {"mappings", json::array({{{"material", 1}, {"variants", {0}}}, {{"material", 2}, {"variants", {1}}}})}};
    json document = {{"asset", {{"version", "2.0"}, {"generator", generatorName}}},
                     {"extensionsUsed", {"KHR_materials_variants"}},
                     {"scene", 0},
                     {"scenes", json::array({{{"name", "Both"}, {"nodes", {0, 1}}},
                                             {{"name", "Left only"}, {"nodes", {0}}}})}};
    document["nodes"] = json::array({{{"name", "left"}, {"mesh", left}, {"translation", {-1.0, 0.0, 0.0}}},
                                     {{"name", "right"}, {"mesh", right}, {"translation", {1.0, 0.0, 0.0}}}});
    document["materials"] = json::array({material({1.0f, 1.0f, 1.0f}), material({0.9f, 0.05f, 0.05f}),
                                         material({0.05f, 0.1f, 0.9f}), material({0.5f, 0.5f, 0.5f})});
    document["extensions"]["KHR_materials_variants"]["variants"] =
        json::array({{{"name", "Red"}}, {{"name", "Blue"}}});
    parts.write(folder, "variants-and-scenes", document);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gltf_fixtures FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    writeDracoCube(folder / "compressed");
    writeWebpSquare(folder / "webp", "square-webp", true);
    writeWebpSquare(folder / "webp", "square-webp-only", false);
    writeLitRoom(folder / "punctual");
    writeVariantsAndScenes(folder / "variants");
    return 0;
}
