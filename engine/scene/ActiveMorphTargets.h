#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace ZarvoLight {

// The morph targets one draw blends: the vertex stage reads a fixed number of them, so
// of all a mesh's targets those whose weights are largest in size win. Targets at
// weight 0 move nothing and are never chosen.
struct ActiveMorphTargets {
    static constexpr std::size_t capacity = 8;

    // Largest weight (in absolute value) first; a tie keeps the lower target index first.
    static ActiveMorphTargets choose(const std::vector<float>& weights);

    int count = 0;
    std::array<int, capacity> targets{};
    std::array<float, capacity> weights{};
};

} // namespace ZarvoLight
