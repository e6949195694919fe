/*
 * Checks the view and projection matrices a stage renders with when it looks through a model's own
 * camera. The helpers work out glTF's matrices by hand, and the test hangs matching cameras on one
 * scene graph node and shows the model. A camera is chosen first and a frame rendered next,
 * because the matrices are read back from the uniform data that all rendering shares. The test
 * ends by returning to the orbit camera.
 */
#include "core/App.h"
#include "frame/ModelStage.h"
#include "renderer/Camera.h"
#include "renderer/RenderHub.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include "GlTest.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

using namespace ZarvoLight;

namespace {

// The projections glTF defines for its cameras (column-major, as glm holds them), for an
// aspect ratio `a`.
glm::mat4 gltfPerspective(float yfov, float a, float n, float f)
{
    glm::mat4 p(0.0f);
    p[0][0] = 1.0f / (a * std::tan(0.5f * yfov));
    p[1][1] = 1.0f / std::tan(0.5f * yfov);
    // Clip w becomes the distance in front of the camera, which the perspective divide needs.
    p[2][3] = -1.0f;
    // With an infinite far plane the quotient would be infinity over infinity, NaN, so this and
    // the next line take the limits: n = 0.25 gives -1 and -0.5.
    p[2][2] = std::isinf(f) ? -1.0f : (f + n) / (n - f);
    p[3][2] = std::isinf(f) ? -2.0f * n : 2.0f * f * n / (n - f);
    return p;
}

// r and t are half extents: x = r lands on 1 and x = -r on -1. Depth -n maps to -1 and -f to 1.
glm::mat4 gltfOrthographic(float r, float t, float n, float f)
{
    glm::mat4 p(1.0f);
    p[0][0] = 1.0f / r;
    p[1][1] = 1.0f / t;
    p[2][2] = 2.0f / (n - f);
    p[3][2] = (f + n) / (n - f);
    return p;
}

::testing::AssertionResult near(const glm::mat4& actual, const glm::mat4& expected, float tolerance)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(actual[c][r] - expected[c][r]) > tolerance)
                return ::testing::AssertionFailure() << "element [" << c << "][" << r << "] is " << actual[c][r]
                                                     << ", not " << expected[c][r];
    return ::testing::AssertionSuccess();
}

ModelCamera perspective(float yfov, float znear, float zfar)
{
    ModelCamera camera;
    camera.yfov = yfov;
    camera.znear = znear;
    camera.zfar = zfar;
    return camera;
}

ModelCamera orthographic(float xmag, float ymag, float znear, float zfar)
{
    ModelCamera camera;
    camera.orthographic = true;
    camera.xmag = xmag;
    camera.ymag = ymag;
    camera.znear = znear;
    camera.zfar = zfar;
    return camera;
}

class ModelCamerasTest : public GlTest {
protected:
    float aspect() const
    {
        const Window& window = App::get().getWindow();
        return static_cast<float>(window.getWidth()) / static_cast<float>(window.getHeight());
    }
};

// Each camera stands at a node that a parent moves and turns (with a roll) and that
// scales itself: the view is the inverse of the node's world matrix without its scale,
// and the projection is glTF's, in the window's shape.
TEST_F(ModelCamerasTest, TheStageLooksThroughAFilesCameraAsGltfDefinesIt)
{
    ModelStage stage;
    // The orthographic case has xmag 2a for ymag 2, so its box already has the window's shape.
    const float a = aspect();
    const struct {
        const char* name;
        ModelCamera camera;
        glm::mat4 projection;
    } cases[] = {
        {"perspective", perspective(0.7f, 0.5f, 40.0f), gltfPerspective(0.7f, a, 0.5f, 40.0f)},
        {"perspective without a far plane", perspective(1.1f, 0.25f, INFINITY),
         gltfPerspective(1.1f, a, 0.25f, INFINITY)},
        {"orthographic", orthographic(2.0f * a, 2.0f, 0.5f, 30.0f), gltfOrthographic(2.0f * a, 2.0f, 0.5f, 30.0f)},
    };
    const glm::mat4 parent = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 6.0f)),
                                         glm::radians(30.0f), glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f)));
    const glm::mat4 local = glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(15.0f), glm::vec3(0.0f, 0.0f, 1.0f)),
                                       glm::vec3(2.0f, 0.5f, 3.0f));
    // The scale is rightmost in the local matrix, so omitting it keeps the camera's place and
    // directions. Left in, its inverse would stretch the view by 1/2, 2 and 1/3.
    const glm::mat4 unscaled = parent * glm::rotate(glm::mat4(1.0f), glm::radians(15.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    auto model = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    auto graph = std::make_shared<SceneGraph>();
    graph->addNode("parent", SceneGraph::noParent, parent);
    // Parent 0 is the node added just above.
    const std::size_t node = graph->addNode("camera", 0, local);
    for (const auto& test : cases) {
        // A copy, since the table is const and the node index is known only now.
        ModelCamera camera = test.camera;
        camera.node = node;
        graph->addCamera(camera);
    }
    model->setSceneGraph(graph);
    // The model has no meshes, so its bounds are given by hand.
    BoundingBox bounds;
    bounds.add(glm::vec3(-1.0f));
    bounds.add(glm::vec3(1.0f));
    stage.show(model, bounds);
    ASSERT_EQ(stage.cameraCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(stage.lookThrough(i));
        stage.render(0.0f);
        EXPECT_TRUE(near(RenderHub::sharedUniformData->projection, cases[i].projection, 1e-5f));
        EXPECT_TRUE(near(RenderHub::sharedUniformData->view, glm::inverse(unscaled), 1e-4f));
    }
    // One past the last index is refused.
    EXPECT_FALSE(stage.lookThrough(3));
    // Back to the orbit, in perspective again.
    ASSERT_TRUE(stage.lookThrough(std::nullopt));
    stage.render(0.0f);
    EXPECT_EQ(stage.getCamera()->getCamera()->getController(), stage.getOrbit());
    // The last camera looked through was orthographic, so this catches a projection mode left
    // behind.
    EXPECT_FALSE(stage.getCamera()->getCamera()->isOrthographic());
}

} // namespace
