#include "renderer/HdrMipChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

using ZarvoLight::HdrImage;
using ZarvoLight::HdrMipChain;

namespace {

// Red only, green and blue zero, so that a texel is one number.
HdrImage redImage(int width, int height, const std::vector<float>& red)
{
    HdrImage image{width, height, std::vector<float>(red.size() * 3, 0.0f)};
    for (std::size_t i = 0; i < red.size(); ++i)
        image.rgb[i * 3] = red[i];
    return image;
}

double meanRed(const HdrImage& image)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < image.rgb.size(); i += 3)
        sum += image.rgb[i];
    return sum / (double(image.width) * image.height);
}

} // namespace

// Every level holds the image's energy, a bright texel's among it, and is sized as GL
// sizes mip levels, for even and odd sides and sides that reach 1 first.
TEST(HdrMipChain, EveryLevelKeepsTheImagesMeanDownToOneTexel)
{
    for (const auto& [width, height] : {std::pair{8, 4}, std::pair{5, 3}, std::pair{1, 6}, std::pair{7, 1},
                                       std::pair{6, 5}}) {
        std::vector<float> red(std::size_t(width) * height);
        std::iota(red.begin(), red.end(), 1.0f);
        // A sun of one texel, far brighter than the rest.
        red[red.size() / 2] = 100000.0f;
        const HdrImage image = redImage(width, height, red);
        const HdrMipChain chain = HdrMipChain::of(image);
        const double mean = meanRed(image);
        int w = width, h = height;
        for (const HdrImage& level : chain.levels) {
            EXPECT_EQ(level.width, w) << width << " x " << height;
            EXPECT_EQ(level.height, h) << width << " x " << height;
            // Float sums of a handful of texels.
            EXPECT_NEAR(meanRed(level), mean, mean * 1e-6) << width << " x " << height << " at " << w << " x " << h;
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
        EXPECT_EQ(chain.levels.back().width, 1);
        EXPECT_EQ(chain.levels.back().height, 1);
    }
}

// Where both sides halve, a texel is the mean of the 2 x 2 below it, to the bit; where a
// side is odd the texels at its end are shared, none dropped.
TEST(HdrMipChain, ATexelIsTheBoxAverageOfWhatItCovers)
{
    const HdrMipChain even = HdrMipChain::of(redImage(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(even.levels[1].rgb, (std::vector<float>{3.5f, 0, 0, 5.5f, 0, 0}));

    const HdrMipChain odd = HdrMipChain::of(redImage(3, 1, {3, 6, 9}));
    ASSERT_EQ(odd.levels.size(), 2u);
    EXPECT_FLOAT_EQ(odd.levels[1].rgb[0], 6.0f);
    const HdrMipChain column = HdrMipChain::of(redImage(1, 5, {10, 0, 0, 0, 0}));
    // Five rows halve to two: the first covers rows 0 and 1 and half of row 2, 2.5 rows
    // in all, so it holds 10 / 2.5.
    EXPECT_FLOAT_EQ(column.levels[1].rgb[0], 4.0f);
    EXPECT_FLOAT_EQ(column.levels[1].rgb[3], 0.0f);
}
