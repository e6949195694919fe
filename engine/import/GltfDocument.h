#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ZarvoLight {

// A glTF 2.0 file parsed with tinygltf: its JSON as data, every buffer's bytes, and the
// bytes of each image that travels as a data URI (in the image's `image` field,
// undecoded). Images in buffer views or files are not read here: the import takes them
// from the buffer view or the disk itself, where it checks their bounds. tinygltf reads
// only the files the document names as buffers, below the folder of `path`.
struct GltfDocument {
    tinygltf::Model model;
    // What tinygltf warned of, a line each.
    std::vector<std::string> warnings;
};

// Parses `bytes` (a GLB or the JSON of a .gltf file) read from `path`. On failure
// returns nothing and sets `failure` to the first line of the reason. A GLB's binary
// chunk becomes its first buffer in the memory `bytes` came in, not copied, so that a
// large file is held once.
std::optional<GltfDocument> parseGltf(std::vector<unsigned char> bytes, const std::string& path,
                                      std::string& failure);

} // namespace ZarvoLight
