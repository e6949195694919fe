/*
 * Turns a prepared environment image into a texture and the light precomputed from it, or hands
 * back a null map with the failure's text.
 */
#include "effects/EnvironmentMap.h"

#include "core/Log.h"
#include "effects/EnvironmentImage.h"

namespace ZarvoLight {

EnvironmentMap::Loaded EnvironmentMap::load(const EnvironmentImage& prepared)
{
    if (!prepared.failure.empty()) {
        Log::getLogger()->error("Environment image failed to load at path: {0}: {1}", prepared.path,
                                prepared.failure);
        return {nullptr, prepared.failure};
    }
    // Comes after the failure check because front() needs at least one level.
    const HdrImage& image = prepared.image.levels.front();
    Log::getLogger()->info("Read the environment image {0} ({1} x {2}) in {3:.1f} ms; its mip levels and "
                           "irradiance made in {4:.1f} ms",
                           prepared.path, image.width, image.height, prepared.readMilliseconds,
                           prepared.prepareMilliseconds);
    return {std::make_shared<EnvironmentMap>(prepared, prepared.path), {}};
}

// The light is precomputed from the `image` member, so `image` must stay declared before `light`:
// members initialise in declaration order.
EnvironmentMap::EnvironmentMap(const EnvironmentImage& prepared, const std::string& name)
    : image(prepared.image), light(prepared.irradiance, image, name)
{
}

} // namespace ZarvoLight
