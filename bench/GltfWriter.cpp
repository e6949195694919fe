/*
 * Serialises a scene into one GLB file held in memory until the final writes. Vertex, index and
 * PNG bytes go into a shared binary buffer, while string streams collect the JSON fragments that
 * refer to those bytes by index. The order matters: the JSON can be assembled only once the binary
 * buffer has its final size, and the file header only once both chunks are padded. The two scene
 * totals at the top are computed separately and take no part in writing.
 */
#include "GltfWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Gathers the binary chunk and numbers its views. The returned index matches the position in the
// JSON array only if the same `views` stream is passed on each call.
class BinaryBuffer {
public:
    // Appends `bytes` at a 4-byte boundary; returns the buffer view's index.
    int add(const void* data, std::size_t bytes, std::ostringstream& views, int target)
    {
        // Padding comes before the offset is taken, so it belongs to no view: with 13 bytes held,
        // three zeros are added and the new view starts at 16.
        while (buffer.size() % 4)
            buffer.push_back(0);
        const std::size_t offset = buffer.size();
        buffer.resize(offset + bytes);
        std::memcpy(buffer.data() + offset, data, bytes);
        views << (viewCount ? "," : "") << "{\"buffer\":0,\"byteOffset\":" << offset << ",\"byteLength\":" << bytes;
        // A target of 0 leaves the field out, as is done for image data, which is neither vertices
        // nor indices.
        if (target)
            views << ",\"target\":" << target;
        views << "}";
        return viewCount++;
    }

    std::vector<std::uint8_t> buffer;

private:
    int viewCount = 0;
};

// Starts inverted, so the first position replaces both corners: a lone point (2, 3, 4) gives min
// and max both equal to it.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};
};

Bounds boundsOf(const std::vector<glm::vec3>& positions)
{
    Bounds bounds;
    for (const glm::vec3& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
    return bounds;
}

void writeChunk(std::ofstream& file, std::uint32_t type, const std::vector<std::uint8_t>& data)
{
    const auto length = static_cast<std::uint32_t>(data.size());
    file.write(reinterpret_cast<const char*>(&length), 4);
    file.write(reinterpret_cast<const char*>(&type), 4);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

} // namespace

// Each vertex is 12 + 12 + 8 = 32 bytes, counted from the positions alone, so normals and texture
// coordinates must match them in number. A mesh counts once however many nodes place it: 4
// vertices and 6 indices give 128 + 24 = 152 bytes.
std::size_t GltfScene::geometryBytes() const
{
    std::size_t bytes = 0;
    for (const GltfMesh& mesh : meshes)
        bytes += mesh.positions.size() * (12 + 12 + 8) + mesh.indices.size() * 4;
    return bytes;
}

// Counts per node, so a two-triangle mesh placed by three nodes gives 6, and an unplaced mesh
// gives none. The lookup is unchecked: node.mesh must be a valid index into meshes.
std::size_t GltfScene::triangleCount() const
{
    std::size_t triangles = 0;
    for (const GltfNode& node : nodes)
        triangles += meshes[static_cast<std::size_t>(node.mesh)].indices.size() / 3;
    return triangles;
}

bool writeGlb(const std::string& path, const GltfScene& scene)
{
    constexpr int arrayBuffer = 34962;
    constexpr int elementArrayBuffer = 34963;
    BinaryBuffer binary;
    std::ostringstream views, accessors, meshes, materials, textures, images, nodes;
    int accessorCount = 0;
    // Appends one accessor and returns its index, which the mesh's JSON then refers to. Its `view`
    // argument comes from binary.add, so the bytes are stored before the accessor describing them.
    const auto accessor = [&](int view, int componentType, std::size_t count, const char* type,
                              const Bounds* bounds) {
        accessors << (accessorCount ? "," : "") << "{\"bufferView\":" << view << ",\"componentType\":" << componentType
                  << ",\"count\":" << count << ",\"type\":\"" << type << "\"";
        if (bounds)
            accessors << ",\"min\":[" << bounds->min.x << "," << bounds->min.y << "," << bounds->min.z << "],\"max\":["
                      << bounds->max.x << "," << bounds->max.y << "," << bounds->max.z << "]";
        accessors << "}";
        return accessorCount++;
    };
    for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
        const GltfMesh& mesh = scene.meshes[m];
        const Bounds bounds = boundsOf(mesh.positions);
        // Only positions pass bounds, because glTF requires min and max on the POSITION accessor.
        const int position = accessor(binary.add(mesh.positions.data(), mesh.positions.size() * 12, views, arrayBuffer),
                                      5126, mesh.positions.size(), "VEC3", &bounds);
        const int normal = accessor(binary.add(mesh.normals.data(), mesh.normals.size() * 12, views, arrayBuffer), 5126,
                                    mesh.normals.size(), "VEC3", nullptr);
        const int uv = accessor(binary.add(mesh.texCoords.data(), mesh.texCoords.size() * 8, views, arrayBuffer), 5126,
                                mesh.texCoords.size(), "VEC2", nullptr);
        const int index = accessor(
            binary.add(mesh.indices.data(), mesh.indices.size() * 4, views, elementArrayBuffer), 5125,
            mesh.indices.size(), "SCALAR", nullptr);
        meshes << (m ? "," : "") << "{\"primitives\":[{\"attributes\":{\"POSITION\":" << position
               << ",\"NORMAL\":" << normal << ",\"TEXCOORD_0\":" << uv << "},\"indices\":" << index
               << ",\"material\":" << mesh.material << "}]}";
    }
    // Serves as both image and texture index, since the two are added in pairs. If only materials
    // 0 and 2 have a PNG, they use textures 0 and 1.
    int imageCount = 0;
    for (std::size_t m = 0; m < scene.materials.size(); ++m) {
        const GltfMaterial& material = scene.materials[m];
        materials << (m ? "," : "") << "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[" << material.baseColor.r
                  << "," << material.baseColor.g << "," << material.baseColor.b << "," << material.baseColor.a
                  << "],\"metallicFactor\":" << material.metallic << ",\"roughnessFactor\":" << material.roughness;
        if (!material.baseColorPng.empty()) {
            const int view = binary.add(material.baseColorPng.data(), material.baseColorPng.size(), views, 0);
            images << (imageCount ? "," : "") << "{\"bufferView\":" << view << ",\"mimeType\":\"image/png\"}";
            textures << (imageCount ? "," : "") << "{\"source\":" << imageCount << "}";
            materials << ",\"baseColorTexture\":{\"index\":" << imageCount << "}";
            ++imageCount;
        }
        // Closes pbrMetallicRoughness and then the material, so the optional texture above has to
        // be written first to land inside the former.
        materials << "}}";
    }
    for (std::size_t n = 0; n < scene.nodes.size(); ++n) {
        const GltfNode& node = scene.nodes[n];
        // glTF wants the quaternion as x, y, z, w, whereas the glm constructor takes w first: the
        // default node rotation comes out as 0, 0, 0, 1.
        nodes << (n ? "," : "") << "{\"mesh\":" << node.mesh << ",\"translation\":[" << node.translation.x << ","
              << node.translation.y << "," << node.translation.z << "],\"rotation\":[" << node.rotation.x << ","
              << node.rotation.y << "," << node.rotation.z << "," << node.rotation.w << "],\"scale\":["
              << node.scale.x << "," << node.scale.y << "," << node.scale.z << "]}";
    }
    std::ostringstream roots;
    for (std::size_t n = 0; n < scene.nodes.size(); ++n)
        roots << (n ? "," : "") << n;
    // Pads the end as well, before the size goes into the JSON, so the buffer's byteLength equals
    // the chunk's length.
    while (binary.buffer.size() % 4)
        binary.buffer.push_back(0);
    std::ostringstream json;
    json << "{\"asset\":{\"version\":\"2.0\",\"generator\":\"ZarvoLight bench\"},\"scene\":0,\"scenes\":[{\"nodes\":["
         << roots.str() << "]}],\"nodes\":[" << nodes.str() << "],\"meshes\":[" << meshes.str() << "],\"materials\":["
         << materials.str() << "],\"accessors\":[" << accessors.str() << "],\"bufferViews\":[" << views.str()
         << "],\"buffers\":[{\"byteLength\":" << binary.buffer.size() << "}]";
    // glTF does not allow empty arrays here, so both keys are dropped when no material has a PNG.
    if (imageCount)
        json << ",\"images\":[" << images.str() << "],\"textures\":[" << textures.str() << "]";
    json << "}";
    std::string text = json.str();
    // Chunks must end on a 4-byte boundary; spaces are used because JSON ignores trailing
    // whitespace.
    while (text.size() % 4)
        text.push_back(' ');
    const std::vector<std::uint8_t> jsonChunk(text.begin(), text.end());
    std::ofstream file(path, std::ios::binary);
    // The total covers the 12-byte header and 8 bytes ahead of each chunk: 400 bytes of JSON and
    // 1000 of binary give 1428.
    const std::uint32_t header[3] = {0x46546C67u, 2u,
                                     static_cast<std::uint32_t>(12 + 8 + jsonChunk.size() + 8 + binary.buffer.size())};
    file.write(reinterpret_cast<const char*>(header), sizeof(header));
    writeChunk(file, 0x4E4F534Au, jsonChunk);
    writeChunk(file, 0x004E4942u, binary.buffer);
    // A failed open leaves the stream in a failed state and turns the writes into no-ops, so this
    // one test reports it too.
    return static_cast<bool>(file);
}
