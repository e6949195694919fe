#include "import/GltfExtensions.h"

#include "import/GltfMaterialExtensions.h"

#include <algorithm>

namespace ZarvoLight {

const std::vector<std::string>& supportedGltfExtensions()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {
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
        // The material extensions, each a compiled feature of the physically based program.
        const std::vector<std::string>& materials = GltfMaterialExtensions::names();
        all.insert(all.end(), materials.begin(), materials.end());
        return all;
    }();
    return names;
}

bool isSupportedGltfExtension(const std::string& name)
{
    const std::vector<std::string>& names = supportedGltfExtensions();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace ZarvoLight
