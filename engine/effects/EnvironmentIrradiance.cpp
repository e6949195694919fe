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
// A sun: texels within this angle of the brightest one, brighter than this many times
// the image's mean radiance, when the brightest is.
constexpr double sunRadiusDegrees = 3.0;
constexpr double sunContrast = 50.0;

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
glm::dvec3 directionAt(double s, double t)
{
    const double polar = t * glm::pi<double>();
    const double azimuth = (s - 0.5) * glm::two_pi<double>();
    return glm::dvec3(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
}

double brightness(const float* texel)
{
    return (double(texel[0]) + double(texel[1]) + double(texel[2])) / 3.0;
}

// The image with what every texel needs: its row's solid angle, and its direction from
// its column's (round the horizon) and its row's (the height) parts.
struct Image {
    const HdrImage& pixels;
    std::vector<double> rowSolidAngle;
    std::vector<glm::dvec2> rowSinCos;
    std::vector<glm::dvec2> columnCosSin;

    explicit Image(const HdrImage& image)
        : pixels(image), rowSolidAngle(std::size_t(image.height)), rowSinCos(std::size_t(image.height)),
          columnCosSin(std::size_t(image.width))
    {
        for (int y = 0; y < image.height; ++y) {
            // A texel of row y spans the solid angle of its band divided among the row.
            rowSolidAngle[y] = glm::two_pi<double>() / image.width *
                               (std::cos(glm::pi<double>() * y / image.height) -
                                std::cos(glm::pi<double>() * (y + 1) / image.height));
            const double polar = glm::pi<double>() * (y + 0.5) / image.height;
            rowSinCos[y] = glm::dvec2(std::sin(polar), std::cos(polar));
        }
        for (int x = 0; x < image.width; ++x) {
            const double azimuth = ((x + 0.5) / image.width - 0.5) * glm::two_pi<double>();
            columnCosSin[x] = glm::dvec2(std::cos(azimuth), std::sin(azimuth));
        }
    }

    const float* texel(int x, int y) const { return pixels.rgb.data() + (std::size_t(y) * pixels.width + x) * 3; }
    glm::dvec3 direction(int x, int y) const
    {
        const glm::dvec2 row = rowSinCos[y];
        const glm::dvec2 column = columnCosSin[x];
        return glm::dvec3(row.x * column.x, row.y, row.x * column.y);
    }
};

// The sun's texels (marked in `sun`, one flag a texel), its energy and direction.
struct Sun {
    std::vector<bool> texels;
    glm::dvec3 energy{0.0};
    glm::dvec3 towards{0.0};
};

Sun findSun(const Image& image)
{
    const int width = image.pixels.width;
    const int height = image.pixels.height;
    Sun sun;
    double total = 0.0;
    int peakX = 0, peakY = 0;
    double peak = -1.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double value = brightness(image.texel(x, y));
            total += value * image.rowSolidAngle[y];
            if (value > peak) {
                peak = value;
                peakX = x;
                peakY = y;
            }
        }
    const double mean = total / (4.0 * glm::pi<double>());
    if (peak <= sunContrast * mean)
        return sun;
    sun.texels.assign(std::size_t(width) * height, false);
    const glm::dvec3 centre = image.direction(peakX, peakY);
    const double cosine = std::cos(glm::radians(sunRadiusDegrees));
    const int rows = int(std::ceil(sunRadiusDegrees / 180.0 * height)) + 1;
    for (int y = std::max(0, peakY - rows); y <= std::min(height - 1, peakY + rows); ++y)
        for (int x = 0; x < width; ++x) {
            const double value = brightness(image.texel(x, y));
            if (value <= sunContrast * mean || glm::dot(image.direction(x, y), centre) < cosine)
                continue;
            sun.texels[std::size_t(y) * width + x] = true;
            const float* t = image.texel(x, y);
            const glm::dvec3 energy = glm::dvec3(t[0], t[1], t[2]) * image.rowSolidAngle[y];
            sun.energy += energy;
            sun.towards += image.direction(x, y) * (energy.r + energy.g + energy.b);
        }
    return sun;
}

} // namespace

// Each block is projected in the direction its light comes from on average (weighted
// by its texels' brightness), so that a bright patch keeps its place to within a texel.
EnvironmentIrradiance EnvironmentIrradiance::of(const HdrImage& pixels)
{
    const Image image(pixels);
    const int width = pixels.width;
    const int height = pixels.height;
    const Sun sun = findSun(image);
    const int block = std::max(1, width / projectedColumns);
    std::array<glm::dvec3, 9> sums{};
    for (int by = 0; by < height; by += block)
        for (int bx = 0; bx < width; bx += block) {
            glm::dvec3 energy(0.0);
            glm::dvec3 towards(0.0);
            for (int y = by; y < std::min(by + block, height); ++y)
                for (int x = bx; x < std::min(bx + block, width); ++x) {
                    if (!sun.texels.empty() && sun.texels[std::size_t(y) * width + x])
                        continue;
                    const float* t = image.texel(x, y);
                    const glm::dvec3 texelEnergy = glm::dvec3(t[0], t[1], t[2]) * image.rowSolidAngle[y];
                    energy += texelEnergy;
                    towards += image.direction(x, y) * (texelEnergy.r + texelEnergy.g + texelEnergy.b);
                }
            const glm::dvec3 direction =
                glm::dot(towards, towards) > 0.0
                    ? glm::normalize(towards)
                    : directionAt((bx + 0.5 * block) / width, (by + 0.5 * block) / height);
            const auto y = basis(glm::vec3(direction));
            for (int k = 0; k < 9; ++k)
                sums[k] += energy * double(y[k]);
        }
    EnvironmentIrradiance irradiance;
    // The cosine lobe's bands, divided by pi: 1, 2/3 and 1/4.
    const double band[9] = {1.0, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.25, 0.25, 0.25, 0.25, 0.25};
    for (int k = 0; k < 9; ++k)
        irradiance.harmonics[k] = glm::vec3(sums[k] * band[k]);
    if (glm::dot(sun.towards, sun.towards) > 0.0) {
        irradiance.sunDirection = glm::vec3(glm::normalize(sun.towards));
        irradiance.sunIrradiance = glm::vec3(sun.energy / glm::pi<double>());
    }
    return irradiance;
}

} // namespace ZarvoLight
