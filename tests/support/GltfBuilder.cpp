/*
 * Collects a glTF document as JSON next to one growing byte vector, and serialises the two
 * together on request. Data goes in bottom up: view() stores bytes, accessor() describes them, and
 * meshNode() refers to accessors by the indices those calls returned, while floats() and indices()
 * do the first two steps at once. The output methods are const and work on the copy that
 * finished() makes, so a test can write the file, edit the public document and write it again.
 */
#include "GltfBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// Packs up to three bytes into the top of a 24-bit block and cuts it into four 6-bit digits. A
// group of n bytes yields n + 1 digits and fills up with '='; the single byte 77 gives digits 19
// and 16, so "TQ==".
std::string base64(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t block = std::uint32_t{bytes[i]} << 16;
        block |= n > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0u;
        block |= n > 2 ? std::uint32_t{bytes[i + 2]} : 0u;
        for (std::size_t k = 0; k < 4; ++k)
            text.push_back(k <= n ? digits[(block >> (18 - 6 * k)) & 63] : '=');
    }
    return text;
}

// Shifting writes the lowest byte first whatever the host's byte order, as GLB requires.
void put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<unsigned char>(value >> (8 * k)));
}

void writeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns. Binary mode keeps line ends as they are.
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace

GltfBuilder::GltfBuilder()
{
    document["asset"] = {{"version", "2.0"}};
}

int GltfBuilder::view(const std::vector<unsigned char>& data, std::size_t stride)
{
    // Pads before the offset is read below, so that byteOffset names the aligned start: after 5
    // bytes the next view begins at 8. The padding belongs to no view's byteLength.
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
    nlohmann::json entry = {{"buffer", 0}, {"byteOffset", bytes.size()}, {"byteLength", data.size()}};
    if (stride != 0)
        entry["byteStride"] = stride;
    bytes.insert(bytes.end(), data.begin(), data.end());
    document["bufferViews"].push_back(entry);
    return static_cast<int>(document["bufferViews"].size()) - 1;
}

int GltfBuilder::accessor(int view, int componentType, const std::string& type, std::size_t count,
                          std::size_t byteOffset, bool normalized)
{
    nlohmann::json entry = {{"componentType", componentType}, {"type", type}, {"count", count}};
    // Optional members are written only when they differ from glTF's defaults.
    if (view >= 0)
        entry["bufferView"] = view;
    if (byteOffset != 0)
        entry["byteOffset"] = byteOffset;
    if (normalized)
        entry["normalized"] = true;
    document["accessors"].push_back(entry);
    return static_cast<int>(document["accessors"].size()) - 1;
}

int GltfBuilder::floats(const std::vector<float>& values, const std::string& type)
{
    // Floats per element; a type not named here counts as 16, the size of a MAT4.
    const std::size_t width = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 16;
    const int index = accessor(view(bytesOf(values)), floatType, type, values.size() / width);
    // Bounds are kept per component, with i % width choosing the component: VEC2 values 1, 5, 3, 2
    // give min (1, 2) and max (3, 5).
    std::vector<float> low(width, std::numeric_limits<float>::max());
    std::vector<float> high(width, std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i < values.size(); ++i) {
        low[i % width] = std::min(low[i % width], values[i]);
        high[i % width] = std::max(high[i % width], values[i]);
    }
    document["accessors"][static_cast<std::size_t>(index)]["min"] = low;
    document["accessors"][static_cast<std::size_t>(index)]["max"] = high;
    return index;
}

int GltfBuilder::indices(const std::vector<std::uint16_t>& values)
{
    return accessor(view(bytesOf(values)), unsignedShortType, "SCALAR", values.size());
}

int GltfBuilder::meshNode(const nlohmann::json& attributes, int indices, int material)
{
    nlohmann::json primitive = {{"attributes", attributes}};
    if (indices >= 0)
        primitive["indices"] = indices;
    if (material >= 0)
        primitive["material"] = material;
    document["meshes"].push_back({{"primitives", {primitive}}});
    document["nodes"].push_back({{"mesh", document["meshes"].size() - 1}});
    const int node = static_cast<int>(document["nodes"].size()) - 1;
    // Only the first mesh node creates a scene. Nodes added later stay outside it until the test
    // lists them there itself.
    if (!document.contains("scenes")) {
        document["scenes"] = {{{"nodes", {node}}}};
        document["scene"] = 0;
    }
    return node;
}

// Adds the buffer entry to a copy of the document. With no bytes there is no buffer entry at all,
// and an empty uri is left out, which is how a GLB refers to its own binary chunk.
nlohmann::json GltfBuilder::finished(const std::string& uri) const
{
    nlohmann::json result = document;
    if (bytes.empty())
        return result;
    nlohmann::json buffer = {{"byteLength", bytes.size()}};
    if (!uri.empty())
        buffer["uri"] = uri;
    result["buffers"] = {buffer};
    return result;
}

std::string GltfBuilder::gltf() const
{
    return finished("data:application/octet-stream;base64," + base64(bytes)).dump(1);
}

std::string GltfBuilder::gltf(const std::string& binName) const
{
    // Names the file without writing it; the caller has to store buffer() there.
    return finished(binName).dump(1);
}

// The JSON chunk padded with spaces and the binary one with zeros, each to 4 bytes.
std::vector<unsigned char> GltfBuilder::glb() const
{
    std::string json = finished("").dump();
    json.resize((json.size() + 3) / 4 * 4, ' ');
    std::vector<unsigned char> binary = bytes;
    binary.resize((binary.size() + 3) / 4 * 4, 0);
    // A 12-byte file header, then an 8-byte header before each chunk. JSON of 50 bytes padded to
    // 52 and 6 binary bytes padded to 8 make 12 + 8 + 52 + 8 + 8 = 88.
    const std::size_t total = 12 + 8 + json.size() + (binary.empty() ? 0 : 8 + binary.size());
    std::vector<unsigned char> out = {'g', 'l', 'T', 'F'};
    out.reserve(total);
    put32(out, 2);
    put32(out, static_cast<std::uint32_t>(total));
    // The chunk length counts the padding but not the chunk's own header.
    put32(out, static_cast<std::uint32_t>(json.size()));
    // Stored lowest byte first, this reads "JSON"; the binary chunk's type below reads "BIN" and a
    // zero.
    put32(out, 0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    if (!binary.empty()) {
        put32(out, static_cast<std::uint32_t>(binary.size()));
        put32(out, 0x004E4942);
        out.insert(out.end(), binary.begin(), binary.end());
    }
    return out;
}

std::string GltfBuilder::save(const std::string& path, const std::string& name) const
{
    writeFile(path, gltf());
    keep(name);
    return path;
}

void GltfBuilder::keep(const std::string& name) const
{
    // A name used twice overwrites the earlier copy.
    writeFile(std::string(ZARVO_GLTF_FIXTURE_DIR) + "/" + name + ".gltf", gltf());
}
