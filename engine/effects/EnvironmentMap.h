#pragma once

#include "effects/EnvironmentLight.h"
#include "renderer/EquirectTexture.h"

#include <memory>
#include <string>

namespace ZarvoLight {

struct EnvironmentImage;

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

    // Uploads an image read and prepared (on any thread) and precomputes its light. A
    // file that was missing or not such an image is refused: its failure is logged
    // with the path and returned.
    static Loaded load(const EnvironmentImage& prepared);

    // From a prepared image without a failure; `name` names it in the log.
    EnvironmentMap(const EnvironmentImage& prepared, const std::string& name);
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
