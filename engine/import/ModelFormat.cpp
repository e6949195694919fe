/*
 * Chooses from a file's content between the glTF import and assimp, and hands the glTF bytes over
 * so that they need not be read again. sniffModelFile looks at a short head first and turns away
 * what is neither GLB nor like JSON; a candidate is then read whole and judged by isGltf2. A
 * failure to open or read gives the default ModelFile, which means assimp.
 */
#include "import/ModelFormat.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace ZarvoLight {

namespace {

constexpr std::size_t glbHeaderSize = 12;
constexpr std::uint32_t glbVersion = 2;
// The container's lengths are 32-bit; tinygltf takes no more.
constexpr std::uintmax_t largestFile = 0xffffffffu;
// Enough for the GLB header, and for white space before a JSON object.
constexpr std::uintmax_t sniffedBytes = 256;

// The caller makes sure that four bytes follow `at`. The bytes 02 00 00 00 give 2.
std::uint32_t littleEndian32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// The first character that is not white space (after a UTF-8 byte order mark).
bool opensLikeJson(const std::vector<unsigned char>& bytes)
{
    std::size_t at = bytes.size() >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf ? 3 : 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r'))
        ++at;
    return at < bytes.size() && bytes[at] == '{';
}

bool declaresVersion2(const std::vector<unsigned char>& bytes)
{
    const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded())
        return true;
    if (!document.is_object())
        return false;
    const auto asset = document.find("asset");
    if (asset == document.end() || !asset->is_object())
        return false;
    const auto version = asset->find("version");
    // Searching back from position 0 tests the start alone: 2.0 and 2.1 pass, while 1.0, 20.0 and
    // a bare 2 do not.
    return version != asset->end() && version->is_string() && version->get<std::string>().rfind("2.", 0) == 0;
}

} // namespace

bool hasGlbMagic(const std::vector<unsigned char>& bytes)
{
    return bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "glTF");
}

bool isGltf2(const std::vector<unsigned char>& bytes)
{
    if (hasGlbMagic(bytes))
        return bytes.size() >= glbHeaderSize && littleEndian32(bytes, 4) == glbVersion;
    return opensLikeJson(bytes) && declaresVersion2(bytes);
}

ModelFile sniffModelFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return {};
    // A failed tellg gives -1, which the cast turns into the largest value, so the size limit
    // catches it too.
    const auto size = static_cast<std::uintmax_t>(file.tellg());
    if (size > largestFile)
        return {};
    file.seekg(0);
    std::vector<unsigned char> head(static_cast<std::size_t>(std::min<std::uintmax_t>(size, sniffedBytes)));
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    if (!hasGlbMagic(head) && !opensLikeJson(head))
        return {};
    // A GLB's version lies in the head, so another version is turned away without reading the
    // rest. JSON may state its version anywhere and has to wait.
    if (hasGlbMagic(head) && !isGltf2(head))
        return {};
    ModelFile result;
    const std::size_t read = head.size();
    result.bytes = std::move(head);
    result.bytes.resize(static_cast<std::size_t>(size));
    // Continues behind the head; a file of 256 bytes or fewer has nothing left to read.
    file.read(reinterpret_cast<char*>(result.bytes.data()) + read, static_cast<std::streamsize>(size - read));
    if (!file)
        return {};
    result.gltf2 = isGltf2(result.bytes);
    if (!result.gltf2)
        result.bytes.clear();
    return result;
}

} // namespace ZarvoLight
