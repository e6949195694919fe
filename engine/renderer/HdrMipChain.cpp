#include "renderer/HdrMipChain.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZarvoLight {

namespace {

// The texels of a side of `from` texels that texel `index` of the halved side of `to`
// covers, each with the share of it that it covers: two halves where the side halves
// evenly, one whole where it stays 1, fractions at the ends where it is odd.
struct Footprint {
    int first = 0;
    int count = 0;
    float weights[3] = {};
};

Footprint footprint(int index, int from, int to)
{
    Footprint covered;
    if (from == to) {
        covered.first = index;
        covered.count = 1;
        covered.weights[0] = 1.0f;
        return covered;
    }
    const double scale = double(from) / to;
    const double begin = index * scale;
    const double end = (index + 1) * scale;
    covered.first = static_cast<int>(std::floor(begin));
    const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
    covered.count = last - covered.first + 1;
    for (int k = 0; k < covered.count; ++k) {
        const double texel = covered.first + k;
        covered.weights[k] = static_cast<float>((std::min(end, texel + 1.0) - std::max(begin, texel)) / scale);
    }
    return covered;
}

HdrImage halved(const HdrImage& image)
{
    HdrImage next{std::max(1, image.width / 2), std::max(1, image.height / 2), {}};
    next.rgb.resize(std::size_t(next.width) * std::size_t(next.height) * 3);
    std::vector<Footprint> columns(std::size_t(next.width));
    for (int x = 0; x < next.width; ++x)
        columns[x] = footprint(x, image.width, next.width);
    for (int y = 0; y < next.height; ++y) {
        const Footprint rows = footprint(y, image.height, next.height);
        for (int x = 0; x < next.width; ++x) {
            const Footprint& row = columns[x];
            float sum[3] = {};
            for (int j = 0; j < rows.count; ++j)
                for (int i = 0; i < row.count; ++i) {
                    const float weight = rows.weights[j] * row.weights[i];
                    const float* texel =
                        image.rgb.data() + (std::size_t(rows.first + j) * image.width + row.first + i) * 3;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += weight * texel[c];
                }
            float* out = next.rgb.data() + (std::size_t(y) * next.width + x) * 3;
            std::copy(sum, sum + 3, out);
        }
    }
    return next;
}

} // namespace

HdrMipChain HdrMipChain::of(HdrImage image)
{
    HdrMipChain chain;
    chain.levels.reserve(std::size_t(1 + std::log2(std::max(image.width, image.height))));
    chain.levels.push_back(std::move(image));
    while (chain.levels.back().width > 1 || chain.levels.back().height > 1)
        chain.levels.push_back(halved(chain.levels.back()));
    return chain;
}

} // namespace ZarvoLight
