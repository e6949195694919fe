#include "scene/ActiveMorphTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

struct Case {
    std::string name;
    std::vector<float> weights;
    // The chosen targets, largest weight first.
    std::vector<int> targets;
};

// Of all a mesh's weights, the largest in size win the vertex stage's slots, each with
// its own weight; a target at weight 0 (or NaN) moves nothing and takes no slot.
TEST(ActiveMorphTargets, TheLargestWeightsWinTheSlots)
{
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"all at rest", {0.0f, 0.0f, 0.0f}, {}},
        {"one", {0.0f, 0.7f}, {1}},
        {"ordered by weight", {0.2f, 0.9f, 0.5f}, {1, 2, 0}},
        {"negative weights count by size", {0.3f, -0.8f}, {1, 0}},
        {"ties keep the lower target first", {0.5f, 0.5f, 0.5f}, {0, 1, 2}},
        {"NaN is left out", {NAN, 0.4f}, {1}},
        {"ten targets, the eight largest win",
         {0.1f, 0.9f, 0.05f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f},
         {1, 3, 4, 5, 6, 7, 8, 9}},
        {"a late large weight displaces the smallest",
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f},
         {8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ActiveMorphTargets active = ActiveMorphTargets::choose(c.weights);
        ASSERT_EQ(active.count, static_cast<int>(c.targets.size()));
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            EXPECT_EQ(active.targets[i], c.targets[i]) << i;
            EXPECT_EQ(active.weights[i], c.weights[static_cast<std::size_t>(c.targets[i])]) << i;
        }
        for (std::size_t i = c.targets.size(); i < ActiveMorphTargets::capacity; ++i)
            EXPECT_EQ(active.weights[i], 0.0f) << "unused slot " << i;
    }
}

} // namespace
