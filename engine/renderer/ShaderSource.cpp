#include "renderer/ShaderSource.h"

#include "core/Log.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace ZarvoLight {

namespace {

// The quoted name of an `#include "name"` line, or empty for any other line.
std::string includedName(const std::string& line)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, 8, "#include") != 0)
        return {};
    const std::size_t open = line.find('"', at + 8);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

} // namespace

ShaderSource::ShaderSource(const std::filesystem::path& path)
{
    pieces.push_back(path);
    append(path, 0);
}

// Reads the way a loop "until end of file" does, like the other shader readers: a file
// that ends with a newline yields one more, empty line.
void ShaderSource::append(const std::filesystem::path& path, std::size_t number)
{
    std::ifstream file(path);
    if (!file.is_open()) {
        Log::getLogger()->error("Failed to open shader file: {0}", path.string());
        return;
    }
    std::string line;
    int lineNumber = 0;
    while (file.good()) {
        std::getline(file, line);
        if (file.bad())
            break;
        ++lineNumber;
        const std::string name = includedName(line);
        if (name.empty()) {
            source += line + "\n";
            continue;
        }
        const std::filesystem::path piece = path.parent_path() / name;
        // Kept on its line as a comment, so that the lines after it keep their numbers.
        source += "// " + line + "\n";
        if (std::find(pieces.begin(), pieces.end(), piece) != pieces.end())
            continue;
        pieces.push_back(piece);
        const std::size_t pieceNumber = pieces.size() - 1;
        source += "#line 1 " + std::to_string(pieceNumber) + "\n";
        append(piece, pieceNumber);
        source += "#line " + std::to_string(lineNumber + 1) + " " + std::to_string(number) + "\n";
    }
}

std::string ShaderSource::nameSources(const std::string& log) const
{
    std::istringstream lines(log);
    std::string named;
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t digits = 0;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
        const bool numbered = digits > 0 && digits <= 9 && digits < line.size() && (line[digits] == ':' || line[digits] == '(');
        const std::size_t number = numbered ? std::stoul(line.substr(0, digits)) : pieces.size();
        named += number < pieces.size() ? pieces[number].string() + line.substr(digits) : line;
        named += "\n";
    }
    return named;
}

} // namespace ZarvoLight
