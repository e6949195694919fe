#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ZarvoLight {

// A shader file's text with its `#include "piece.glsl"` lines replaced by the pieces
// they name, found beside the file that includes them. Each file is a GLSL source
// string of its own: the reader numbers them (0 the file itself, then the pieces in the
// order they are first met) and emits "#line <line> <number>" around every piece, so
// that the driver's messages carry the piece's number and line, which `nameSources`
// turns back into the piece's name. A piece is taken once per stage; including it again
// (or itself) adds nothing.
class ShaderSource {
public:
    // Reads `path`; a file or piece that cannot be opened is logged ("Failed to open
    // shader file: <path>") and counts as empty.
    explicit ShaderSource(const std::filesystem::path& path);

    const std::string& text() const { return source; }
    // The file and every piece it took, by source number.
    const std::vector<std::filesystem::path>& files() const { return pieces; }

    // The driver's log with each line's leading source number ("2:14(3): error" on Mesa,
    // "2(14) : error" elsewhere) replaced by that piece's path.
    std::string nameSources(const std::string& log) const;

private:
    void append(const std::filesystem::path& path, std::size_t number);

    std::string source;
    std::vector<std::filesystem::path> pieces;
};

} // namespace ZarvoLight
