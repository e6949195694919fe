#pragma once

#include "effects/EnvironmentLight.h"
#include "renderer/EquirectTexture.h"

#include <memory>
#include <string>

namespace ZarvoLight {

struct HdrImage;

// An environment from an equirectangular HDR image (Radiance .hdr or OpenEXR .exr):
// the image itself, for a background, and the light it casts, precomputed when it is
// made. Placed as Khronos' viewers place it (see EnvironmentEquirect.glsl).
class EnvironmentMap {
public:
    // What `load` made of a file: the environment, or why there is none.
    struct Loaded {
        std::shared_ptr<EnvironmentMap> map;
        std::string failure;
    };

    // Reads the image at `path` and precomputes its light. A file that is missing or
    // not such an image is refused: its failure is logged with the path and returned.
    static Loaded load(const std::string& path);

    EnvironmentMap(const HdrImage& image, const std::string& name);
    EnvironmentMap(const EnvironmentMap&) = delete;
    EnvironmentMap& operator=(const EnvironmentMap&) = delete;

    EnvironmentLight& getLight() { return light; }
    const EnvironmentLight& getLight() const { return light; }
    const EquirectTexture& getImage() const { return image; }

private:
    EquirectTexture image;
    EnvironmentLight light;
};

} // namespace ZarvoLight
