/*
 * Rewrites the JSON of a glTF document, on its own or inside a GLB, so that buffers without a uri
 * and index accessors without a buffer view refer to one inline byte. The public function picks
 * the route by the first word of the file, and both routes hand the JSON text to the same filling
 * step. That step returns nothing when it changed nothing, and the input bytes then go back as
 * they came. New buffers and views are appended at the end, so the indices already in the document
 * keep their meaning.
 */
#include "import/ParserPlaceholders.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ZarvoLight {

namespace {

// The GLB container: a 12-byte header, then chunks of a 4-byte length, a 4-byte type and
// the data, padded to 4 bytes.
constexpr std::uint32_t glbMagic = 0x46546c67;
constexpr std::uint32_t jsonChunk = 0x4e4f534a;
constexpr std::size_t glbHeaderSize = 12;
constexpr std::size_t chunkHeaderSize = 8;

// Builds the word from its highest byte down, so the result is little-endian whatever the host: 14
// 00 00 00 (hex) reads as 20. There is no bounds check; the caller makes sure that four bytes
// follow the offset.
std::uint32_t readWord(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return word;
}

void writeWord(std::vector<unsigned char>& bytes, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(word >> (8 * i)));
}

const char* const oneZeroByte = "data:application/octet-stream;base64,AA==";

// Searches the raw text, so a file that mentions neither name is spared the JSON parse. A mention
// anywhere counts, even inside a node's name.
bool namesCompression(std::string_view text)
{
    return text.find("EXT_meshopt_compression") != std::string_view::npos ||
           text.find("KHR_draco_mesh_compression") != std::string_view::npos;
}

// In a GLB, buffer 0 without a uri is the binary chunk.
bool fillBuffers(nlohmann::json& buffers, bool binary)
{
    bool filled = false;
    for (std::size_t i = binary ? 1 : 0; i < buffers.size(); ++i) {
        auto& buffer = buffers[i];
        if (!buffer.is_object() || buffer.contains("uri"))
            continue;
        buffer["uri"] = oneZeroByte;
        // Replaces the length the file declared, since a buffer said to hold 4096 bytes would not
        // match the single byte its uri now carries.
        buffer["byteLength"] = 1;
        filled = true;
    }
    return filled;
}

// The accessors that primitives read their indices from; each once.
std::vector<std::size_t> indexAccessors(const nlohmann::json& document)
{
    std::vector<std::size_t> result;
    // The document is const here, and operator[] on a missing key of a const object is undefined,
    // so contains has to come first.
    if (!document.contains("meshes") || !document["meshes"].is_array())
        return result;
    for (const auto& mesh : document["meshes"]) {
        if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array())
            continue;
        // An index that is negative, fractional or not a number is passed over, which keeps the
        // conversion below from meeting a wrong type.
        for (const auto& primitive : mesh["primitives"])
            if (primitive.is_object() && primitive.contains("indices") && primitive["indices"].is_number_unsigned())
                result.push_back(primitive["indices"].get<std::size_t>());
    }
    return result;
}

// Every accessor filled here shares one added view, made when the first of them turns up; a
// document without such accessors gains neither buffer nor view.
bool fillIndexViews(nlohmann::json& document)
{
    if (!document.contains("accessors") || !document["accessors"].is_array())
        return false;
    auto& accessors = document["accessors"];
    std::optional<std::size_t> view;
    for (const std::size_t index : indexAccessors(document)) {
        // Testing for bufferView also passes over an accessor that several primitives share,
        // because its first visit has given it a view.
        if (index >= accessors.size() || !accessors[index].is_object() || accessors[index].contains("bufferView"))
            continue;
        if (!view) {
            // On a missing key operator[] inserts null, which the next check turns into an array.
            // The objects are std::map by default, so inserting a key leaves the accessors
            // reference valid.
            auto& buffers = document["buffers"];
            if (!buffers.is_array())
                buffers = nlohmann::json::array();
            buffers.push_back({{"uri", oneZeroByte}, {"byteLength", 1}});
            auto& views = document["bufferViews"];
            if (!views.is_array())
                views = nlohmann::json::array();
            // With two buffers and five views in the file, the added buffer is number 2 and the
            // added view number 5.
            views.push_back({{"buffer", buffers.size() - 1}, {"byteLength", 1}});
            view = views.size() - 1;
        }
        accessors[index]["bufferView"] = *view;
    }
    return view.has_value();
}

// The JSON text with its placeholders filled; nullopt when it has none or is not JSON.
std::optional<std::string> filledJson(std::string_view text, bool binary)
{
    if (!namesCompression(text))
        return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so ends at the next check.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    bool filled = document.contains("buffers") && document["buffers"].is_array() &&
                  fillBuffers(document["buffers"], binary);
    // The call stands left of the || so that it runs even when buffers were already filled.
    filled = fillIndexViews(document) || filled;
    if (!filled)
        return std::nullopt;
    return document.dump();
}

std::vector<unsigned char> filledGlb(std::vector<unsigned char> bytes)
{
    // The minimum of 20 bytes covers every word read below, the last of which starts at offset 16.
    if (bytes.size() < glbHeaderSize + chunkHeaderSize || readWord(bytes, 0) != glbMagic)
        return bytes;
    const std::size_t jsonLength = readWord(bytes, glbHeaderSize);
    const std::size_t jsonStart = glbHeaderSize + chunkHeaderSize;
    // Compared by subtraction, which cannot wrap after the size check above, so a huge declared
    // length is rejected before any of the text is viewed.
    if (readWord(bytes, glbHeaderSize + 4) != jsonChunk || jsonLength > bytes.size() - jsonStart)
        return bytes;
    const auto json =
        filledJson(std::string_view(reinterpret_cast<const char*>(bytes.data()) + jsonStart, jsonLength), true);
    if (!json)
        return bytes;
    std::string chunk = *json;
    // Spaces are valid JSON padding: 61 bytes get 3 to reach 64, while the outer remainder keeps
    // 64 from getting 4 more.
    chunk.append((4 - chunk.size() % 4) % 4, ' ');
    const std::size_t rest = jsonStart + jsonLength;
    std::vector<unsigned char> result(bytes.begin(), bytes.begin() + 8);
    // Swaps the old JSON length for the new one: a 1000-byte file whose JSON grows from 300 to 304
    // bytes becomes 1004. The first 8 header bytes were copied unchanged.
    writeWord(result, static_cast<std::uint32_t>(bytes.size() - jsonLength + chunk.size()));
    writeWord(result, static_cast<std::uint32_t>(chunk.size()));
    writeWord(result, jsonChunk);
    result.insert(result.end(), chunk.begin(), chunk.end());
    result.insert(result.end(), bytes.begin() + static_cast<std::ptrdiff_t>(rest), bytes.end());
    // The header's total length is taken from the result itself.
    const auto total = static_cast<std::uint32_t>(result.size());
    std::memcpy(result.data() + 8, &total, sizeof total);
    return result;
}

} // namespace

std::vector<unsigned char> ParserPlaceholders::filled(std::vector<unsigned char> fileBytes)
{
    if (fileBytes.size() >= 4 && readWord(fileBytes, 0) == glbMagic)
        return filledGlb(std::move(fileBytes));
    const auto json =
        filledJson(std::string_view(reinterpret_cast<const char*>(fileBytes.data()), fileBytes.size()), false);
    return json ? std::vector<unsigned char>(json->begin(), json->end()) : fileBytes;
}

} // namespace ZarvoLight
