#include "effects/ShadowVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ZarvoLight;

namespace {

struct FitCase {
    const char* name;
    glm::vec3 direction;
    glm::vec3 min;
    glm::vec3 max;
};

// A chair in centimetres, the same chair in metres over a floor, a flat floor alone, a
// sun straight overhead, and one low on the horizon far from the origin.
const FitCase fitCases[] = {
    {"chair in centimetres", {1.0f, -2.0f, -1.0f}, {-25.0f, 0.0f, -30.0f}, {25.0f, 116.0f, 30.0f}},
    {"chair at 1/1000", {1.0f, -2.0f, -1.0f}, {-0.025f, 0.0f, -0.03f}, {0.025f, 0.116f, 0.03f}},
    {"flat floor", {0.3f, -1.0f, 0.2f}, {-500.0f, -0.1f, -500.0f}, {500.0f, 0.1f, 500.0f}},
    {"sun overhead", {0.0f, -1.0f, 0.0f}, {-2.0f, -1.0f, -3.0f}, {2.0f, 5.0f, 3.0f}},
    {"low sun off the origin", {-1.0f, -0.05f, 0.0f}, {90.0f, 0.0f, 90.0f}, {110.0f, 8.0f, 120.0f}},
};

BoundingBox box(glm::vec3 min, glm::vec3 max)
{
    BoundingBox bounds;
    bounds.add(min);
    bounds.add(max);
    return bounds;
}

} // namespace

// Every corner of the bounds lands inside the clip volume, and the bounds fill it: the
// outline touches each side of the map and the depth range within a few per cent.
TEST(ShadowVolume, FittedVolumeHoldsTheBoundsTightlyAtAnyScale)
{
    for (const FitCase& fit : fitCases) {
        SCOPED_TRACE(fit.name);
        const BoundingBox bounds = box(fit.min, fit.max);
        const ShadowVolume volume = ShadowVolume::fitted(fit.direction, bounds);
        const BoundingBox clip = bounds.transformed(volume.viewProjection());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(clip.min[axis], -1.0f) << "axis " << axis;
            EXPECT_LE(clip.max[axis], 1.0f) << "axis " << axis;
            EXPECT_LT(clip.min[axis], -0.9f) << "axis " << axis;
            EXPECT_GT(clip.max[axis], 0.9f) << "axis " << axis;
        }
        EXPECT_GT(volume.nearPlane, 0.0f);
        EXPECT_GT(volume.farPlane, volume.nearPlane);
    }
}

// The view looks along the sun's direction, whichever way that is.
TEST(ShadowVolume, FittedViewLooksAlongTheLight)
{
    for (const FitCase& fit : fitCases) {
        SCOPED_TRACE(fit.name);
        const ShadowVolume volume = ShadowVolume::fitted(fit.direction, box(fit.min, fit.max));
        const glm::vec3 forward = -glm::vec3(volume.view[0][2], volume.view[1][2], volume.view[2][2]);
        EXPECT_NEAR(glm::dot(forward, glm::normalize(fit.direction)), 1.0f, 1e-5f);
    }
}

TEST(ShadowVolume, EmptyBoundsGiveAUsableVolume)
{
    const ShadowVolume volume = ShadowVolume::fitted({1.0f, -1.0f, 0.0f}, BoundingBox{});
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(std::isfinite(volume.viewProjection()[column][row]));
    EXPECT_GT(volume.farPlane, volume.nearPlane);
}
