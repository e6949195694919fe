#pragma once

#include "renderer/RgbaImage.h"

#include <cstddef>

namespace ZarvoLight {

// WebP images (lossy or lossless, with or without alpha), decoded by libwebp into the
// same 8-bit RGBA as every other image.
class WebpImage {
public:
    // Whether the bytes begin as a WebP file does ("RIFF", a size, "WEBP").
    static bool isWebp(const unsigned char* bytes, std::size_t size);
    // Decodes a WebP image held in `size` bytes; reads none beyond them. The size its
    // header claims is checked against the image limits before any pixel is decoded.
    static RgbaImage decode(const unsigned char* bytes, std::size_t size);
};

} // namespace ZarvoLight
