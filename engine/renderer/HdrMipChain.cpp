#include "renderer/HdrMipChain.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZarvoLight {

namespace {

// The texels of a side of `from` texels that texel `index` of the side of `to` texels
// below it covers (`to` is `from` halved, rounded down, or `from` where it is 1), each
// with the share of the texel below that it covers: two halves where the side halves
// evenly, fractions at the ends where it is odd. The ends are counted in parts of 1 /
// `to` texel, so they are exact.
struct Footprint {
    int first = 0;
    int count = 0;
    float weights[3] = {};
};

Footprint footprint(int index, int from, int to)
{
    const long long begin = static_cast<long long>(index) * from;
    const long long end = begin + from;
    Footprint covered;
    covered.first = static_cast<int>(begin / to);
    covered.count = static_cast<int>((end + to - 1) / to) - covered.first;
    for (int k = 0; k < covered.count; ++k) {
        const long long texel = covered.first + k;
        const long long overlap = std::min(end, (texel + 1) * to) - std::max(begin, texel * to);
        covered.weights[k] = static_cast<float>(overlap) / static_cast<float>(from);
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
        const Footprint down = footprint(y, image.height, next.height);
        for (int x = 0; x < next.width; ++x) {
            const Footprint& across = columns[x];
            float sum[3] = {};
            for (int j = 0; j < down.count; ++j)
                for (int i = 0; i < across.count; ++i) {
                    const float weight = down.weights[j] * across.weights[i];
                    const float* texel =
                        image.rgb.data() + (std::size_t(down.first + j) * image.width + across.first + i) * 3;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += weight * texel[c];
                }
            std::copy(sum, sum + 3, next.rgb.data() + (std::size_t(y) * next.width + x) * 3);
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
