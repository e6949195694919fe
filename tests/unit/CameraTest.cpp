#include "events/EventHub.h"
#include "events/MouseEvent.h"
#include "renderer/Camera.h"
#include "renderer/RenderHub.h"
#include "scene/Transform.h"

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

} // namespace
