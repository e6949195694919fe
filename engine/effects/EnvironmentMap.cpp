#include "effects/EnvironmentMap.h"

#include "core/Log.h"
#include "renderer/HdrImage.h"

#include <chrono>

namespace ZarvoLight {

EnvironmentMap::Loaded EnvironmentMap::load(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    HdrImage::Read read = HdrImage::read(path);
    if (!read.failure.empty()) {
        Log::getLogger()->error("Environment image failed to load at path: {0}: {1}", path, read.failure);
        return {nullptr, read.failure};
    }
    const double readMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::getLogger()->info("Read the environment image {0} ({1} x {2}) in {3:.1f} ms", path, read.image.width,
                           read.image.height, readMilliseconds);
    return {std::make_shared<EnvironmentMap>(read.image, path), {}};
}

EnvironmentMap::EnvironmentMap(const HdrImage& image, const std::string& name)
    : image(image), light(image, this->image, name)
{
}

} // namespace ZarvoLight
