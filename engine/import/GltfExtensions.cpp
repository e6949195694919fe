#include "import/GltfExtensions.h"

#include <algorithm>

namespace ZarvoLight {

const std::vector<std::string>& supportedGltfExtensions()
{
    static const std::vector<std::string> names = {
        // Vertex attributes of integer types, read through the one accessor reader.
        "KHR_mesh_quantization",
        // Each texture slot's offset, rotation, scale and UV set.
        "KHR_texture_transform",
        // Compressed buffer views and primitives, decoded before the import reads them.
        "EXT_meshopt_compression",
        "KHR_draco_mesh_compression",
        // WebP images, decoded by the engine's image path.
        "EXT_texture_webp",
        // Lights and material variants at the file's nodes and primitives.
        "KHR_lights_punctual",
        "KHR_materials_variants",
    };
    return names;
}

bool isSupportedGltfExtension(const std::string& name)
{
    const std::vector<std::string>& names = supportedGltfExtensions();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace ZarvoLight
