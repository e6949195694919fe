#pragma once

#include <string>
#include <vector>

namespace AssetGen {

// The names (without folder and extension) of the material textures, in the order
// they are written; the model's materials refer to them as "textures/<name>.png".
const std::vector<std::string>& materialTextureNames();

// Writes every material texture to <root>/assets/scenes/textures/<name>.png.
// Returns false if a file could not be written.
bool writeMaterialTextures(const std::string& root);

} // namespace AssetGen
