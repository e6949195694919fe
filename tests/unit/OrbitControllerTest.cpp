#include "core/BoundingBox.h"
#include "events/EventHub.h"
#include "events/Input.h"
#include "events/MouseEvent.h"
#include "renderer/Camera.h"
#include "renderer/OrbitController.h"
#include "scene/Transform.h"

#include "GlmAssertions.h"
#include "LogCapture.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <utility>

using namespace ZarvoLight;

namespace {

struct EyeCase {
    const char* name;
    glm::vec3 target;
    glm::vec3 angles;
    float distance;
    glm::vec3 eye;
};

TEST(OrbitController, EyeStandsBackFromTheTargetAgainstTheView)
{
    const EyeCase cases[] = {
        {"yaw 0 looks along -Z", {1, 2, 3}, {0, 0, 0}, 5, {1, 2, 8}},
        {"yaw 90 looks along -X", {1, 2, 3}, {0, 90, 0}, 5, {6, 2, 3}},
        {"yaw 180 looks along +Z", {0, 0, 0}, {0, 180, 0}, 2, {0, 0, -2}},
        {"looking down 30 degrees from above", {0, 0, 0}, {-30, 0, 0}, 4, {0, 2, 3.4641016f}},
        {"looking up from below, yaw 270", {0, 1, 0}, {45, 270, 0}, 2, {-1.4142135f, -0.4142135f, 0}},
    };
    for (const EyeCase& c : cases)
        EXPECT_TRUE(near(OrbitController::eyeFor(c.target, c.angles, c.distance), c.eye, 1e-5f)) << c.name;
}

struct PanCase {
    const char* name;
    glm::vec3 angles;
    glm::vec2 cursorMove;
    glm::vec3 target;
};

// The scene follows the cursor: the target moves the other way in the view plane, 0.1 unit
// per pixel here, from (1, 1, 1).
TEST(OrbitController, PanMovesTheTargetInTheViewPlane)
{
    const PanCase cases[] = {
        {"right moves the target left", {0, 0, 0}, {10, 0}, {0, 1, 1}},
        {"down moves the target up", {0, 0, 0}, {0, 10}, {1, 2, 1}},
        {"right, looking along -X", {0, 90, 0}, {10, 0}, {1, 1, 2}},
        {"down, looking down 90 less a degree: up is nearly -Z", {-89, 0, 0}, {0, 10}, {1, 1.0174524f, 0.0001523f}},
        {"no move", {20, 45, 0}, {0, 0}, {1, 1, 1}},
    };
    for (const PanCase& c : cases) {
        const glm::vec3 target = OrbitController::panned({1, 1, 1}, c.angles, c.cursorMove, 0.1f);
        EXPECT_TRUE(near(target, c.target, 1e-5f)) << c.name;
    }
}

struct DollyCase {
    const char* name;
    float distance;
    float steps;
    float distanceAfter;
};

// Radius 5: the distance stays within [0.05, 500].
TEST(OrbitController, WheelDolliesByAFactorPerStepWithinTheFramedSize)
{
    const DollyCase cases[] = {
        {"a step in", 10, 1, 10 / 1.1f},     {"two steps out", 10, -2, 12.1f},  {"no step", 10, 0, 10},
        {"far in stops", 10, 100, 0.05f},    {"far out stops", 10, -100, 500},  {"half a step in", 10, 0.5f, 9.534626f},
    };
    for (const DollyCase& c : cases)
        EXPECT_NEAR(OrbitController::dollied(c.distance, c.steps, 1.1f, 5), c.distanceAfter, 1e-4f) << c.name;
}

// Buttons, cursor and the GUI's hold on the mouse, as a test sets them.
class Mouse : public Input {
public:
    Mouse() : real(instance) { instance = this; setGuiCaptureQuery(&gui); }
    ~Mouse()
    {
        instance = real;
        setGuiCaptureQuery(nullptr);
        guiHasMouse = false;
    }
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    std::set<int> buttons;
    glm::vec2 cursor{0.0f};
    static bool guiHasMouse;

protected:
    bool isKeyPressedImpl(int) override { return false; }
    bool isMouseButtonPressedImpl(int button) override { return buttons.count(button) > 0; }
    std::pair<float, float> getMousePositionImpl() override { return {cursor.x, cursor.y}; }
    float getMouseXImpl() override { return cursor.x; }
    float getMouseYImpl() override { return cursor.y; }

private:
    static GuiCapture gui() { return {guiHasMouse, false}; }

    Input* real;
};

bool Mouse::guiHasMouse = false;

BoundingBox box(const glm::vec3& min, const glm::vec3& max)
{
    BoundingBox box;
    box.add(min);
    box.add(max);
    return box;
}

constexpr float fov = 40.0f;
constexpr float aspectRatio = 16.0f / 9.0f;

// One update per cursor position, `button` held from the second to the last.
CameraPose drag(OrbitController& orbit, Mouse& mouse, int button, glm::vec2 move)
{
    mouse.buttons.clear();
    mouse.cursor = {500, 500};
    orbit.update(fov, aspectRatio);
    mouse.buttons = {button};
    orbit.update(fov, aspectRatio);
    mouse.cursor += move;
    const CameraPose pose = orbit.update(fov, aspectRatio);
    mouse.buttons.clear();
    orbit.update(fov, aspectRatio);
    return pose;
}

// A controller given a box takes the framing of the camera's framing.
TEST(OrbitController, FramesTheBoxItIsGivenAtTheNextUpdate)
{
    Mouse mouse;
    OrbitController orbit;
    const BoundingBox model = box({-3, 0, -2}, {3, 116, 2});
    orbit.frame(model);
    const CameraPose pose = orbit.update(fov, aspectRatio);
    const CameraFraming framing = frameBox(model, fov, aspectRatio, frontOfAngles({-20, 0, 0}));
    EXPECT_TRUE(near(orbit.target, framing.target, 1e-4f));
    EXPECT_NEAR(orbit.distance, framing.distance, 1e-3f);
    EXPECT_TRUE(near(pose.position, framing.pose.position, 1e-3f));
    EXPECT_TRUE(near(pose.rotation, framing.pose.rotation, 1e-4f));
    EXPECT_NEAR(pose.clip.nearPlane, framing.pose.clip.nearPlane, 1e-4f);
    EXPECT_NEAR(pose.clip.farPlane, framing.pose.clip.farPlane, 1e-3f);
}

struct OrbitCase {
    const char* name;
    float theta, phi, radius;
    glm::vec3 eye;
};

// theta the azimuth about +Y from +Z, phi the polar angle from +Y, about (1, 2, 3).
TEST(OrbitController, AnOrbitsEyeIsTheTargetPlusTheRadiusAlongThetaAndPhi)
{
    const OrbitCase cases[] = {
        {"theta 0 on the horizon: +Z", 0, 90, 5, {1, 2, 8}},
        {"theta 90 on the horizon: +X", 90, 90, 5, {6, 2, 3}},
        {"theta 180: -Z", 180, 90, 2, {1, 2, 1}},
        {"theta -90: -X", -90, 90, 2, {-1, 2, 3}},
        {"phi 60, theta 30", 30, 60, 4, {1 + 4 * 0.8660254f * 0.5f, 2 + 4 * 0.5f, 3 + 4 * 0.8660254f * 0.8660254f}},
        {"below the horizon, phi 135, theta 45", 45, 135, 2, {2, 2 - 1.4142135f, 4}},
    };
    for (const OrbitCase& c : cases)
        EXPECT_TRUE(near(OrbitController::orbitEye({1, 2, 3}, c.theta, c.phi, c.radius), c.eye, 1e-5f)) << c.name;
}

// Placed exactly, the camera stands where it was asked and looks at the point asked,
// whatever the box; the box still sets the clip planes, which hold it.
TEST(OrbitController, APlacedCameraStandsAndLooksWhereItWasAsked)
{
    Mouse mouse;
    const BoundingBox model = box({-1, -1, -1}, {1, 1, 1});
    const struct {
        const char* name;
        std::optional<glm::vec3> eye;
        glm::vec3 lookedAt;
    } cases[] = {
        {"in front, off centre", glm::vec3(0.5f, 1, 6), {0, 0.25f, 0}},
        {"an orbit's eye", OrbitController::orbitEye({0, 0, 0}, 30, 60, 4), {0, 0, 0}},
        {"from below, far", glm::vec3(-20, -30, 10), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitController orbit;
        orbit.place(c.eye, c.lookedAt, model);
        const CameraPose pose = orbit.update(fov, aspectRatio);
        EXPECT_TRUE(near(pose.position, *c.eye, 1e-4f));
        EXPECT_TRUE(near(frontOfAngles(pose.rotation), glm::normalize(c.lookedAt - *c.eye), 1e-5f));
        const float depth = glm::dot(-pose.position, frontOfAngles(pose.rotation));
        EXPECT_LT(pose.clip.nearPlane, depth - std::sqrt(3.0f));
        EXPECT_GT(pose.clip.farPlane, depth + std::sqrt(3.0f));
    }
    // Without an eye it looks at the point from the framing's distance, and F frames again.
    OrbitController orbit;
    orbit.place(std::nullopt, {0.5f, 0, 0}, model);
    orbit.update(fov, aspectRatio);
    EXPECT_TRUE(near(orbit.target, {0.5f, 0, 0}, 1e-6f));
    EXPECT_NEAR(orbit.distance, frameBox(model, fov, aspectRatio, frontOfAngles(orbit.angles)).distance, 1e-4f);
    orbit.frame(model);
    orbit.update(fov, aspectRatio);
    EXPECT_TRUE(near(orbit.target, frameBox(model, fov, aspectRatio, frontOfAngles(orbit.angles)).target, 1e-4f));
}

struct DragCase {
    const char* name;
    int button;
    glm::vec2 move;
    glm::vec3 angles;
    // Of the target from where the framing put it, in distances.
    glm::vec3 targetMove;
};

// From yaw 0, pitch -20 about a tall box, at orbit sensitivity 20 (a third of a degree per
// pixel) and pan speed 0.00067 of the distance per pixel. Orbiting keeps the target and the
// distance; panning keeps the angles and the distance and moves eye and target together.
TEST(OrbitController, DragsOrbitAndPanAndTheViewKeepsTheTargetInItsCentre)
{
    Mouse mouse;
    const DragCase cases[] = {
        {"left right 60 px: yaw 20 degrees right", GLFW_MOUSE_BUTTON_LEFT, {60, 0}, {-20, 340, 0}, {0, 0, 0}},
        {"left up 30 px: the pitch rises 10 degrees", GLFW_MOUSE_BUTTON_LEFT, {0, -30}, {-10, 0, 0}, {0, 0, 0}},
        {"left down far: the pitch stops short of the pole", GLFW_MOUSE_BUTTON_LEFT, {0, 5000}, {-89, 0, 0}, {0, 0, 0}},
        {"left up far: short of the other pole", GLFW_MOUSE_BUTTON_LEFT, {0, -5000}, {89, 0, 0}, {0, 0, 0}},
        {"right pans", GLFW_MOUSE_BUTTON_RIGHT, {100, 0}, {-20, 0, 0}, {-0.067f, 0, 0}},
        {"middle pans", GLFW_MOUSE_BUTTON_MIDDLE, {-100, 0}, {-20, 0, 0}, {0.067f, 0, 0}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitController orbit;
        orbit.frame(box({-1, 0, -1}, {1, 116, 1}));
        orbit.update(fov, aspectRatio);
        const float distance = orbit.distance;
        const glm::vec3 framed = orbit.target;
        const CameraPose pose = drag(orbit, mouse, c.button, c.move);
        EXPECT_TRUE(near(orbit.angles, c.angles, 1e-3f));
        EXPECT_TRUE(near(orbit.target, framed + c.targetMove * distance, 1e-3f));
        EXPECT_EQ(orbit.distance, distance);
        EXPECT_TRUE(near(pose.rotation, orbit.angles, 1e-6f));
        EXPECT_NEAR(glm::distance(pose.position, orbit.target), distance, 1e-3f);
        EXPECT_TRUE(near(glm::normalize(orbit.target - pose.position), frontOfAngles(pose.rotation), 1e-5f));
    }
}

// A model 116 units tall and the same at a thousandth: the same drags and wheel steps
// take the camera to the same view, scaled.
TEST(OrbitController, FeelsTheSameAtAnyModelSize)
{
    Mouse mouse;
    OrbitController large;
    OrbitController small;
    large.frame(box({-10, 0, -5}, {10, 116, 5}));
    small.frame(box(glm::vec3(-10, 0, -5) / 1000.0f, glm::vec3(10, 116, 5) / 1000.0f));
    CameraPose poses[2];
    OrbitController* controllers[] = {&large, &small};
    for (int i = 0; i < 2; ++i) {
        OrbitController& orbit = *controllers[i];
        drag(orbit, mouse, GLFW_MOUSE_BUTTON_RIGHT, {37, -12});
        drag(orbit, mouse, GLFW_MOUSE_BUTTON_LEFT, {-80, 25});
        orbit.dolly(3);
        orbit.dolly(-1.5f);
        poses[i] = drag(orbit, mouse, GLFW_MOUSE_BUTTON_MIDDLE, {5, 9});
    }
    EXPECT_TRUE(near(poses[1].position * 1000.0f, poses[0].position, 1e-3f));
    EXPECT_TRUE(near(poses[1].rotation, poses[0].rotation, 1e-4f));
    EXPECT_NEAR(poses[1].clip.nearPlane * 1000.0f, poses[0].clip.nearPlane, 1e-3f);
    EXPECT_NEAR(poses[1].clip.farPlane * 1000.0f, poses[0].clip.farPlane, 1e-3f);
}

// Dollied in as far as it goes, or panned far off, the clip planes still hold what is
// left of the model and keep their ratio.
TEST(OrbitController, ClipPlanesFollowTheDistance)
{
    Mouse mouse;
    OrbitController orbit;
    orbit.frame(box({-1, -1, -1}, {1, 1, 1}));
    const float framedFar = orbit.update(fov, aspectRatio).clip.farPlane;
    orbit.dolly(1000);
    const CameraPose close = orbit.update(fov, aspectRatio);
    EXPECT_LT(close.clip.farPlane, framedFar);
    EXPECT_GT(close.clip.farPlane, orbit.distance + std::sqrt(3.0f));
    EXPECT_LT(close.clip.nearPlane, orbit.distance);
    EXPECT_LE(close.clip.farPlane / close.clip.nearPlane, 1000.0f * (1 + 1e-6f));
}

// A scene round the framed model (a floor, a wall) stays within the clip planes when
// it is named, however the model was framed.
TEST(OrbitController, ClipPlanesHoldWhatIsAlsoInView)
{
    Mouse mouse;
    OrbitController orbit;
    orbit.frame(box({-0.5f, 0, -0.5f}, {0.5f, 3, 0.5f}));
    orbit.alsoInView = box({-20, -0.1f, -6}, {20, 8, 6});
    const CameraPose pose = orbit.update(fov, aspectRatio);
    const glm::vec3 front = frontOfAngles(pose.rotation);
    for (int corner = 0; corner < 8; ++corner)
        EXPECT_LT(glm::dot(orbit.alsoInView.corner(corner) - pose.position, front), pose.clip.farPlane) << corner;
    EXPECT_LE(pose.clip.farPlane / pose.clip.nearPlane, 1000.0f * (1 + 1e-6f));
}

// The GUI's hold on the mouse, as ImGui reports it: no drag starts and the wheel does
// nothing while it holds; a drag that began over the GUI stays the GUI's when the cursor
// reaches the scene and ImGui lets go, until its button is released.
TEST(OrbitController, LeavesTheMouseToTheGuiWhileItHasIt)
{
    LogCapture log; // starts the engine log the hub writes to
    Mouse mouse;
    auto orbit = std::make_shared<OrbitController>();
    Camera camera(40, aspectRatio, 0.1f, 100, std::make_shared<Transform>(glm::vec3(0), glm::vec3(0), glm::vec3(1)));
    camera.setController(orbit);
    orbit->update(fov, aspectRatio);
    const glm::vec3 angles = orbit->angles;
    const float distance = orbit->distance;

    Mouse::guiHasMouse = true;
    EXPECT_TRUE(near(drag(*orbit, mouse, GLFW_MOUSE_BUTTON_LEFT, {60, 0}).rotation, angles, 1e-6f));
    MouseScrolledEvent wheel(0, 2);
    EventHub::publish(wheel);
    EXPECT_EQ(orbit->distance, distance);

    // Pressed over the GUI, then over the scene with the GUI letting go.
    mouse.buttons = {GLFW_MOUSE_BUTTON_LEFT};
    orbit->update(fov, aspectRatio);
    Mouse::guiHasMouse = false;
    for (float x : {100.0f, 200.0f, 300.0f}) {
        mouse.cursor.x = x;
        orbit->update(fov, aspectRatio);
    }
    EXPECT_TRUE(near(orbit->angles, angles, 1e-6f));

    // Released and pressed again over the scene: now it turns, and the wheel dollies
    // without touching the field of view.
    EXPECT_FALSE(near(drag(*orbit, mouse, GLFW_MOUSE_BUTTON_LEFT, {60, 0}).rotation, angles, 1e-6f));
    EventHub::publish(wheel);
    EXPECT_NEAR(orbit->distance, distance / 1.21f, 1e-4f * distance);
    EXPECT_EQ(camera.fov, 40.0f);
}

} // namespace
