#include "effects/ShadowCascades.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace ZarvoLight;

namespace {

constexpr int tileTexels = 512;

struct Pose {
    glm::vec3 eye;
    glm::vec3 target;
};

std::array<ShadowCascades::Cascade, ShadowCascades::count> cascadesFrom(const Pose& pose)
{
    BoundingBox scene;
    scene.add(glm::vec3(-100.0f, 0.0f, -100.0f));
    scene.add(glm::vec3(100.0f, 12.0f, 100.0f));
    const glm::mat4 view = glm::lookAt(pose.eye, pose.target, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.5f, 0.1f, 300.0f);
    return ShadowCascades::fit(view, projection, 0.1f, 200.0f, {-1.0f, -1.0f, -0.3f}, scene, tileTexels);
}

// The left and bottom edges of a cascade's tile in the light's view, in its texels.
glm::vec2 tileOrigin(const ShadowCascades::Cascade& cascade)
{
    const glm::mat4& p = cascade.volume.projection;
    const float width = 2.0f / p[0][0];
    const float texel = width / static_cast<float>(tileTexels);
    const glm::vec2 left(-(1.0f + p[3][0]) / p[0][0], -(1.0f + p[3][1]) / p[1][1]);
    return left / texel;
}

// However the camera moves and turns, each cascade keeps its size and its tile starts
// on a whole texel of the light's fixed view: a still shadow falls on the same texels.
TEST(ShadowCascades, KeepTheirSizeAndSnapToWholeTexelsAsTheCameraMoves)
{
    const Pose poses[] = {{{0.0f, 1.7f, 0.0f}, {0.0f, 1.5f, -10.0f}},
                          {{0.37f, 1.7f, -0.21f}, {0.5f, 1.4f, -10.0f}},
                          {{13.1f, 2.9f, 7.7f}, {-20.0f, 0.0f, -3.0f}}};
    const auto first = cascadesFrom(poses[0]);
    for (const Pose& pose : poses) {
        const auto cascades = cascadesFrom(pose);
        for (std::size_t i = 0; i < cascades.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(cascades[i].sphereRadius, first[i].sphereRadius);
            EXPECT_FLOAT_EQ(cascades[i].volume.projection[0][0], first[i].volume.projection[0][0]);
            const glm::vec2 origin = tileOrigin(cascades[i]);
            EXPECT_NEAR(origin.x, std::round(origin.x), 2e-2f);
            EXPECT_NEAR(origin.y, std::round(origin.y), 2e-2f);
        }
    }
}

// Each slice begins inside the one before it (where the two blend) and ends where the
// next begins to blend; its sphere holds the slice's far corners, and the depths grow
// from the near plane to the shadows' reach.
TEST(ShadowCascades, SlicesCoverTheViewsDepthAndTheirSpheresHoldThem)
{
    const auto cascades = cascadesFrom({{0.0f, 1.7f, 0.0f}, {0.0f, 1.7f, -10.0f}});
    EXPECT_FLOAT_EQ(cascades.front().nearDepth, 0.1f);
    EXPECT_FLOAT_EQ(cascades.back().farDepth, 200.0f);
    const float tanY = std::tan(glm::radians(30.0f));
    for (std::size_t i = 0; i < cascades.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& cascade = cascades[i];
        if (i > 0) {
            EXPECT_LT(cascade.nearDepth, cascades[i - 1].farDepth);
            EXPECT_GT(cascade.nearDepth, cascades[i - 1].nearDepth);
        }
        for (const float depth : {cascade.nearDepth, cascade.farDepth})
            for (const glm::vec2& corner : {glm::vec2(1.0f, 1.0f), glm::vec2(-1.0f, 1.0f), glm::vec2(1.0f, -1.0f)}) {
                const glm::vec3 point(corner.x * depth * tanY * 1.5f, 1.7f + corner.y * depth * tanY, -depth);
                EXPECT_LE(glm::length(point - cascade.sphereCentre), cascade.sphereRadius * 1.0001f);
            }
    }
}

} // namespace
