#include "import/EmbeddedTexture.h"

#include <assimp/texture.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

using Bytes = std::vector<unsigned char>;

// A texture as assimp hands it over: `data` in an array it allocated, which the
// texture deletes, or none for no data. `height` 0 marks compressed bytes, `width`
// then counts them.
std::unique_ptr<aiTexture> embedded(unsigned width, unsigned height, const Bytes& data, const std::string& hint = "")
{
    auto texture = std::make_unique<aiTexture>();
    texture->mWidth = width;
    texture->mHeight = height;
    std::memcpy(texture->achFormatHint, hint.data(), std::min(hint.size(), sizeof(texture->achFormatHint)));
    if (data.empty())
        return texture;
    texture->pcData = new aiTexel[(data.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
    std::memcpy(texture->pcData, data.data(), data.size());
    return texture;
}

std::unique_ptr<aiTexture> compressed(const Bytes& data, const std::string& hint = "")
{
    return embedded(static_cast<unsigned>(data.size()), 0, data, hint);
}

Bytes png(int width, int height, const Bytes& rgba)
{
    int size = 0;
    unsigned char* bytes = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
    Bytes result(bytes, bytes + size);
    STBIW_FREE(bytes);
    return result;
}

Bytes bigEndian(unsigned value)
{
    return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
            static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

// The signature and header chunk of a PNG claiming the given size, and nothing more:
// the decoder must refuse it from the header, before it allocates for the pixels.
Bytes pngHeader(unsigned width, unsigned height)
{
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (unsigned value : {width, height})
        for (unsigned char byte : bigEndian(value))
            bytes.push_back(byte);
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

TEST(EmbeddedTexture, DecodesCompressedImagesAndReordersRawTexelsToRgba)
{
    const Bytes rgba = {10, 20, 30, 255, 40, 50, 60, 128};
    const auto encoded = compressed(png(2, 1, rgba), "png");
    // aiTexel is b, g, r, a.
    const auto raw = embedded(1, 2, {30, 20, 10, 255, 60, 50, 40, 128});

    for (const aiTexture* texture : {encoded.get(), raw.get()}) {
        const RgbaImage image = decodeEmbeddedTexture(*texture);
        ASSERT_FALSE(image.isEmpty()) << image.getFailure();
        EXPECT_EQ(image.getWidth() * image.getHeight(), 2);
        EXPECT_EQ(Bytes(image.data(), image.data() + 8), rgba);
    }
    EXPECT_EQ(describeEmbeddedTexture(*raw), "raw texels");
}

// Sizes are taken from the data only within the limits, and never read past it.
TEST(EmbeddedTexture, RefusesDataItCannotTrust)
{
    const Bytes junk = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char* what;
        std::unique_ptr<aiTexture> texture;
        std::string failure;
    } cases[] = {
        {"junk bytes", compressed(junk), "unknown image type"},
        {"a PNG header claiming 10000 x 10000", compressed(pngHeader(10000, 10000)),
         "its size 10000 x 10000 is beyond the limits"},
        {"a PNG header wider than a texture can be", compressed(pngHeader(RgbaImage::maxSide + 1, 1)),
         "its size 16385 x 1 is beyond the limits"},
        {"no compressed bytes", compressed({}), "no image data"},
        {"100000 x 100000 raw texels in one texel's space", embedded(100000, 100000, junk),
         "its size 100000 x 100000 is beyond the limits"},
        {"no texel array", embedded(2, 2, {}), "no image data"},
    };
    for (const auto& test : cases) {
        const RgbaImage image = decodeEmbeddedTexture(*test.texture);
        EXPECT_TRUE(image.isEmpty()) << test.what;
        EXPECT_EQ(image.getFailure(), test.failure) << test.what;
    }
}

TEST(EmbeddedTexture, DescribesHowTheImageTravelsWithAFormatHintOfAnyLength)
{
    const Bytes bytes(1234, 0);
    EXPECT_EQ(describeEmbeddedTexture(*compressed(bytes, "jpg")), "jpg image of 1234 bytes");
    EXPECT_EQ(describeEmbeddedTexture(*compressed(bytes)), "compressed image of 1234 bytes");
    // Nine characters fill the hint with no terminator.
    EXPECT_EQ(describeEmbeddedTexture(*compressed(bytes, "abcdefghi")), "abcdefghi image of 1234 bytes");
}

} // namespace
