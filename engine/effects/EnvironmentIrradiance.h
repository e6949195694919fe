#pragma once

#include <glm/glm.hpp>

#include <array>

namespace ZarvoLight {

struct HdrImage;

// The diffuse irradiance of an equirectangular environment image (placed as
// EnvironmentEquirect.glsl places it, unturned, at intensity 1), divided by pi: what a
// white Lambertian surface shows. Integrated on the CPU from the image at full range,
// every texel with the solid angle of its own row, so that a sun of one texel keeps all
// of its energy.
//
// Nine spherical harmonics cannot hold a sun: its light, a sharp-edged cosine, rings
// through them, too bright beside it and too dark round the terminator. So a sun (a
// small patch far brighter than the sky) is taken out and kept apart as a direction and
// the irradiance it gives a surface facing it; the harmonics hold the rest.
struct EnvironmentIrradiance {
    // Bands 0 to 2, convolved with the cosine lobe: y00, y1-1, y10, y11, y2-2, y2-1,
    // y20, y21, y22 (as Environment.glsl evaluates them).
    std::array<glm::vec3, 9> harmonics{};
    // Towards the sun (unit length), and its irradiance / pi on a surface facing it;
    // zero without a sun.
    glm::vec3 sunDirection{0.0f};
    glm::vec3 sunIrradiance{0.0f};

    static EnvironmentIrradiance of(const HdrImage& image);
};

} // namespace ZarvoLight
