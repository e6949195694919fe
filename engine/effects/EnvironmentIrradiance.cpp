#include "effects/EnvironmentIrradiance.h"

#include "renderer/HdrImage.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZarvoLight {

namespace {

// Texels are summed in square blocks before they are projected, so that a large image
// costs a few additions per texel: blocks no larger than keep the projection on a
// grid of this many columns, plenty for three bands.
constexpr int projectedColumns = 256;

std::array<float, 9> basis(const glm::vec3& n)
{
    return {0.282095f,
            0.488603f * n.y,
            0.488603f * n.z,
            0.488603f * n.x,
            1.092548f * n.x * n.y,
            1.092548f * n.y * n.z,
            0.315392f * (3.0f * n.z * n.z - 1.0f),
            1.092548f * n.x * n.z,
            0.546274f * (n.x * n.x - n.y * n.y)};
}

// The direction through point (s, t) of the image, both in [0, 1].
glm::vec3 directionAt(double s, double t)
{
    const double polar = t * glm::pi<double>();
    const double azimuth = (s - 0.5) * glm::two_pi<double>();
    return glm::vec3(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
}

} // namespace

// Each block is projected in the direction its light comes from on average (weighted
// by its texels' brightness), so that a sun keeps its place to within its own texel.
std::array<glm::vec3, 9> environmentIrradiance(const HdrImage& image)
{
    const int width = image.width;
    const int height = image.height;
    const int block = std::max(1, width / projectedColumns);
    // A texel of row y spans the solid angle of its band divided among the row.
    std::vector<double> rowSolidAngle(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rowSolidAngle[y] = glm::two_pi<double>() / width *
                           (std::cos(glm::pi<double>() * y / height) - std::cos(glm::pi<double>() * (y + 1) / height));
    std::vector<glm::vec3> columnDirections(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columnDirections[x] = directionAt((x + 0.5) / width, 0.5);

    std::array<glm::dvec3, 9> sums{};
    for (int by = 0; by < height; by += block)
        for (int bx = 0; bx < width; bx += block) {
            const int rows = std::min(block, height - by);
            const int columns = std::min(block, width - bx);
            glm::dvec3 energy(0.0);
            glm::dvec3 towards(0.0);
            for (int y = by; y < by + rows; ++y) {
                const double polar = glm::pi<double>() * (y + 0.5) / height;
                const double across = std::sin(polar);
                const float* texel = image.rgb.data() + (std::size_t(y) * width + bx) * 3;
                glm::dvec3 row(0.0);
                glm::dvec3 rowTowards(0.0);
                for (int x = bx; x < bx + columns; ++x, texel += 3) {
                    const glm::dvec3 value(texel[0], texel[1], texel[2]);
                    row += value;
                    rowTowards += glm::dvec3(columnDirections[x]) * (value.r + value.g + value.b);
                }
                energy += row * rowSolidAngle[y];
                // The row's directions: its columns' round the horizon, raised to its height.
                const double rowWeight = row.r + row.g + row.b;
                towards += (glm::dvec3(rowTowards.x * across, rowWeight * std::cos(polar), rowTowards.z * across)) *
                           rowSolidAngle[y];
            }
            const bool lit = glm::dot(towards, towards) > 0.0;
            const glm::vec3 direction = lit ? glm::vec3(glm::normalize(towards))
                                            : directionAt((bx + columns * 0.5) / width, (by + rows * 0.5) / height);
            const auto y = basis(direction);
            for (int k = 0; k < 9; ++k)
                sums[k] += energy * double(y[k]);
        }
    // The cosine lobe's bands, divided by pi: 1, 2/3 and 1/4.
    const double band[9] = {1.0, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.25, 0.25, 0.25, 0.25, 0.25};
    std::array<glm::vec3, 9> coefficients;
    for (int k = 0; k < 9; ++k)
        coefficients[k] = glm::vec3(sums[k] * band[k]);
    return coefficients;
}

} // namespace ZarvoLight
