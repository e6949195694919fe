/*
 * Recognises WebP data by its header and decodes it to tightly packed RGBA. decode goes from the
 * cheap checks to the costly one: signature, dimensions, size limits, and only then the pixel
 * buffer and the decoder. Each refusal returns a failed RgbaImage with its reason.
 */
#include "renderer/WebpImage.h"

#include <webp/decode.h>

#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace ZarvoLight {

namespace {

// "RIFF", the chunk's size, "WEBP".
constexpr std::size_t headerSize = 12;
constexpr int rgbaChannels = 4;

} // namespace

bool WebpImage::isWebp(const unsigned char* bytes, std::size_t size)
{
    // The length is tested before the bytes are read; bytes 4 to 7 hold the size and are not
    // compared.
    return bytes && size >= headerSize && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

RgbaImage WebpImage::decode(const unsigned char* bytes, std::size_t size)
{
    int width = 0;
    int height = 0;
    if (!isWebp(bytes, size) || !WebPGetInfo(bytes, size, &width, &height))
        return RgbaImage::failed("not a WebP image the decoder reads");
    if (!RgbaImage::acceptsSize(static_cast<std::size_t>(width), static_cast<std::size_t>(height)))
        return RgbaImage::failed("its size " + std::to_string(width) + " x " + std::to_string(height) +
                                 " is beyond the limits");
    // Rows have no padding: 100 x 50 pixels give a stride of 400 and a buffer of 20000 bytes.
    const std::size_t stride = static_cast<std::size_t>(width) * rgbaChannels;
    std::vector<unsigned char> pixels(stride * static_cast<std::size_t>(height));
    // Decodes into our buffer, of the size the header gave: the decoder writes no more.
    if (!WebPDecodeRGBAInto(bytes, size, pixels.data(), pixels.size(), static_cast<int>(stride)))
        return RgbaImage::failed("its WebP data is corrupt or cut short");
    return RgbaImage::fromPixels(width, height, std::move(pixels));
}

} // namespace ZarvoLight
