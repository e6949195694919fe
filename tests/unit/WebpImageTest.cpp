/*
 * Encodes a tiny image with libwebp and checks that RgbaImage::decode returns the same pixels,
 * then that damaged copies of the stream give an empty image with an exact failure text. Both
 * tests start from the same pixels and encoder helper.
 */
#include "renderer/RgbaImage.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdint>
#include <vector>

using ZarvoLight::RgbaImage;

namespace {

// A 3 x 2 image whose every channel differs from pixel to pixel, alpha included.
const std::vector<std::uint8_t> pixels = {
    255, 0,   0,   255, 0,   255, 0,   128, 0,   0,   255, 60,
    10,  20,  30,  40,  200, 150, 100, 250, 1,   2,   3,   4,
};

std::vector<std::uint8_t> encodeLossless()
{
    std::uint8_t* encoded = nullptr;
    // The stride is in bytes, 12 per row. No pixel has alpha 0, since the encoder may discard the
    // colour of fully transparent ones.
    const std::size_t size = WebPEncodeLosslessRGBA(pixels.data(), 3, 2, 3 * 4, &encoded);
    // Copied before the free, because libwebp allocated the buffer and WebPFree must release it.
    std::vector<std::uint8_t> bytes(encoded, encoded + size);
    WebPFree(encoded);
    return bytes;
}

} // namespace

TEST(WebpImage, ALosslessImageDecodesToItsOwnPixelsTopRowFirst)
{
    const std::vector<std::uint8_t> bytes = encodeLossless();
    const RgbaImage image = RgbaImage::decode(bytes.data(), bytes.size());
    // Stops here on failure, before the pixel data of an empty image is read below.
    ASSERT_FALSE(image.isEmpty()) << image.getFailure();
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(image.data(), image.data() + pixels.size()), pixels);
}

TEST(WebpImage, ACutOrOversizedStreamIsRefusedWithItsReason)
{
    const std::vector<std::uint8_t> whole = encodeLossless();
    std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() - 6));
    // The lossless header after "RIFF", size, "WEBP", "VP8L", chunk size and signature:
    // 14 bits of width - 1 and 14 of height - 1, here claiming 16384 x 16384.
    std::vector<std::uint8_t> oversized = whole;
    // 4 + 4 + 4 + 4 + 4 bytes of tags and sizes plus 1 of signature.
    constexpr std::size_t sizeBits = 21;
    const std::uint32_t claimed = 0x3fffu | (0x3fffu << 14);
    for (int i = 0; i < 4; ++i) {
        // The 28 size bits fill three bytes and the low half of the fourth; its high half holds
        // other header bits, which must survive.
        const std::uint8_t keep = i == 3 ? static_cast<std::uint8_t>(oversized[sizeBits + 3] & 0xf0) : 0;
        oversized[sizeBits + i] = static_cast<std::uint8_t>(((claimed >> (8 * i)) & 0xff) | keep);
    }
    const struct {
        const std::vector<std::uint8_t>& bytes;
        const char* failure;
    } cases[] = {
        {cut, "its WebP data is corrupt or cut short"},
        {oversized, "its size 16384 x 16384 is beyond the limits"},
    };
    for (const auto& test : cases) {
        const RgbaImage image = RgbaImage::decode(test.bytes.data(), test.bytes.size());
        EXPECT_TRUE(image.isEmpty());
        EXPECT_EQ(image.getFailure(), test.failure);
    }
}
