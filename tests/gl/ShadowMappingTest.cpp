#include "core/App.h"
#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneObject.h"

#include "GlTest.h"
#include "Picture.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace ZarvoLight;

namespace {

using ShadowMappingTest = GlTest;

TEST_F(ShadowMappingTest, LightProjectionIsTheFixedOrthographicBox)
{
    const glm::mat4 projection = ShadowMapping::lightProjection();
    glm::mat4 expected(0.0f);
    expected[0][0] = 0.025f;
    expected[1][1] = 0.025f;
    expected[2][2] = -0.04008016f;
    expected[3][2] = -1.0040079f;
    expected[3][3] = 1.0f;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_FLOAT_EQ(projection[column][row], expected[column][row]) << column << row;
}

TEST_F(ShadowMappingTest, DepthPassRestoresViewportCullingAndFrameBuffer)
{
    glViewport(3, 4, 50, 60);
    ShadowMapping::renderDepthMap(0.0f, glm::vec3(0.0f, 30.0f, 5.0f), {});

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Window& window = App::get().getWindow();
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], window.getWidth());
    EXPECT_EQ(viewport[3], window.getHeight());
    GLint value = -1;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
}

std::shared_ptr<SceneObject> makeBox(glm::vec3 position, glm::vec3 size)
{
    auto object = std::make_shared<SceneObject>(position, glm::vec3(0.0f), glm::vec3(1.0f));
    auto mesh = std::make_shared<Mesh>(createBox(size.x, size.y, size.z));
    // No specular term, so that every lit point of the floor has the same colour.
    mesh->setMaterial(std::make_shared<Material>(glm::vec3(0.2f, 0.8f, 0.0f), 32.0f, glm::vec3(1.0f)));
    object->addMesh(mesh);
    return object;
}

float depthTexel(int x, int y)
{
    float depth = 0.0f;
    glGetTextureSubImage(ShadowMapping::getDepthBuffer()->getDepthTexture()->getId(), 0, x, y, 0, 1,
                         1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, sizeof(depth), &depth);
    return depth;
}

TEST_F(ShadowMappingTest, ClosedBodiesWriteTheirFarSides)
{
    // The light looks down -Z at a 4-unit cube around the origin: its near side is 28
    // units away, its far side 32.
    const SceneRegistry scene = {{"box", makeBox(glm::vec3(0.0f), glm::vec3(4.0f))}};
    ShadowMapping::renderDepthMap(0.0f, glm::vec3(0.0f, 0.0f, 30.0f), scene);

    EXPECT_NEAR(depthTexel(512, 512), (32.0f - 0.1f) / 49.9f, 1e-4f);
    EXPECT_FLOAT_EQ(depthTexel(0, 0), 1.0f);
}

// A 64 x 64 picture looking straight down on a 120 x 120 floor (top at y = 0) from
// above; the image's top is -Z. A slab floats at y = 10 between the sun and the floor.
class ShadowSceneTest : public GlTest {
protected:
    static constexpr int size = 64;
    static constexpr float halfView = 55.0f;
    const glm::vec3 sunPosition{0.0f, 20.0f, 20.0f};

    void SetUp() override
    {
        GlTest::SetUp();
        scene = {{"floor", makeBox(glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(120.0f, 1.0f, 120.0f))},
                 {"slab", makeBox(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(8.0f, 2.0f, 8.0f))}};
    }

    void render()
    {
        ShadowMapping::renderDepthMap(0.0f, sunPosition, scene);
        auto target = PostProcessing::getSceneFrameBuffer();
        SmallViewport viewport(size, size);
        target->bind();
        ShaderLibrary::use("DefaultShader");
        ShadowMapping::bindShadowMap();
        const auto shader = ShaderLibrary::activeShader();
        const glm::vec3 eye(0.0f, 50.0f, 0.0f);
        shader->setMat4("u_ViewMatrix", glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f)));
        shader->setMat4("u_ProjectionMatrix",
                        glm::ortho(-halfView, halfView, -halfView, halfView, 1.0f, 100.0f));
        shader->setVec3("u_CameraPos", eye);
        shader->setVec3("controls.bloomThreshold", PostProcessing::bloomThreshold);
        shader->setVec3("dirL.color", glm::vec3(1.0f));
        shader->setVec3("dirL.direction", glm::normalize(-sunPosition));
        shader->setVec3("dirL.position", sunPosition);
        shader->setInt("NR_POINT_LIGHTS", 0);
        shader->setInt("NR_SPOT_LIGHTS", 0);
        // Keeps the cube sampler off the material textures' unit 0.
        shader->setInt("u_Skybox", 5);
        for (const auto& entry : scene)
            entry.second->update(0.0f);
    }

    // The floor's colour at world (x, 0, z).
    static float floorRed(float x, float z)
    {
        const int px = static_cast<int>((x + halfView) / (2 * halfView) * size);
        const int py = static_cast<int>((halfView - z) / (2 * halfView) * size);
        return readPixel(px, py).r;
    }

    SceneRegistry scene;
};

TEST_F(ShadowSceneTest, SlabShadowsTheFloorAndNothingOutsideTheMapIsShadowed)
{
    render();
    // The sun shines along (0, -1, -1): the slab's shadow covers x in [-4, 4] and z in
    // [-15, -5] on the floor.
    const float shadowed = floorRed(0.0f, -10.0f);
    const float lit = floorRed(-25.0f, 20.0f);
    // Further than 40 units from the light's axis: outside the shadow map.
    const float outside = floorRed(50.0f, 20.0f);
    EXPECT_LT(shadowed, 0.6f * lit);
    EXPECT_GT(lit, 0.2f);
    EXPECT_FLOAT_EQ(outside, lit);

    expectMatchesGolden(readImage(size, size), "shadow_scene");
    PostProcessing::getSceneFrameBuffer()->unbind();
}

TEST_F(ShadowSceneTest, DebugViewShowsTheSlabNearerThanTheFloor)
{
    ShadowMapping::renderDepthMap(0.0f, sunPosition, scene);
    auto target = PostProcessing::getSceneFrameBuffer();
    SmallViewport viewport(size, size);
    target->bind();
    ShadowMapping::renderDebugQuad();
    // The slab's centre is 7 units above the light's axis: 0.59 up the map.
    const float slab = readPixel(size / 2, 38).r;
    const float floor = readPixel(4, 38).r;
    EXPECT_LT(slab, floor);
    expectMatchesGolden(readImage(size, size), "shadow_debug_view");
    target->unbind();
}

} // namespace
