#include "core/BoundingBox.h"
#include "events/EventHub.h"
#include "events/MouseEvent.h"
#include "renderer/Camera.h"
#include "renderer/CameraFraming.h"
#include "renderer/RenderHub.h"
#include "scene/Transform.h"

#include "GlmAssertions.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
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

// The direction that a table case gives reaches the camera as its angles.
TEST(Camera, AnglesLookingAlongADirectionIgnoreItsLength)
{
    const glm::vec3 directions[] = {{0, 0, -1}, {3, 0, 0}, {1, 1, 1}, {-0.2f, -5, 0.1f}};
    for (const glm::vec3& direction : directions) {
        const glm::vec3 angles = Camera::anglesLookingAlong(direction);
        EXPECT_TRUE(near(frontOfAngles(angles), glm::normalize(direction), 1e-5f)) << direction.x;
    }
}

BoundingBox box(const glm::vec3& min, const glm::vec3& max)
{
    BoundingBox box;
    box.add(min);
    box.add(max);
    return box;
}

glm::mat4 viewProjection(const CameraFraming& framing, float fov, float aspectRatio)
{
    const glm::vec3 eye = framing.pose.position;
    const glm::quat orientation(glm::radians(framing.pose.rotation));
    const glm::mat4 view = glm::lookAt(eye, eye + orientation * glm::vec3(0, 0, -1), orientation * glm::vec3(0, 1, 0));
    return glm::perspective(glm::radians(fov), aspectRatio, framing.pose.clip.nearPlane, framing.pose.clip.farPlane) *
           view;
}

// Where `point` lands in normalised device coordinates.
glm::vec3 ndc(const glm::mat4& viewProjection, const glm::vec3& point)
{
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    return glm::vec3(clip) / clip.w;
}

struct FramingCase {
    const char* name;
    BoundingBox box;
    float fov;
    float aspectRatio;
    glm::vec3 lookDirection;
};

// The box's projection must fill the share asked for of the view on its tighter axis,
// centred there (by default its corners reach 1 / 1.1 of the way to both edges; a model
// viewer asks for 70 %), and every corner must lie between the clip planes.
TEST(CameraFraming, TheBoxProjectionFillsTheViewBetweenTheClipPlanes)
{
    const FramingCase cases[] = {
        {"cube at the origin, wide window", box({-1, -1, -1}, {1, 1, 1}), 45, 16.0f / 9.0f, {0, 0, -1}},
        {"tall window: the horizontal view is narrower", box({-1, -1, -1}, {1, 1, 1}), 45, 0.5f, {0, 0, -1}},
        {"wide flat model", box({-50, 0, -2}, {50, 3, 2}), 40, 16.0f / 9.0f, {1, -0.5f, 0}},
        {"model 116 units tall, off the origin", box({100, -4, 7}, {140, 112, 30}), 40, 16.0f / 9.0f, {-1, -1, -1}},
        {"straight down", box({-2, -1, -3}, {2, 1, 3}), 30, 1.0f, {0, -1, 0}},
        {"straight up", box({-2, -1, -3}, {2, 1, 3}), 30, 1.0f, {0, 2, 0}},
        {"no direction: along -Z", box({-2, -1, -3}, {2, 1, 3}), 30, 1.0f, {0, 0, 0}},
        {"flat square", box({-1, 0, -1}, {1, 0, 1}), 60, 1.5f, {0, 0, 1}},
        // A sphere would leave a tall tree a third of the height of a wide view.
        {"tall tree, seen level", box({-1, 0, -1}, {1, 12, 1}), 40, 16.0f / 9.0f, {0, 0, -1}},
        {"tall tree, seen from above", box({-1, 0, -1}, {1, 12, 1}), 40, 16.0f / 9.0f, {1, -0.6f, -1}},
        {"long train, seen from the side", box({-20, 0, -1}, {20, 3, 1}), 40, 16.0f / 9.0f, {0, 0, -1}},
    };
    for (const float fill : {defaultFramingFill, 0.7f})
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", filling " << fill);
        const CameraFraming framing = frameBox(c.box, c.fov, c.aspectRatio, c.lookDirection, fill);
        EXPECT_NEAR(framing.radius, c.box.radius(), 1e-4f);
        EXPECT_NEAR(glm::distance(framing.pose.position, framing.target), framing.distance, framing.distance * 1e-5f);
        EXPECT_EQ(framing.pose.rotation.z, 0.0f);
        // Moved across the view only: the box's centre stays at the framing distance.
        const glm::vec3 front = frontOfAngles(framing.pose.rotation);
        EXPECT_NEAR(glm::dot(c.box.center() - framing.pose.position, front), framing.distance, framing.distance * 1e-4f);

        const glm::mat4 toScreen = viewProjection(framing, c.fov, c.aspectRatio);
        EXPECT_TRUE(near(ndc(toScreen, framing.target) * glm::vec3(1, 1, 0), glm::vec3(0.0f), 1e-5f));
        glm::vec2 lowest(1e9f);
        glm::vec2 highest(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point((corner & 1) ? c.box.max.x : c.box.min.x, (corner & 2) ? c.box.max.y : c.box.min.y,
                                  (corner & 4) ? c.box.max.z : c.box.min.z);
            const glm::vec3 onScreen = ndc(toScreen, point);
            EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(onScreen), glm::vec3(1.0f)))) << "corner " << corner;
            lowest = glm::min(lowest, glm::vec2(onScreen));
            highest = glm::max(highest, glm::vec2(onScreen));
        }
        // On the tighter axis the projection spans the view less the margin, centred.
        const auto spans = [&](int axis) {
            return std::abs(highest[axis] - fill) < 1e-3f && std::abs(lowest[axis] + fill) < 1e-3f;
        };
        EXPECT_TRUE(spans(0) || spans(1)) << "x from " << lowest.x << " to " << highest.x << ", y from " << lowest.y
                                          << " to " << highest.y;
        EXPECT_LE(framing.pose.clip.farPlane / framing.pose.clip.nearPlane, 1000.0f);
    }
}

// The same model at a thousandth of its size is framed the same way, only nearer.
TEST(CameraFraming, EverythingScalesWithTheBox)
{
    const BoundingBox large = box({-20, 0, -15}, {25, 116, 10});
    const BoundingBox small = box(large.min / 1000.0f, large.max / 1000.0f);
    const glm::vec3 direction(-1, -0.4f, -2);
    const CameraFraming big = frameBox(large, 40, 16.0f / 9.0f, direction);
    const CameraFraming little = frameBox(small, 40, 16.0f / 9.0f, direction);
    EXPECT_TRUE(near(little.pose.rotation, big.pose.rotation, 1e-4f));
    EXPECT_TRUE(near(little.pose.position * 1000.0f, big.pose.position, 1e-3f * big.distance));
    EXPECT_NEAR(little.distance * 1000.0f, big.distance, 1e-4f * big.distance);
    EXPECT_NEAR(little.pose.clip.nearPlane * 1000.0f, big.pose.clip.nearPlane, 1e-4f * big.pose.clip.nearPlane);
    EXPECT_NEAR(little.pose.clip.farPlane * 1000.0f, big.pose.clip.farPlane, 1e-4f * big.pose.clip.farPlane);
}

bool isFinite(const CameraFraming& framing)
{
    const float values[] = {framing.target.x, framing.target.y, framing.target.z, framing.radius, framing.distance,
                            framing.pose.position.x, framing.pose.position.y, framing.pose.position.z,
                            framing.pose.rotation.x, framing.pose.rotation.y, framing.pose.clip.nearPlane,
                            framing.pose.clip.farPlane};
    return std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
}

// Nothing to frame, a single point, a box too large for floats and a field of view or
// aspect ratio out of range still give a pose a camera can take.
TEST(CameraFraming, BoxesWithoutASizeGiveAFinitePose)
{
    const float huge = std::numeric_limits<float>::max();
    const FramingCase cases[] = {
        {"empty", BoundingBox(), 45, 1.0f, {0, 0, -1}},
        {"point at the origin", box({0, 0, 0}, {0, 0, 0}), 45, 1.0f, {0, 0, -1}},
        {"point far out", box({1e6f, 0, 0}, {1e6f, 0, 0}), 45, 1.0f, {0, 0, -1}},
        {"as large as floats go", box({-huge, -huge, -huge}, {huge, huge, huge}), 45, 1.0f, {0, 0, -1}},
        {"no field of view, no aspect", box({-1, -1, -1}, {1, 1, 1}), 0, 0.0f, {0, 0, -1}},
        {"aspect of a 0 x 0 window", box({-1, -1, -1}, {1, 1, 1}), 45, std::nanf(""), {0, 0, -1}},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CameraFraming framing = frameBox(c.box, c.fov, c.aspectRatio, c.lookDirection);
        EXPECT_TRUE(isFinite(framing));
        EXPECT_GT(framing.radius, 0.0f);
        EXPECT_NE(framing.pose.position, framing.target);
        EXPECT_GT(framing.pose.clip.nearPlane, 0.0f);
        EXPECT_LT(framing.pose.clip.nearPlane, framing.pose.clip.farPlane);
    }
}

struct ClipCase {
    const char* name;
    float centreDepth;
    float radius;
};

// The planes keep a sphere wherever it lies: ahead, around the eye, behind it.
TEST(CameraFraming, ClipPlanesHoldTheSphereAndASaneRatio)
{
    const ClipCase cases[] = {
        {"far ahead", 300, 1},  {"just ahead", 1.05f, 1}, {"eye inside", 0.2f, 1},
        {"eye at the centre", 0, 1}, {"behind the eye", -5, 1}, {"tiny", 3e-4f, 1e-4f},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipPlanes clip = clipPlanesAround(c.centreDepth, c.radius);
        EXPECT_GT(clip.nearPlane, 0.0f);
        EXPECT_LE(clip.farPlane / clip.nearPlane, 1000.0f * (1 + 1e-6f));
        EXPECT_GT(clip.farPlane, c.centreDepth + c.radius);
        // Unless the eye almost touches the sphere, the ratio gives way to the sphere.
        if (c.centreDepth - c.radius > 0.01f * (c.centreDepth + c.radius)) {
            EXPECT_LT(clip.nearPlane, c.centreDepth - c.radius);
        }
    }
}

} // namespace
