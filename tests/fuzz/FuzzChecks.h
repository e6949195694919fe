#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bodies of the fuzz targets, shared with the unit test that replays their corpora
// and every input that once failed. Each feeds one reader of outside input the given
// bytes and returns what went wrong, or an empty string when the input passes.
namespace ZarvoFuzz {

// A camera path file read with loadPath, then flown by a path follower.
std::string checkPathFile(const std::uint8_t* data, std::size_t size);
// readVector3 on the bytes as a line, and on three floats of them written out in full.
std::string checkReadVector3(const std::uint8_t* data, std::size_t size);
// A combined shader file split into stage sources.
std::string checkShaderFile(const std::uint8_t* data, std::size_t size);
// Log messages (one per zero byte) appended to the log window, then its lines.
std::string checkLogWindow(const std::uint8_t* data, std::size_t size);

// A glTF file (JSON or GLB) read as the importer reads it without a GL context: parsed,
// every primitive's geometry, every skin's matrices, every animation sampled and every
// image that travels in the file decoded, each result checked for consistency (indices
// within the vertices, one entry per vertex in every list).
std::string checkGltfImport(const std::uint8_t* data, std::size_t size);

// The engine log keeps formatting every message but writes it nowhere, so that
// millions of inputs neither flood the console nor grow the log window.
void silenceLog();

} // namespace ZarvoFuzz
