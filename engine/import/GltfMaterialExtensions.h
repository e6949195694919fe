#pragma once

#include "scene/TextureSlot.h"

#include <tiny_gltf.h>

#include <functional>
#include <string>
#include <vector>

namespace ZarvoLight {

struct PbrParameters;

// The glTF material extensions the engine shades, read from a material's extension
// objects into its physically based parameters: KHR_materials_emissive_strength,
// unlit, ior, specular, clearcoat, sheen, transmission and volume. Each texture they
// name is a textureInfo object, which `slotOf` turns into a slot from its index,
// texCoord and extensions (KHR_texture_transform). A value of the wrong type keeps
// the extension's default; factors are clamped to the ranges the extensions give.
class GltfMaterialExtensions {
public:
    using SlotReader = std::function<TextureSlot(int index, int texCoord, const tinygltf::ExtensionMap& extensions)>;

    // The extensions' names, for the import's list of what it honours.
    static const std::vector<std::string>& names();

    static void read(const tinygltf::ExtensionMap& extensions, PbrParameters& pbr, const SlotReader& slotOf);
};

} // namespace ZarvoLight
