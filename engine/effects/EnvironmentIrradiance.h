#pragma once

#include <glm/glm.hpp>

#include <array>

namespace ZarvoLight {

struct HdrImage;

// The diffuse irradiance of an equirectangular environment image (placed as
// EnvironmentEquirect.glsl places it, unturned, at intensity 1) as nine spherical
// harmonics of bands 0 to 2, convolved with the cosine lobe and divided by pi: the
// coefficients the lit program's "EnvironmentLight" block holds. Integrated on the CPU
// from the image at full range, every texel with the solid angle of its own row, so
// that a sun of one texel keeps all of its energy. Coefficient order: y00, y1-1, y10,
// y11, y2-2, y2-1, y20, y21, y22 (as Environment.glsl evaluates them).
std::array<glm::vec3, 9> environmentIrradiance(const HdrImage& image);

} // namespace ZarvoLight
