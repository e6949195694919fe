#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ZarvoLight {

// Which front end reads a model file, told by its content and never by its name: a GLB
// of version 2, or JSON whose asset.version is 2.x (or that is not JSON at all but opens
// like it, so that the glTF reader says what is wrong), goes to the glTF import; every
// other file, glTF 1.0 included, to assimp.
struct ModelFile {
    bool gltf2 = false;
    // The whole file when it is read by the glTF import; empty otherwise.
    std::vector<unsigned char> bytes;
};

// Reads as much of the file as the choice needs. A file that cannot be read goes to
// assimp, which reports it.
ModelFile sniffModelFile(const std::string& path);

// The choice on bytes already read.
bool isGltf2(const std::vector<unsigned char>& bytes);
// "glTF" in the first four bytes: the GLB container, of any version.
bool hasGlbMagic(const std::vector<unsigned char>& bytes);

} // namespace ZarvoLight
