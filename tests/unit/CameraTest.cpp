#include "events/EventHub.h"
#include "events/MouseEvent.h"
#include "renderer/Camera.h"
#include "renderer/RenderHub.h"
#include "scene/Transform.h"

#include "GlmAssertions.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ZarvoLight;

namespace {

// No camera is ever updated in this binary.
TEST(SharedUniformData, HoldsZeroMatricesBeforeTheFirstCameraUpdate)
{
    EXPECT_EQ(RenderHub::sharedUniformData->view, glm::mat4(0.0f));
    EXPECT_EQ(RenderHub::sharedUniformData->projection, glm::mat4(0.0f));
}

struct ScrollCase {
    float fov;
    float xOffset;
    float yOffset;
    float result;
};

// The offset is subtracted only while fov lies in [1, 45]; the clamp applies always.
TEST(Camera, WheelChangesTheFieldOfViewWithinOneToFortyFive)
{
    LogCapture log; // starts the engine log the hub writes to
    const std::vector<ScrollCase> cases = {
        {40, 0, 1, 39},   {1, 0, 1, 1},     {40, 0, -10, 45}, {45, 0, -1, 45}, {1, 0, -3, 4},
        {60, 0, 1, 45},   {0.5f, 0, -1, 1}, {40, 5, 0, 40},
    };
    for (const ScrollCase& c : cases) {
        Camera camera(c.fov, 16.0f / 9.0f, 0.1f, 120.0f,
                      std::make_shared<Transform>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
        MouseScrolledEvent scroll(c.xOffset, c.yOffset);
        EventHub::publish(scroll);
        EXPECT_EQ(camera.fov, c.result) << "fov " << c.fov << ", offsets " << c.xOffset << " " << c.yOffset;
    }
}

struct TurnCase {
    const char* name;
    glm::vec3 angles;
    glm::vec2 cursorMove;
    float sensitivity;
    glm::vec3 turned;
};

// The default sensitivity 10 turns a sixth of a degree per pixel: the feel it had at 60
// frames a second when the turn scaled with the frame time.
TEST(Camera, MouseTurnsByPixelsAndKeepsPitchAndYawInRange)
{
    const TurnCase cases[] = {
        {"6 pixels right turn 1 degree right", {0, 270, 0}, {6, 0}, 10, {0, 269, 0}},
        {"6 pixels up raise the pitch 1 degree", {0, 270, 0}, {0, -6}, 10, {1, 270, 0}},
        {"sensitivity 12 turns 0.2 degree a pixel", {0, 90, 5}, {-10, 10}, 12, {-2, 92, 5}},
        {"sensitivity 0 holds still", {10, 90, 0}, {500, 500}, 0, {10, 90, 0}},
        {"yaw past 360 wraps", {0, 359, 0}, {-12, 0}, 10, {0, 1, 0}},
        {"yaw below 0 wraps", {0, 1, 0}, {12, 0}, 10, {0, 359, 0}},
        {"exactly 360 is 0", {0, 350, 0}, {-60, 0}, 10, {0, 0, 0}},
        {"several turns in one move", {0, 270, 0}, {-13000, 0}, 10, {0, 276.667f, 0}},
        {"several turns the other way", {0, 270, 0}, {1960 * 6, 0}, 10, {0, 110, 0}},
        {"pitch stops at 89", {80, 0, 0}, {0, -600}, 10, {89, 0, 0}},
        {"pitch stops at -89", {-80, 0, 0}, {0, 600}, 10, {-89, 0, 0}},
    };
    for (const TurnCase& c : cases) {
        const glm::vec3 turned = Camera::turnedByMouse(c.angles, c.cursorMove, c.sensitivity);
        EXPECT_TRUE(near(turned, c.turned, 1e-3f)) << c.name;
        EXPECT_TRUE(turned.y >= 0.0f && turned.y < 360.0f) << c.name;
    }
    // Just below zero, bringing the yaw back by a turn rounds it to exactly 360.
    EXPECT_LT(Camera::turnedByMouse({0, 0, 0}, {1e-4f, 0}, 10).y, 360.0f);
}

// Orientations as the path follower leaves them (any roll, pitch past the camera's
// limit) give angles that look the same way, within the camera's ranges.
TEST(Camera, AnglesLookingAlongAnOrientationKeepItsFront)
{
    const glm::vec3 orientations[] = {{0, 270, 0}, {-20, 45, 0}, {30, 200, 15}, {0, 0, 0}, {60, 359.5f, -40}};
    for (const glm::vec3& degrees : orientations) {
        const glm::quat q(glm::radians(degrees));
        const glm::vec3 angles = Camera::anglesLookingAlong(q);
        const glm::quat back(glm::radians(angles));
        EXPECT_TRUE(near(back * glm::vec3(0, 0, -1), q * glm::vec3(0, 0, -1), 1e-5f)) << degrees.y;
        EXPECT_TRUE(angles.y >= 0.0f && angles.y < 360.0f) << degrees.y;
        EXPECT_EQ(angles.z, 0.0f);
    }
    EXPECT_TRUE(near(Camera::anglesLookingAlong(glm::quat(glm::radians(glm::vec3(89.9f, 0, 0)))), {89, 0, 0}, 1e-4f));
}

} // namespace
