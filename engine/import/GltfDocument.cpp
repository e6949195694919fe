#include "import/GltfDocument.h"

#include "import/ModelFormat.h"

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

bool readFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void*)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error += "Could not open " + path + "\n";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

std::optional<GltfDocument> parseGltf(const std::vector<unsigned char>& bytes, const std::string& path,
                                      std::string& failure)
{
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
    return document;
}

} // namespace ZarvoLight
