#include "core/BoundingBox.h"
#include "events/EventHub.h"
#include "events/MouseEvent.h"
#include "renderer/Camera.h"
#include "renderer/OrbitController.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "scene/SceneObject.h"
#include "scene/Transform.h"

#include "FakeInput.h"
#include "GlTest.h"
#include "GlmAssertions.h"
#include "LogCapture.h"

#include <GLFW/glfw3.h>

#include <memory>

using namespace ZarvoLight;

namespace {

// Cameras updated as a scene updates them: the object sends its transform, then the
// camera its matrices, which every pass reads back from the shared uniform data.
class OrbitCamera : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ShaderLibrary::use("DefaultShader");
    }

    static std::shared_ptr<SceneObject> cameraObject(const glm::vec3& position, const glm::vec3& rotation)
    {
        auto object = std::make_shared<SceneObject>(position, rotation, glm::vec3(1.0f));
        object->setCamera(std::make_shared<Camera>(40.0f, 16.0f / 9.0f, 0.1f, 120.0f, object->getTransform()));
        return object;
    }

    // Where `point` lands in normalised device coordinates this frame.
    static glm::vec3 onScreen(const glm::vec3& point)
    {
        const glm::vec4 clip = RenderHub::sharedUniformData->projection * RenderHub::sharedUniformData->view *
                               glm::vec4(point, 1.0f);
        return glm::vec3(clip) / clip.w;
    }

    // Every corner of the box inside the picture and between the clip planes; freshly
    // framed (`centred`), the box's projection also centred on at least one axis.
    static void expectFramed(const BoundingBox& box, bool centred = true)
    {
        glm::vec2 lowest(1e9f);
        glm::vec2 highest(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                  (corner & 4) ? box.max.z : box.min.z);
            const glm::vec3 onScreenPoint = onScreen(point);
            EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(onScreenPoint), glm::vec3(1.0f)))) << "corner " << corner;
            lowest = glm::min(lowest, glm::vec2(onScreenPoint));
            highest = glm::max(highest, glm::vec2(onScreenPoint));
        }
        const glm::vec2 middle = (lowest + highest) * 0.5f;
        if (centred) {
            EXPECT_LT(std::min(std::abs(middle.x), std::abs(middle.y)), 1e-3f);
        }
    }

    FakeInput input;
};

BoundingBox box(const glm::vec3& min, const glm::vec3& max)
{
    BoundingBox box;
    box.add(min);
    box.add(max);
    return box;
}

// A model 116 units tall beside the origin, far outside the demo's planes of 0.1 and 120.
const BoundingBox tallModel = box({40, 0, -20}, {80, 116, 10});

TEST_F(OrbitCamera, FramingABoxFitsItAndItsPlanes)
{
    const auto object = cameraObject({0, 0, 0}, {-10, 30, 0});
    Camera& camera = *object->getCamera();
    camera.frame(tallModel);
    object->update(0.0f);
    expectFramed(tallModel);
    EXPECT_GT(camera.getFarPlane(), 120.0f);
    // Framing keeps the way the camera looked.
    EXPECT_TRUE(near(object->getTransform()->getRotation(), {-10, 30, 0}, 1e-3f));
}

TEST_F(OrbitCamera, LookAtCentresThePoint)
{
    const auto object = cameraObject({3, 4, 5}, {0, 0, 0});
    Camera& camera = *object->getCamera();
    for (const glm::vec3& point : {glm::vec3(0, 0, 0), glm::vec3(10, 4, 5), glm::vec3(3, -20, 4), glm::vec3(-1, 9, 30)}) {
        camera.lookAt(point);
        object->update(0.0f);
        EXPECT_TRUE(near(onScreen(point) * glm::vec3(1, 1, 0), glm::vec3(0.0f), 1e-4f)) << point.x;
        EXPECT_EQ(object->getTransform()->getOrientation(),
                  glm::quat(glm::radians(object->getTransform()->getRotation())));
    }

    LogCapture log;
    const glm::quat before = object->getTransform()->getOrientation();
    camera.lookAt({3, 4, 5});
    EXPECT_EQ(object->getTransform()->getOrientation(), before);
    EXPECT_TRUE(log.contains("A camera cannot look at (3, 4, 5) from (3, 4, 5)"));
}

// The projection follows the ratio and planes it is given; a minimised window's ratio
// and planes the wrong way round keep the last good ones.
TEST_F(OrbitCamera, AspectRatioAndClipPlanesReachTheProjection)
{
    LogCapture log;
    const auto object = cameraObject({0, 0, 0}, {0, 0, 0});
    Camera& camera = *object->getCamera();
    camera.setAspectRatio(2.0f);
    camera.setClipPlanes(1.0f, 50.0f);
    camera.setAspectRatio(0.0f / 0.0f);
    camera.setAspectRatio(0.0f);
    camera.setClipPlanes(5.0f, 1.0f);
    object->update(0.0f);
    const glm::mat4& projection = RenderHub::sharedUniformData->projection;
    EXPECT_NEAR(projection[1][1] / projection[0][0], 2.0f, 1e-5f);
    EXPECT_NEAR(onScreen({0, 0, -1}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(onScreen({0, 0, -50}).z, 1.0f, 1e-5f);
    EXPECT_EQ(camera.getAspectRatio(), 2.0f);
    EXPECT_TRUE(log.contains("Invalid camera clip planes: near 5, far 1; they need 0 < near < far"));
}

// With an orbit controller the camera frames and orbits; W and the wheel's zoom do
// nothing, the wheel dollies. Detached, the fly controls come back.
TEST_F(OrbitCamera, AnAttachedOrbitControllerDrivesTheCamera)
{
    const auto object = cameraObject({0, 0, 10}, {0, 0, 0});
    Camera& camera = *object->getCamera();
    const auto orbit = std::make_shared<OrbitController>();
    camera.setController(orbit);
    camera.frame(tallModel);
    input.keys = {GLFW_KEY_W};
    object->update(1.0f);
    expectFramed(tallModel);
    EXPECT_TRUE(near(object->getTransform()->position, OrbitController::eyeFor(orbit->target, orbit->angles, orbit->distance), 1e-3f));

    // A left drag of 90 pixels turns half a right angle round the model, the button
    // coming down after an update without it.
    const struct {
        float x;
        bool held;
    } updates[] = {{0, false}, {0, true}, {90, true}, {90, false}};
    for (const auto& update : updates) {
        input.x = update.x;
        input.leftButton = update.held;
        object->update(1.0f);
    }
    EXPECT_NEAR(orbit->angles.y, 330.0f, 1e-3f);
    // Turned round the target, which centred the box for the first view only.
    expectFramed(tallModel, false);

    const float distance = orbit->distance;
    MouseScrolledEvent wheel(0, 1);
    EventHub::publish(wheel);
    object->update(1.0f);
    EXPECT_EQ(camera.fov, 40.0f);
    EXPECT_NEAR(glm::distance(object->getTransform()->position, orbit->target), distance / 1.1f, 1e-3f);

    camera.setController(nullptr);
    const glm::vec3 eye = object->getTransform()->position;
    object->update(1.0f);
    EXPECT_NEAR(glm::distance(object->getTransform()->position, eye), 8.0f, 1e-3f);
    EventHub::publish(wheel);
    EXPECT_EQ(camera.fov, 39.0f);
}

} // namespace
