/*
 * Reads an image file and derives its irradiance and mip chain, timing the two stages separately.
 * The worker version runs the same function through a future, so both report failure in the
 * result's text.
 */
#include "effects/EnvironmentImage.h"

#include <chrono>
#include <utility>

namespace ZarvoLight {

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

EnvironmentImage EnvironmentImage::prepare(const std::string& path)
{
    EnvironmentImage prepared;
    prepared.path = path;
    const Clock::time_point start = Clock::now();
    HdrImage::Read read = HdrImage::read(path);
    prepared.readMilliseconds = millisecondsSince(start);
    // A refused file returns with image and irradiance still at their defaults and a preparation
    // time of 0.
    if (!read.failure.empty()) {
        prepared.failure = std::move(read.failure);
        return prepared;
    }
    const Clock::time_point prepareStart = Clock::now();
    // Must precede the mip chain, which takes the pixels by move.
    prepared.irradiance = EnvironmentIrradiance::of(read.image);
    prepared.image = HdrMipChain::of(std::move(read.image));
    prepared.prepareMilliseconds = millisecondsSince(prepareStart);
    return prepared;
}

std::future<EnvironmentImage> EnvironmentImage::prepareOnWorker(const std::string& path)
{
    // std::async copies the path for the thread; destroying the unfinished future waits for it.
    return std::async(std::launch::async, &EnvironmentImage::prepare, path);
}

} // namespace ZarvoLight
