#include "import/GltfDocument.h"

#include "import/ModelFormat.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ZarvoLight {

namespace {

bool fileExists(const std::string& path, void*)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Names are used as written: no shell expansion of '~' or variables.
std::string expandPath(const std::string& path, void*)
{
    return path;
}

// Only a regular file, read to its size: a name that leads to a device ("../../dev/zero")
// would never end.
bool readFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void*)
{
    std::error_code failed;
    const auto size = std::filesystem::is_regular_file(path, failed) ? std::filesystem::file_size(path, failed) : 0;
    std::ifstream file(path, std::ios::binary);
    if (failed || !std::filesystem::is_regular_file(path, failed) || !file) {
        *error += "Could not open " + path + "\n";
        return false;
    }
    out->resize(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size));
    if (!file) {
        *error += "Could not read " + path + "\n";
        return false;
    }
    return true;
}

bool writeFile(std::string* error, const std::string& path, const std::vector<unsigned char>&, void*)
{
    *error += "Did not write " + path + ": the import writes no file\n";
    return false;
}

// tinygltf hands an image in a buffer view over at an offset it has not checked
// against the buffer: such bytes are left alone here and read by the import after its
// own bounds check. Only a data URI's decoded bytes arrive whole.
bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*)
{
    if (image->bufferView >= 0 || size <= 0)
        return true;
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

std::string firstLine(const std::string& text)
{
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "tinygltf gave no reason" : line;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty())
            result.push_back(line);
    return result;
}

constexpr std::uint32_t jsonChunk = 0x4E4F534A;
constexpr std::uint32_t binaryChunk = 0x004E4942;
constexpr std::size_t glbHeader = 12;
constexpr std::size_t chunkHeader = 8;

std::uint32_t littleEndian32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// Where a GLB's JSON chunk and binary chunk lie; none when its chunks do not fit its
// bytes (tinygltf then says why).
struct GlbChunks {
    std::size_t jsonStart = 0;
    std::size_t jsonLength = 0;
    std::size_t binaryStart = 0;
    std::size_t binaryLength = 0;
};

std::optional<GlbChunks> glbChunks(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < glbHeader + chunkHeader || littleEndian32(bytes, 16) != jsonChunk)
        return std::nullopt;
    GlbChunks chunks;
    chunks.jsonStart = glbHeader + chunkHeader;
    chunks.jsonLength = littleEndian32(bytes, glbHeader);
    const std::size_t binaryHeader = chunks.jsonStart + chunks.jsonLength;
    if (chunks.jsonLength > bytes.size() - chunks.jsonStart || bytes.size() - binaryHeader < chunkHeader ||
        littleEndian32(bytes, binaryHeader + 4) != binaryChunk)
        return std::nullopt;
    chunks.binaryStart = binaryHeader + chunkHeader;
    chunks.binaryLength = littleEndian32(bytes, binaryHeader);
    if (chunks.binaryLength > bytes.size() - chunks.binaryStart)
        return std::nullopt;
    return chunks;
}

void put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<unsigned char>(value >> (8 * k)));
}

// tinygltf copies a GLB's binary chunk into its first buffer. So that a large file is
// held once, it is given the GLB with that buffer made one byte long and a binary chunk
// of four, and the real chunk is put in place after. None when the file's first buffer
// is not the binary chunk; `failure` when that buffer is longer than the chunk.
std::optional<std::vector<unsigned char>> withoutBinaryChunk(const std::vector<unsigned char>& bytes,
                                                             const GlbChunks& chunks, std::size_t& length,
                                                             std::string& failure)
{
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(chunks.jsonStart);
    nlohmann::json json =
        nlohmann::json::parse(begin, begin + static_cast<std::ptrdiff_t>(chunks.jsonLength), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("buffers") || !json["buffers"].is_array() ||
        json["buffers"].empty() || !json["buffers"][0].is_object() || json["buffers"][0].contains("uri") ||
        !json["buffers"][0].contains("byteLength") || !json["buffers"][0]["byteLength"].is_number_unsigned())
        return std::nullopt;
    length = json["buffers"][0]["byteLength"].get<std::size_t>();
    if (length > chunks.binaryLength) {
        failure = "its buffer 0 has " + std::to_string(length) + " bytes, its binary chunk " +
                  std::to_string(chunks.binaryLength);
        return std::nullopt;
    }
    json["buffers"][0]["byteLength"] = 1;
    std::string text = json.dump();
    text.resize((text.size() + 3) / 4 * 4, ' ');
    std::vector<unsigned char> light = {'g', 'l', 'T', 'F'};
    put32(light, 2);
    put32(light, static_cast<std::uint32_t>(glbHeader + chunkHeader + text.size() + chunkHeader + 4));
    put32(light, static_cast<std::uint32_t>(text.size()));
    put32(light, jsonChunk);
    light.insert(light.end(), text.begin(), text.end());
    put32(light, 4);
    put32(light, binaryChunk);
    light.insert(light.end(), 4, 0);
    return light;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

std::optional<GltfDocument> parseGltf(std::vector<unsigned char> bytes, const std::string& path,
                                      std::string& failure)
{
    const std::optional<GlbChunks> chunks = hasGlbMagic(bytes) ? glbChunks(bytes) : std::nullopt;
    std::vector<unsigned char> binary;
    std::size_t binaryLength = 0;
    bool binaryMoved = false;
    if (chunks) {
        const std::optional<std::vector<unsigned char>> light = withoutBinaryChunk(bytes, *chunks, binaryLength, failure);
        if (!failure.empty())
            return std::nullopt;
        if (light) {
            // The binary chunk moves to the front of the file's own memory.
            std::memmove(bytes.data(), bytes.data() + chunks->binaryStart, binaryLength);
            bytes.resize(binaryLength);
            binary = std::move(bytes);
            bytes = std::move(*light);
            binaryMoved = true;
        }
    }
    tinygltf::TinyGLTF parser;
    parser.SetFsCallbacks({fileExists, expandPath, readFile, writeFile, nullptr});
    parser.SetImageLoader(keepImageBytes, nullptr);
    GltfDocument document;
    std::string error;
    std::string warning;
    bool parsed = false;
    // tinygltf throws on some broken files (a GLB buffer of length 0, say); the
    // file is then refused like any other it cannot read.
    try {
        const auto size = static_cast<unsigned>(bytes.size());
        if (hasGlbMagic(bytes))
            parsed = parser.LoadBinaryFromMemory(&document.model, &error, &warning, bytes.data(), size,
                                                 folderOf(path));
        else
            parsed = parser.LoadASCIIFromString(&document.model, &error, &warning,
                                                reinterpret_cast<const char*>(bytes.data()), size, folderOf(path));
    } catch (const std::exception& exception) {
        error = exception.what();
        parsed = false;
    }
    if (!parsed) {
        failure = firstLine(error);
        return std::nullopt;
    }
    document.warnings = lines(warning);
    if (binaryMoved && !document.model.buffers.empty())
        document.model.buffers.front().data = std::move(binary);
    return document;
}

} // namespace ZarvoLight
