#pragma once

#include <cstddef>
#include <string>

namespace AssetGen {

struct ModelStats {
    size_t objects = 0;
    size_t meshes = 0;
    size_t triangles = 0;
};

// Writes <root>/assets/scenes/winterWonderland.obj and its .mtl beside it. The
// material textures (written separately) are referred to as "textures/<name>.png".
// Returns false if a file could not be written.
bool writeModel(const std::string& root, ModelStats& stats);

} // namespace AssetGen
