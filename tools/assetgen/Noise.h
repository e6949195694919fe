#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace AssetGen {

// Lattice gradient noise in the style of Perlin's improved noise, built on our own
// hash so that every run and every platform gives the same values.
// Results lie roughly in [-1, 1] and are zero on lattice points.
//
// The 2D variants take a lattice period per axis (in lattice cells); a period of 0
// means no wrapping. With a period the noise tiles, which is what repeating
// textures need: sample p = uv * period for uv in [0, 1).
float gradientNoise(glm::vec2 p, glm::ivec2 period, uint32_t seed);
float gradientNoise(glm::vec3 p, uint32_t seed);

// Fractal sums of the above: each octave doubles the frequency (and the period, so
// a tiling base stays tiling) and multiplies the amplitude by gain. The result is
// normalised by the sum of amplitudes, so it stays within about [-1, 1].
float fbm(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed, float gain = 0.5f);
float fbm(glm::vec3 p, int octaves, uint32_t seed, float gain = 0.5f);

// Worley (cellular) noise on a tiling lattice of jittered points: the distances to
// the nearest and second-nearest point, in lattice units, and an id for the nearest.
struct CellSample {
    float nearest;
    float second;
    uint32_t id;
};
CellSample cellNoise(glm::vec2 p, glm::ivec2 period, uint32_t seed);

} // namespace AssetGen
