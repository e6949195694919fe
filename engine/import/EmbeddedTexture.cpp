/*
 * Turns a texture stored inside a model file into an RgbaImage, branching on mHeight: 0 sends
 * mWidth bytes to the image decoder, anything else goes texel by texel through a size check and a
 * copy. Null pixel data is answered first with a failed image. The log description branches on the
 * same field but reads no pixels.
 */
#include "import/EmbeddedTexture.h"

#include <assimp/texture.h>

#include <cstring>
#include <vector>

namespace ZarvoLight {

namespace {

RgbaImage fromTexels(const aiTexture& texture)
{
    if (!RgbaImage::acceptsSize(texture.mWidth, texture.mHeight))
        return RgbaImage::failed("its size " + std::to_string(texture.mWidth) + " x " +
                                 std::to_string(texture.mHeight) + " is beyond the limits");
    // Widened before multiplying, so the product is not formed in 32 bits.
    const std::size_t count = std::size_t{texture.mWidth} * texture.mHeight;
    std::vector<unsigned char> pixels;
    pixels.reserve(count * 4);
    // Channels are picked by name, which turns the stored BGRA into RGBA.
    for (const aiTexel* texel = texture.pcData; texel != texture.pcData + count; ++texel)
        pixels.insert(pixels.end(), {texel->r, texel->g, texel->b, texel->a});
    return RgbaImage::fromPixels(static_cast<int>(texture.mWidth), static_cast<int>(texture.mHeight),
                                 std::move(pixels));
}

} // namespace

RgbaImage decodeEmbeddedTexture(const aiTexture& texture)
{
    if (!texture.pcData)
        return RgbaImage::failed("no image data");
    if (texture.mHeight == 0)
        return RgbaImage::decode(reinterpret_cast<const unsigned char*>(texture.pcData), texture.mWidth);
    return fromTexels(texture);
}

// The format hint may fill its whole array without a terminator.
std::string describeEmbeddedTexture(const aiTexture& texture)
{
    if (texture.mHeight != 0)
        return "raw texels";
    const std::string hint(texture.achFormatHint, strnlen(texture.achFormatHint, sizeof(texture.achFormatHint)));
    return (hint.empty() ? "compressed" : hint) + " image of " + std::to_string(texture.mWidth) + " bytes";
}

} // namespace ZarvoLight
