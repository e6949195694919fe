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

#include <cmath>
#include <cstdlib>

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

// The Sunlight sliders reach every position in a 40-unit cube, also straight above or
// below the origin and the origin itself, where a look-at with the world's up has no side.
TEST_F(ShadowMappingTest, LightViewIsDefinedWhereverTheSunStands)
{
    const glm::vec3 positions[] = {{0.0f, 20.0f, 0.0f}, {0.0f, -20.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                                   {1e-4f, 20.0f, 0.0f}, {-20.0f, 4.0f, 6.0f}};
    for (const glm::vec3& position : positions) {
        const glm::mat4 view = ShadowMapping::lightView(position);
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                ASSERT_TRUE(std::isfinite(view[column][row])) << position.x << ", " << position.y << ", " << position.z;
        // The origin lies ahead of the light, on its axis.
        const glm::vec4 origin = view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(origin.x, 0.0f, 1e-4f);
        EXPECT_NEAR(origin.y, 0.0f, 1e-4f);
        EXPECT_LE(origin.z, 0.0f);
    }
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

// Draws `scene` lit by a sun at `sunPosition` (shining at the origin, so the shading and
// the shadow map agree) into the lower-left size x size pixels of the scene frame buffer,
// seen straight down through an orthographic camera over the square of half-size
// `halfView` around `centre` (world x and z); the image's top is -Z. The frame buffer
// stays bound for reading.
void renderFromAbove(const SceneRegistry& scene, glm::vec3 sunPosition, glm::vec2 centre, float halfView, int size)
{
    ShadowMapping::renderDepthMap(0.0f, sunPosition, scene);
    auto target = PostProcessing::getSceneFrameBuffer();
    SmallViewport viewport(size, size);
    target->bind();
    ShaderLibrary::use("DefaultShader");
    ShadowMapping::bindShadowMap();
    const auto shader = ShaderLibrary::activeShader();
    const glm::vec3 eye(centre.x, 50.0f, centre.y);
    shader->setMat4("u_ViewMatrix", glm::lookAt(eye, glm::vec3(centre.x, 0.0f, centre.y), glm::vec3(0.0f, 0.0f, -1.0f)));
    shader->setMat4("u_ProjectionMatrix", glm::ortho(-halfView, halfView, -halfView, halfView, 1.0f, 100.0f));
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

// A 64 x 64 picture looking straight down on a 120 x 120 floor (top at y = 0) from
// above. A slab floats at y = 10 between the sun and the floor.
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

    void render() { renderFromAbove(scene, sunPosition, glm::vec2(0.0f), halfView, size); }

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

namespace {

// A thin sheet of snow, 120 x 120 and 5 cm thick, with a 1 x 3 x 1 post standing on it,
// under a sun 11 degrees above the horizon in the west-north-west: seen from above, a
// 96 x 96 picture of the 24 x 24 square from just behind the post along its shadow.
// Under so low a sun one texel of the shadow map spans 0.4 units of the floor, and its
// depth changes by seven times the sheet's thickness from one texel to the next.
class LowSunFloorTest : public GlTest {
protected:
    static constexpr int size = 96;
    static constexpr float halfView = 12.0f;
    const glm::vec3 sunPosition{-20.0f, 4.0f, 6.0f};
    const glm::vec2 centre{8.0f, 0.0f};

    void SetUp() override
    {
        GlTest::SetUp();
        scene = {{"floor", makeBox(glm::vec3(0.0f, -0.025f, 0.0f), glm::vec3(120.0f, 0.05f, 120.0f))},
                 {"post", makeBox(glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(1.0f, 3.0f, 1.0f))}};
        renderFromAbove(scene, sunPosition, centre, halfView, size);
        image = readImage(size, size);
        PostProcessing::getSceneFrameBuffer()->unbind();
    }

    // The picture's red channel at world (x, 0, z), 0 ... 255.
    int redAt(glm::vec2 world) const
    {
        const int px = static_cast<int>((world.x - centre.x + halfView) / (2 * halfView) * size);
        const int row = static_cast<int>((world.y - centre.y + halfView) / (2 * halfView) * size);
        return image.rgba[static_cast<std::size_t>((row * size + px) * 4)];
    }

    // Where pixel (column, row from the top) shows the floor, in world x and z.
    glm::vec2 worldAt(int column, int row) const
    {
        const float step = 2.0f * halfView / size;
        return {centre.x - halfView + (column + 0.5f) * step, centre.y - halfView + (row + 0.5f) * step};
    }

    // The shadow falls away from the sun, along the floor, as far as the post's top
    // reaches: how far a floor point lies from that shadow, post included.
    float distanceFromShadow(glm::vec2 point) const
    {
        const glm::vec2 away = -glm::vec2(sunPosition.x, sunPosition.z);
        const float length = 3.0f * glm::length(away) / sunPosition.y;
        const glm::vec2 tip = glm::normalize(away) * length;
        const float along = glm::clamp(glm::dot(point, tip) / glm::dot(tip, tip), 0.0f, 1.0f);
        return glm::length(point - along * tip);
    }

    SceneRegistry scene;
    Image image;
};

TEST_F(LowSunFloorTest, LitFloorIsEvenAndTheShadowStartsAtThePostsFoot)
{
    // Flat, lit by one directional light and without a specular term: one colour
    // everywhere outside the shadow, to the 8-bit rounding of the picture.
    const int lit = redAt({0.0f, 10.0f});
    int uneven = 0;
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const glm::vec2 point = worldAt(column, row);
            // The softened edge reaches 1.5 texels into the light, 0.6 units along the floor.
            if (distanceFromShadow(point) > 1.5f &&
                std::abs(image.rgba[static_cast<std::size_t>((row * size + column) * 4)] - lit) > 1)
                ++uneven;
        }
    EXPECT_EQ(uneven, 0) << "floor pixels off the lit colour " << lit << " outside the shadow";

    // Half a unit behind the post, the shadow is already more than half dark: it
    // touches its caster. Further on it is whole.
    const glm::vec2 along = glm::normalize(-glm::vec2(sunPosition.x, sunPosition.z));
    EXPECT_LT(redAt(glm::vec2(0.5f, 0.0f) + 0.5f * along), lit * 0.6f);
    EXPECT_LT(redAt(6.0f * along), lit * 0.6f);

    expectMatchesGolden(image, "low_sun_floor");
}

} // namespace
