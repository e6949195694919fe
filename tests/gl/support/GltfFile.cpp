/*
 * Turns a list of meshes into a .gltf and .bin pair by writing the JSON text by hand. add() only
 * collects parts; write() walks them once, letting a Buffer pack the vertex and index data while
 * string streams grow for meshes, materials, nodes and textures, and then joins the streams into
 * one document. Since each part yields one mesh, one material and one node, the part's index
 * serves for the three of them.
 */
#include "GltfFile.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Binary data and the JSON of its views and accessors, grown together: each add() appends one of
// each, so a single count numbers both.
struct Buffer {
    std::vector<std::uint8_t> bytes;
    std::ostringstream views;
    std::ostringstream accessors;
    int count = 0;

    // Appends `data` as a buffer view and an accessor; returns the accessor's index.
    template <typename T>
    int add(const std::vector<T>& data, const char* componentType, const char* type, std::size_t components,
            const std::string& bounds = {}, const char* target = "34962")
    {
        // Components here are four bytes wide, and glTF wants an accessor's data to start at a
        // multiple of its component size.
        while (bytes.size() % 4)
            bytes.push_back(0);
        const std::size_t offset = bytes.size();
        bytes.resize(offset + data.size() * sizeof(T));
        std::memcpy(bytes.data() + offset, data.data(), data.size() * sizeof(T));
        if (count)
            views << ",", accessors << ",";
        views << "{\"buffer\":0,\"byteOffset\":" << offset << ",\"byteLength\":" << data.size() * sizeof(T)
              << ",\"target\":" << target << "}";
        // The element count comes from the byte size, taking four bytes a component: 24 normals
        // are 288 bytes, and 288 / (3 * 4) gives 24. A two-byte index type would be miscounted.
        accessors << "{\"bufferView\":" << count << ",\"componentType\":" << componentType
                  << ",\"count\":" << data.size() * sizeof(T) / (components * 4) << ",\"type\":\"" << type << "\""
                  << bounds << "}";
        return count++;
    }
};

std::string positionBounds(const std::vector<glm::vec3>& positions)
{
    // Starting from inverted extremes lets the first position replace both bounds.
    glm::vec3 low(1e30f), high(-1e30f);
    for (const glm::vec3& p : positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    std::ostringstream text;
    text << ",\"min\":[" << low.x << "," << low.y << "," << low.z << "],\"max\":[" << high.x << "," << high.y << ","
         << high.z << "]";
    return text.str();
}

} // namespace

void GltfFile::add(const ZarvoLight::MeshData& mesh, const Material& material, glm::vec3 translation)
{
    parts.push_back({mesh, material, translation});
}

bool GltfFile::write(const std::string& folder, const std::string& name) const
{
    Buffer buffer;
    std::ostringstream meshes, materials, nodes, textures, images;
    int textureCount = 0;
    bool transformed = false;
    // Adds a texture and its image under the same index and returns it; a file named twice gets
    // two entries.
    auto texture = [&](const std::string& file) {
        if (textureCount)
            textures << ",", images << ",";
        textures << "{\"source\":" << textureCount << "}";
        images << "{\"uri\":\"" << file << "\"}";
        return textureCount++;
    };
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        // Four accessors a part, so part 0 has 0 to 3 and part 1 has 4 to 7.
        const int position = buffer.add(part.mesh.positions, "5126", "VEC3", 3, positionBounds(part.mesh.positions));
        const int normal = buffer.add(part.mesh.normals, "5126", "VEC3", 3);
        const int texCoord = buffer.add(part.mesh.texCoords, "5126", "VEC2", 2);
        const int indices = buffer.add(part.mesh.indices, "5125", "SCALAR", 1, {}, "34963");
        const char* comma = i ? "," : "";
        meshes << comma << "{\"primitives\":[{\"attributes\":{\"POSITION\":" << position << ",\"NORMAL\":" << normal
               << ",\"TEXCOORD_0\":" << texCoord << "},\"indices\":" << indices << ",\"material\":" << i << "}]}";
        const Material& m = part.material;
        materials << comma << "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[" << m.baseColor.r << ","
                  << m.baseColor.g << "," << m.baseColor.b << "," << m.baseColor.a << "],\"metallicFactor\":"
                  << m.metallic << ",\"roughnessFactor\":" << m.roughness;
        if (!m.baseColorTexture.empty())
            materials << ",\"baseColorTexture\":{\"index\":" << texture(m.baseColorTexture) << "}";
        if (!m.metallicRoughnessTexture.empty())
            materials << ",\"metallicRoughnessTexture\":{\"index\":" << texture(m.metallicRoughnessTexture) << "}";
        // Closes pbrMetallicRoughness, because the normal texture belongs to the material itself.
        materials << "}";
        if (!m.normalTexture.empty()) {
            materials << ",\"normalTexture\":{\"index\":" << texture(m.normalTexture);
            if (m.normalRotation != 0.0f)
                materials << ",\"extensions\":{\"KHR_texture_transform\":{\"rotation\":" << m.normalRotation << "}}";
            materials << "}";
            // One rotated normal map is enough to have the extension declared at the top of the
            // file.
            transformed = transformed || m.normalRotation != 0.0f;
        }
        materials << "}";
        nodes << comma << "{\"mesh\":" << i << ",\"translation\":[" << part.translation.x << ","
              << part.translation.y << "," << part.translation.z << "]}";
    }
    std::ostringstream roots;
    for (std::size_t i = 0; i < parts.size(); ++i)
        roots << (i ? "," : "") << i;

    // The streams do not create folders, so this comes first; it throws when it fails, rather than
    // making write() return false.
    std::filesystem::create_directories(folder);
    std::ofstream bin(folder + "/" + name + ".bin", std::ios::binary);
    bin.write(reinterpret_cast<const char*>(buffer.bytes.data()), std::streamsize(buffer.bytes.size()));
    std::ofstream gltf(folder + "/" + name + ".gltf");
    gltf << "{\"asset\":{\"version\":\"2.0\"},";
    if (transformed)
        gltf << "\"extensionsUsed\":[\"KHR_texture_transform\"],";
    gltf << "\"scene\":0,\"scenes\":[{\"nodes\":[" << roots.str() << "]}],"
         << "\"nodes\":[" << nodes.str() << "],\"meshes\":[" << meshes.str() << "],\"materials\":["
         << materials.str() << "],";
    // glTF does not allow empty arrays here, so both are left out when no material names a
    // texture.
    if (textureCount)
        gltf << "\"textures\":[" << textures.str() << "],\"images\":[" << images.str() << "],";
    gltf << "\"buffers\":[{\"uri\":\"" << name << ".bin\",\"byteLength\":" << buffer.bytes.size() << "}],"
         << "\"bufferViews\":[" << buffer.views.str() << "],\"accessors\":[" << buffer.accessors.str() << "]}\n";
    return bin.good() && gltf.good();
}
