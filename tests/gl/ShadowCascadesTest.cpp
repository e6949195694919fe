#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "frame/SceneRenderer.h"
#include "renderer/Camera.h"
#include "renderer/RenderHub.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "Picture.h"

#include <cmath>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr int size = 512;

std::shared_ptr<SceneObject> boxAt(glm::vec3 centre, glm::vec3 extent)
{
    auto object = std::make_shared<SceneObject>(centre, glm::vec3(0.0f), glm::vec3(1.0f));
    auto mesh = std::make_shared<Mesh>(createBox(extent.x, extent.y, extent.z));
    PhongParameters look;
    look.color = glm::vec3(0.8f);
    mesh->setMaterial(Material::phong(look));
    object->addMesh(mesh);
    return object;
}

// A ground far wider than the view, a small box at the camera's feet and a tower at the
// far end, under a sun at 45 degrees from +x: each shadow falls towards -x, as long as
// its caster is high.
class ShadowCascadesTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        scene.add("ground", boxAt({0.0f, -0.1f, 0.0f}, {200.0f, 0.2f, 200.0f}));
        scene.add("box", boxAt({0.0f, 0.4f, 0.0f}, glm::vec3(0.8f)));
        scene.add("tower", boxAt({0.0f, 6.0f, -60.0f}, {2.0f, 12.0f, 12.0f}));
        auto sun = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        sun->setDirectionalLight(DirectionalLight::along(glm::vec3(1.0f), {-1.0f, -1.0f, 0.0f}));
        scene.add("sun", sun);
        camera = std::make_shared<SceneObject>(glm::vec3(0.0f, 5.0f, 5.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        camera->setCamera(std::make_shared<Camera>(60.0f, 1.0f, 0.1f, 300.0f, camera->getTransform()));
        scene.add("camera", camera);
    }

    // Two frames from `eye` towards `target`: the shadow pass splits the view of the
    // frame before. Keeps the scene's first image and the frame's view.
    void renderFrom(glm::vec3 eye, glm::vec3 target)
    {
        camera->getTransform()->setPosition(eye);
        camera->getCamera()->lookAt(target);
        for (int frame = 0; frame < 2; ++frame) {
            renderer.renderShadows(scene, 0.0f);
            SmallViewport viewport(size, size);
            renderer.renderObjects(scene, 0.0f);
            image.assign(size * size * 4, 0.0f);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, image.data());
            PostProcessing::getSceneFrameBuffer()->unbind();
        }
        toClip = RenderHub::sharedUniformData->projection * RenderHub::sharedUniformData->view;
    }

    // The red channel of the pixel a point on the ground falls on.
    float brightnessAt(float x, float z) const
    {
        const glm::vec4 clip = toClip * glm::vec4(x, 0.0f, z, 1.0f);
        const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * static_cast<float>(size);
        const int column = static_cast<int>(pixel.x);
        const int row = static_cast<int>(pixel.y);
        EXPECT_TRUE(column >= 0 && column < size && row >= 0 && row < size) << x << ", " << z;
        if (column < 0 || column >= size || row < 0 || row >= size)
            return 0.0f;
        return image[static_cast<std::size_t>((row * size + column) * 4)];
    }

    bool shadowedAt(float x, float z, float lit) const { return brightnessAt(x, z) < 0.6f * lit; }

    // Where the box's shadow ends towards -x along z = 0.2, in world units: the point
    // where the shadow's share crosses one half, between samples.
    float shadowEdge(float lit) const
    {
        float previous = 1.0f - brightnessAt(-0.9f, 0.2f) / lit;
        for (int step = 1; step <= 80; ++step) {
            const float x = -0.9f - 0.01f * static_cast<float>(step);
            const float share = 1.0f - brightnessAt(x, 0.2f) / lit;
            if (previous >= 0.5f && share < 0.5f)
                return x + 0.01f * (0.5f - share) / (previous - share);
            previous = share;
        }
        return 0.0f;
    }

    Scene scene;
    std::shared_ptr<SceneObject> camera;
    SceneRenderer renderer;
    std::vector<float> image;
    glm::mat4 toClip{1.0f};
};

TEST_F(ShadowCascadesTest, TheBoxAtTheFeetAndTheFarTowerBothCastShadowsOfTheirOwnShape)
{
    renderFrom({0.0f, 5.0f, 5.0f}, {0.0f, 0.0f, -7.0f});
    ASSERT_TRUE(renderer.shadowsCascaded());
    const float nearLit = brightnessAt(-3.0f, 0.0f);
    ASSERT_GT(nearLit, 0.05f);
    // The box's: from its foot to 0.8 beyond it (its height), as wide as the box (0.8),
    // its edges softened over a texel or two of the nearest cascade (0.1 units each).
    EXPECT_TRUE(shadowedAt(-0.8f, 0.0f, nearLit));
    EXPECT_TRUE(shadowedAt(-0.9f, 0.15f, nearLit));
    EXPECT_TRUE(shadowedAt(-0.9f, -0.15f, nearLit));
    EXPECT_FALSE(shadowedAt(-1.5f, 0.0f, nearLit));
    EXPECT_FALSE(shadowedAt(-0.8f, 0.7f, nearLit));
    EXPECT_FALSE(shadowedAt(-0.8f, -0.7f, nearLit));
    // The tower's, 12 units long beyond its foot.
    const float farLit = brightnessAt(-20.0f, -58.0f);
    ASSERT_GT(farLit, 0.05f);
    EXPECT_TRUE(shadowedAt(-3.0f, -58.0f, farLit));
    EXPECT_TRUE(shadowedAt(-11.0f, -58.0f, farLit));
    EXPECT_FALSE(shadowedAt(-14.5f, -58.0f, farLit));
    EXPECT_FALSE(shadowedAt(-8.0f, -50.0f, farLit));
}

TEST_F(ShadowCascadesTest, AMovingCameraLeavesAStillShadowsEdgeOnItsTexels)
{
    renderFrom({0.0f, 5.0f, 5.0f}, {0.0f, 0.0f, -7.0f});
    const ShadowCascades::Cascade nearest = renderer.cascades().front();
    const float texel = 2.0f / nearest.volume.projection[0][0] / static_cast<float>(
                                   ShadowMapping::getDepthBuffer()->getDepthTexture()->getWidth() / 2);
    const float edge = shadowEdge(brightnessAt(-3.0f, 0.0f));
    ASSERT_LT(edge, -1.0f);
    const glm::vec3 moves[][2] = {{{0.37f, 5.05f, 4.79f}, {0.2f, 0.0f, -7.0f}},
                                  {{-0.61f, 4.9f, 5.33f}, {-0.7f, 0.3f, -6.5f}},
                                  {{1.13f, 5.2f, 4.2f}, {0.9f, 0.0f, -8.0f}}};
    for (const auto& move : moves) {
        renderFrom(move[0], move[1]);
        // A third of a texel: what is left is the picture's own sampling of the edge
        // from another place; a map whose origin followed the camera unsnapped moves
        // the edge by up to two thirds of one here.
        EXPECT_NEAR(shadowEdge(brightnessAt(-3.0f, 0.0f)), edge, texel / 3.0f) << move[0].x;
    }
}

} // namespace
