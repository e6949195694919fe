#pragma once

#include <cstdint>

namespace AssetGen {

// Integer hash with good avalanche (the "lowbias32" mixer); the base of every
// lattice noise and per-item variation, so results never depend on the platform's
// standard library.
inline uint32_t hash32(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

inline uint32_t hash2(int32_t x, int32_t y, uint32_t seed)
{
    return hash32(static_cast<uint32_t>(x) ^ hash32(static_cast<uint32_t>(y) ^ hash32(seed)));
}

inline uint32_t hash3(int32_t x, int32_t y, int32_t z, uint32_t seed)
{
    return hash32(static_cast<uint32_t>(x) ^
                  hash32(static_cast<uint32_t>(y) ^ hash32(static_cast<uint32_t>(z) ^ hash32(seed))));
}

// Maps a hash to [0, 1).
inline float unitFloat(uint32_t h)
{
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// A small sequential generator (PCG32) for placing things; seeded explicitly.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(0)
    {
        next();
        state += seed;
        next();
    }

    uint32_t next()
    {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + 1442695040888963407ULL;
        auto xorShifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
        auto rot = static_cast<uint32_t>(old >> 59U);
        return (xorShifted >> rot) | (xorShifted << ((32U - rot) & 31U));
    }

    // Uniform in [0, 1).
    float uniform() { return unitFloat(next()); }

    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t state;
};

} // namespace AssetGen
