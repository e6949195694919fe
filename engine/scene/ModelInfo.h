#pragma once

#include "core/BoundingBox.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZarvoLight {

// What one ModelLoader::loadModel call gave its target. Meshes the loader skipped (and
// logged) are not counted.
struct ModelInfo {
    // False when the file could not be imported: `failure` then holds the reason, as
    // logged after "ERROR::ASSIMP:: ", and the figures below are empty.
    bool imported = false;
    std::string failure;
    // Of the added meshes' vertices, in model units: the file's own coordinates, as the
    // meshes hold them. Empty when no mesh was added.
    BoundingBox bounds;
    std::size_t meshes = 0;
    std::size_t triangles = 0;
    // The file's materials that the added meshes use.
    std::size_t materials = 0;
    // Every texture the materials name, once. A found one is listed as loaded: its file
    // path, or the model path, '#' and "*N" for the file's own texture number N. A
    // missing one is listed by the name the file gives.
    std::vector<std::string> texturesFound;
    std::vector<std::string> texturesMissing;
    // The whole call, textures included.
    float seconds = 0.0f;
};

} // namespace ZarvoLight
