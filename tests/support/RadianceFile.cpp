/*
 * Supplies test environment images: one function maps a texel to its direction, the other writes
 * an uncompressed RGBE file from a callback. Both count rows from the top, so a callback can pass
 * its x and y on to texelDirection().
 */
#include "RadianceFile.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

glm::vec3 texelDirection(int x, int y, int width, int height)
{
    // Half a texel is added to reach the centre: texel (2, 0) of a 4 x 2 image has polar and
    // azimuth angles of 45 degrees.
    const double polar = (y + 0.5) / height * glm::pi<double>();
    const double azimuth = ((x + 0.5) / width - 0.5) * glm::two_pi<double>();
    return glm::vec3(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
}

void writeRadiance(const std::string& path, int width, int height,
                   const std::function<glm::vec3(int x, int y)>& radiance)
{
    std::ofstream file(path, std::ios::binary);
    file << "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " << height << " +X " << width << "\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const glm::vec3 c = radiance(x, y);
            const float peak = std::max(c.r, std::max(c.g, c.b));
            unsigned char rgbe[4] = {0, 0, 0, 0};
            if (peak > 1e-32f) {
                int exponent = 0;
                // The three channels share the peak's exponent. A peak of 1 splits into 0.5 and
                // exponent 1, so scale is 128 and the stored bytes are 128 and 129.
                const float scale = std::frexp(peak, &exponent) * 256.0f / peak;
                rgbe[0] = static_cast<unsigned char>(c.r * scale);
                rgbe[1] = static_cast<unsigned char>(c.g * scale);
                rgbe[2] = static_cast<unsigned char>(c.b * scale);
                rgbe[3] = static_cast<unsigned char>(exponent + 128);
            }
            file.write(reinterpret_cast<const char*>(rgbe), 4);
        }
}
