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
    };
    return names;
}

bool isSupportedGltfExtension(const std::string& name)
{
    const std::vector<std::string>& names = supportedGltfExtensions();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace ZarvoLight
