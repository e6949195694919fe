#include "scene/Transform.h"

#include "GlmAssertions.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <vector>

using namespace ZarvoLight;

namespace {

constexpr float tolerance = 1e-6f; // a few float roundings of sines and cosines

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected)
{
    return ::near(actual, expected, tolerance);
}

Transform at(const glm::vec3& degrees)
{
    return Transform(glm::vec3(0.0f), degrees, glm::vec3(1.0f));
}

struct EulerCase {
    glm::vec3 degrees;
    glm::vec3 vector;
    glm::vec3 turned;
};

// Pitch about X first, then yaw about Y, then roll about Z, all about fixed axes.
TEST(Transform, EulerAnglesTurnAboutFixedAxesPitchThenYawThenRoll)
{
    const std::vector<EulerCase> cases = {
        {{0, 0, 0}, {0, 0, -1}, {0, 0, -1}},
        {{0, 90, 0}, {0, 0, -1}, {-1, 0, 0}},  // yaw 90 looks to -X
        {{90, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // pitch 90 looks up
        {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},   // roll 90 tips up to -X
        {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // yaw-then-pitch would give (0, 1, 0)
        {{0, 90, 90}, {0, 0, -1}, {0, -1, 0}}, // roll-then-yaw would give (-1, 0, 0)
        {{0, 270, 0}, {0, 0, -1}, {1, 0, 0}},
    };
    for (const EulerCase& c : cases) {
        const Transform transform = at(c.degrees);
        EXPECT_TRUE(near(transform.getOrientation() * c.vector, c.turned))
            << "angles " << c.degrees.x << " " << c.degrees.y << " " << c.degrees.z;
        EXPECT_TRUE(near(transform.front, transform.getOrientation() * glm::vec3(0, 0, -1)));
    }
}

struct RotateCase {
    glm::vec3 start;
    glm::vec3 delta;
    float amount;
    glm::vec3 angles;
};

// The yaw is corrected once, pitch and roll never.
TEST(Transform, RotateAddsScaledAnglesAndWrapsTheYawOnce)
{
    const std::vector<RotateCase> cases = {
        {{0, 0, 0}, {0, -10, 0}, 1.0f, {0, 350, 0}},
        {{0, 300, 0}, {0, 30, 0}, 2.0f, {0, 360, 0}},
        {{0, 5, 0}, {0, 720, 0}, 1.0f, {0, 365, 0}},
        {{0, 10, 0}, {0, -400, 0}, 1.0f, {0, -30, 0}},
        {{80, 0, 0}, {-240, 0, 250}, 2.0f, {-400, 0, 500}},
        {{1, 2, 3}, {10, 10, 10}, 0.5f, {6, 7, 8}},
    };
    for (const RotateCase& c : cases) {
        Transform transform = at(c.start);
        transform.rotate(c.delta, c.amount);
        EXPECT_EQ(transform.getRotation(), c.angles)
            << "from " << c.start.x << " " << c.start.y << " " << c.start.z;
    }
}

// The increment multiplies the quaternion from the left and the angles are not
// re-derived: after a yaw of 90 a pitch of 90 turns about the world X axis.
TEST(Transform, RotatePreMultipliesTheIncrementWithoutRederivingTheQuaternion)
{
    Transform transform = at({0, 90, 0});
    transform.rotate({90, 0, 0}, 1.0f);

    EXPECT_EQ(transform.getRotation(), glm::vec3(90, 90, 0));
    EXPECT_TRUE(near(transform.getOrientation() * glm::vec3(1, 0, 0), {0, 1, 0}));
    EXPECT_TRUE(near(at({90, 90, 0}).getOrientation() * glm::vec3(1, 0, 0), {0, 0, -1}));
}

TEST(Transform, SetOrientationKeepsTheAnglesUntilTheNextSetRotation)
{
    Transform transform = at({10, 20, 30});
    const glm::quat turned = at({0, 90, 0}).getOrientation();

    transform.setOrientation(turned);
    EXPECT_EQ(transform.getRotation(), glm::vec3(10, 20, 30));
    EXPECT_EQ(transform.getOrientation(), turned);

    transform.setRotation({0, 0, 0});
    EXPECT_EQ(transform.getOrientation(), glm::quat(1, 0, 0, 0));
}

} // namespace
