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

using namespace ZarvoLight;

namespace {

// A white floor lit by point and spot lights hanging 4 units above its centre, seen
// from straight above, with the sun dark: what "DefaultShader" makes of the local
// lights, which it walks in one loop, point lights first.
class SceneLightingTest : public GlTest {
protected:
    static constexpr int size = 64;
    static constexpr float halfView = 20.0f;
    static constexpr float lightHeight = 4.0f;

    void SetUp() override
    {
        GlTest::SetUp();
        floor = std::make_shared<SceneObject>(glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        auto mesh = std::make_shared<Mesh>(createBox(2 * halfView, 1.0f, 2 * halfView));
        // No specular term: a lit point's colour is ambient plus diffuse only.
        mesh->setMaterial(std::make_shared<Material>(glm::vec3(0.2f, 0.8f, 0.0f), 32.0f, glm::vec3(1.0f)));
        floor->addMesh(mesh);
    }

    void render(int pointLights, int spotLights)
    {
        SmallViewport viewport(size, size);
        PostProcessing::getSceneFrameBuffer()->bind();
        ShaderLibrary::use("DefaultShader");
        ShadowMapping::bindShadowMap();
        const auto shader = ShaderLibrary::activeShader();
        const glm::vec3 eye(0.0f, 30.0f, 0.0f);
        shader->setMat4("u_ViewMatrix", glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f)));
        shader->setMat4("u_ProjectionMatrix", glm::ortho(-halfView, halfView, -halfView, halfView, 1.0f, 60.0f));
        shader->setVec3("u_CameraPos", eye);
        shader->setVec3("dirL.color", glm::vec3(0.0f));
        // Keeps the cube sampler off the material textures' unit 0.
        shader->setInt("u_Skybox", 5);
        setLights(pointLights, spotLights);
        floor->update(0.0f);
    }

    // Both lights are white and fade by nothing; the spot light points down with a
    // cone of 10 to 12 degrees. Their uniforms are set whatever the counts say.
    static void setLights(int pointLights, int spotLights)
    {
        const auto shader = ShaderLibrary::activeShader();
        const glm::vec3 above(0.0f, lightHeight, 0.0f);
        shader->setInt("NR_POINT_LIGHTS", pointLights);
        shader->setVec3("pointL[0].color", glm::vec3(1.0f));
        shader->setVec3("pointL[0].position", above);
        shader->setVec3("pointL[0].attenuation", glm::vec3(1.0f, 0.0f, 0.0f));
        shader->setInt("NR_SPOT_LIGHTS", spotLights);
        shader->setVec3("spotL[0].color", glm::vec3(1.0f));
        shader->setVec3("spotL[0].position", above);
        shader->setVec3("spotL[0].attenuation", glm::vec3(1.0f, 0.0f, 0.0f));
        shader->setVec3("spotL[0].direction", glm::vec3(0.0f, -1.0f, 0.0f));
        shader->setFloat("spotL[0].innerAngle", std::cos(glm::radians(10.0f)));
        shader->setFloat("spotL[0].outerAngle", std::cos(glm::radians(12.0f)));
    }

    // The floor's red at world (x, 0, 0).
    static float floorRed(float x)
    {
        const int px = static_cast<int>((x + halfView) / (2 * halfView) * size);
        return readPixel(px, size / 2).r;
    }

    std::shared_ptr<SceneObject> floor;
};

TEST_F(SceneLightingTest, PointLightsLightAroundThemAndSpotLightsOnlyInsideTheirCone)
{
    // Ambient: 0.2 x the ambient light's red (0.55). Diffuse: 0.8 x the cosine between
    // the floor's normal and the way to the light, 1 beneath it and 1 / sqrt(2) at 4
    // units aside, where the spot light's cone (45 degrees off its axis) gives nothing.
    const float ambient = 0.2f * 0.55f;
    const float beneath = 0.8f;
    const float aside = 0.8f / std::sqrt(2.0f);
    struct Case {
        const char* name;
        int pointLights, spotLights;
        float expectedBeneath, expectedAside;
    };
    const Case cases[] = {
        {"no light counted: spot uniforms alone do nothing", 0, 0, ambient, ambient},
        {"a point light", 1, 0, ambient + beneath, ambient + aside},
        {"a spot light", 0, 1, ambient + beneath, ambient},
        {"a point and a spot light add up", 1, 1, ambient + 2 * beneath, ambient + aside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render(c.pointLights, c.spotLights);
        // Pixel centres lie up to a third of a unit off the named points, and the
        // frame buffer holds half floats.
        EXPECT_NEAR(floorRed(0.0f), c.expectedBeneath, 0.01f);
        EXPECT_NEAR(floorRed(lightHeight), c.expectedAside, 0.01f);
    }
    PostProcessing::getSceneFrameBuffer()->unbind();
}

} // namespace
