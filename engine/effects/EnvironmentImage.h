#pragma once

#include "effects/EnvironmentIrradiance.h"
#include "renderer/HdrMipChain.h"

#include <future>
#include <string>

namespace ZarvoLight {

// An environment's image made ready for the GPU without a GL context: read, its mip
// levels averaged and its diffuse irradiance integrated on the CPU. What is left for the
// context's thread (see EnvironmentMap) is the upload and the precomputation's
// dispatches, so the rest can run on a worker thread while the context, the programs
// and a model are made.
struct EnvironmentImage {
    // The file it was read from, as given.
    std::string path;
    HdrMipChain image;
    EnvironmentIrradiance irradiance;
    // Empty when the image is ready: otherwise why the file was refused, in words that
    // follow its name (see HdrImage::Read).
    std::string failure;
    // Wall-clock milliseconds that reading the file took, and preparing it after.
    double readMilliseconds = 0.0;
    double prepareMilliseconds = 0.0;

    // Reads and prepares the image at `path` on the calling thread, which needs no GL
    // context. Logs nothing: the thread that takes the image says what became of it.
    static EnvironmentImage prepare(const std::string& path);
    // The same on a worker thread of its own, started now.
    static std::future<EnvironmentImage> prepareOnWorker(const std::string& path);
};

} // namespace ZarvoLight
