/*
 * Picks the strongest morph targets in one pass over the weights, keeping a fixed list sorted by
 * absolute weight while the signs are kept.
 */
#include "scene/ActiveMorphTargets.h"

#include <algorithm>
#include <cmath>

namespace ZarvoLight {

// An insertion into a short sorted list: no allocation, and a mesh has few targets.
ActiveMorphTargets ActiveMorphTargets::choose(const std::vector<float>& weights)
{
    ActiveMorphTargets active;
    // Weights 0.2, -0.9, 0.5 end as targets 1, 2, 0.
    for (std::size_t target = 0; target < weights.size(); ++target) {
        const float weight = weights[target];
        const float size = std::fabs(weight);
        // Written as a negation so that a NaN weight is skipped too.
        if (!(size > 0.0f))
            continue;
        auto slot = static_cast<std::size_t>(active.count);
        while (slot > 0 && std::fabs(active.weights[slot - 1]) < size)
            --slot;
        if (slot >= capacity)
            continue;
        // In a full list the shift starts at the last place, so the smallest entry drops out.
        const std::size_t last = std::min(static_cast<std::size_t>(active.count), capacity - 1);
        for (std::size_t i = last; i > slot; --i) {
            active.targets[i] = active.targets[i - 1];
            active.weights[i] = active.weights[i - 1];
        }
        active.targets[slot] = static_cast<int>(target);
        active.weights[slot] = weight;
        if (static_cast<std::size_t>(active.count) < capacity)
            ++active.count;
    }
    return active;
}

} // namespace ZarvoLight
