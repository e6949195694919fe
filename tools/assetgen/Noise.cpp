/*
 * Builds the procedural noise fields: gradient noise in 2D and 3D, fractal sums of both, and a 2D
 * cellular pattern. Each function floors the point to a lattice cell, hashes integer cell
 * coordinates with the seed, and combines values derived from those hashes, so results depend on
 * the arguments alone. The 2D functions pass cell coordinates through a shared wrap step before
 * hashing, which makes them tile; the 3D ones do not repeat by period. The fractal sums call the
 * matching gradient noise once per octave and divide by the total weight.
 */
#include "Noise.h"

#include "Random.h"

#include <cmath>

namespace AssetGen {

namespace {

// Quintic fade: C2-continuous, so normals derived from the noise stay smooth.
float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

int wrap(int i, int period)
{
    // A zero or negative period turns tiling off for that axis.
    if (period <= 0)
        return i;
    // The remainder takes the sign of i, so negatives are shifted up: with period 4, -1 gives -1
    // and then 3.
    int m = i % period;
    return m < 0 ? m + period : m;
}

float grad2(uint32_t h, float x, float y)
{
    // Eight directions: the axes and the diagonals (diagonals shortened to unit length).
    constexpr float d = 0.70710678f;
    static const float gx[8] = {1.0f, -1.0f, 0.0f, 0.0f, d, -d, d, -d};
    static const float gy[8] = {0.0f, 0.0f, 1.0f, -1.0f, d, d, -d, -d};
    uint32_t k = h & 7U;
    return gx[k] * x + gy[k] * y;
}

float grad3(uint32_t h, float x, float y, float z)
{
    // The twelve cube-edge directions of improved noise (four repeated to fill 16).
    switch (h & 15U) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x + z;
    case 5: return -x + z;
    case 6: return x - z;
    case 7: return -x - z;
    case 8: return y + z;
    case 9: return -y + z;
    case 10: return y - z;
    case 11: return -y - z;
    case 12: return x + y;
    case 13: return -y + z;
    case 14: return -x + y;
    default: return -y - z;
    }
}

} // namespace

float gradientNoise(glm::vec2 p, glm::ivec2 period, uint32_t seed)
{
    // Floor must come before the cast, which truncates toward zero: -0.25 gives cell -1 and offset
    // 0.75, keeping the offset within the range fade expects.
    float fx = std::floor(p.x);
    float fy = std::floor(p.y);
    int ix = static_cast<int>(fx);
    int iy = static_cast<int>(fy);
    float x = p.x - fx;
    float y = p.y - fy;
    // Only the hashed coordinates wrap. With period 4, x = 3.5 lies between columns 3 and 0, so
    // the right edge blends into the gradients that start the tile.
    int x0 = wrap(ix, period.x);
    int x1 = wrap(ix + 1, period.x);
    int y0 = wrap(iy, period.y);
    int y1 = wrap(iy + 1, period.y);

    float n00 = grad2(hash2(x0, y0, seed), x, y);
    float n10 = grad2(hash2(x1, y0, seed), x - 1.0f, y);
    float n01 = grad2(hash2(x0, y1, seed), x, y - 1.0f);
    float n11 = grad2(hash2(x1, y1, seed), x - 1.0f, y - 1.0f);
    float u = fade(x);
    float v = fade(y);
    // 2D gradient noise peaks near +-0.7; scale to about +-1.
    return 1.4f * lerp(lerp(n00, n10, u), lerp(n01, n11, u), v);
}

float gradientNoise(glm::vec3 p, uint32_t seed)
{
    float fx = std::floor(p.x);
    float fy = std::floor(p.y);
    float fz = std::floor(p.z);
    int ix = static_cast<int>(fx);
    int iy = static_cast<int>(fy);
    int iz = static_cast<int>(fz);
    float x = p.x - fx;
    float y = p.y - fy;
    float z = p.z - fz;

    float n000 = grad3(hash3(ix, iy, iz, seed), x, y, z);
    float n100 = grad3(hash3(ix + 1, iy, iz, seed), x - 1.0f, y, z);
    float n010 = grad3(hash3(ix, iy + 1, iz, seed), x, y - 1.0f, z);
    float n110 = grad3(hash3(ix + 1, iy + 1, iz, seed), x - 1.0f, y - 1.0f, z);
    float n001 = grad3(hash3(ix, iy, iz + 1, seed), x, y, z - 1.0f);
    float n101 = grad3(hash3(ix + 1, iy, iz + 1, seed), x - 1.0f, y, z - 1.0f);
    float n011 = grad3(hash3(ix, iy + 1, iz + 1, seed), x, y - 1.0f, z - 1.0f);
    float n111 = grad3(hash3(ix + 1, iy + 1, iz + 1, seed), x - 1.0f, y - 1.0f, z - 1.0f);
    float u = fade(x);
    float v = fade(y);
    float w = fade(z);
    float nx00 = lerp(n000, n100, u);
    float nx10 = lerp(n010, n110, u);
    float nx01 = lerp(n001, n101, u);
    float nx11 = lerp(n011, n111, u);
    return lerp(lerp(nx00, nx10, v), lerp(nx01, nx11, v), w);
}

float fbm(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed, float gain)
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed, so the layers are not scaled copies of one pattern.
        sum += amplitude * gradientNoise(p, period, seed + static_cast<uint32_t>(i) * 101U);
        total += amplitude;
        amplitude *= gain;
        p *= 2.0f;
        // The period doubles along with p, so every octave still repeats over the same span of the
        // original input.
        period *= 2;
    }
    // Dividing by the summed weights keeps the range independent of octaves and gain; octaves must
    // be at least 1, or this is 0/0.
    return sum / total;
}

// The x and z rows have length 2 (1.6² + 1.2² = 4), so each octave doubles the frequency while
// turning about y.
float fbm(glm::vec3 p, int octaves, uint32_t seed, float gain)
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * gradientNoise(p, seed + static_cast<uint32_t>(i) * 101U);
        total += amplitude;
        amplitude *= gain;
        // Rotate a little between octaves so lattice artefacts do not line up.
        p = glm::vec3(1.6f * p.x + 1.2f * p.z, 2.0f * p.y, -1.2f * p.x + 1.6f * p.z) + glm::vec3(3.1f, 1.7f, 5.3f);
    }
    return sum / total;
}

CellSample cellNoise(glm::vec2 p, glm::ivec2 period, uint32_t seed)
{
    float fx = std::floor(p.x);
    float fy = std::floor(p.y);
    int ix = static_cast<int>(fx);
    int iy = static_cast<int>(fy);
    CellSample best{1e9f, 1e9f, 0U};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The hash uses the wrapped cell but the position below uses the unwrapped one. With
            // period 4 and ix = 0, the left neighbour borrows cell 3's point yet places it from
            // -1, so distances stay continuous across the seam.
            int cx = wrap(ix + dx, period.x);
            int cy = wrap(iy + dy, period.y);
            uint32_t h = hash2(cx, cy, seed);
            float px = static_cast<float>(ix + dx) + unitFloat(h);
            // Hashing h again gives y an offset different from the one x took from h.
            float py = static_cast<float>(iy + dy) + unitFloat(hash32(h));
            float ddx = px - p.x;
            float ddy = py - p.y;
            float d = std::sqrt(ddx * ddx + ddy * ddy);
            if (d < best.nearest) {
                // The old nearest must move to second before it is overwritten.
                best.second = best.nearest;
                best.nearest = d;
                best.id = h;
            } else if (d < best.second) {
                best.second = d;
            }
        }
    }
    return best;
}

} // namespace AssetGen
