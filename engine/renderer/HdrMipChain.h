#pragma once

#include "renderer/HdrImage.h"

#include <vector>

namespace ZarvoLight {

// An HDR image with its mip levels down to 1 x 1, as GL sizes them (each side halved,
// rounded down, never below 1). Each texel of a level is the box average of the part of
// the level before that it covers, so a small bright sun keeps its energy at every
// level: the 2 x 2 texels below it where both sides halve evenly, and a weighted share of
// the texels it partly covers where a side is odd. Made on the CPU, on any thread, so
// that the context's thread has only the upload left.
struct HdrMipChain {
    // Level 0 first, the image itself.
    std::vector<HdrImage> levels;

    static HdrMipChain of(HdrImage image);
};

} // namespace ZarvoLight
