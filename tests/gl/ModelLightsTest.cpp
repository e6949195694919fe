#include "frame/ModelLights.h"
#include "effects/EnvironmentMap.h"
#include "frame/ModelStage.h"
#include "frame/SceneRenderer.h"
#include "renderer/RenderHub.h"
#include "renderer/Camera.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneGraph.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "RadianceFile.h"
#include "ScratchDir.h"
#include "ScenePass.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

using namespace ZarvoLight;

namespace {

constexpr int size = 48;
// Lights hang this far in front of the square they light.
constexpr float distance = 2.0f;
constexpr float intensity = 20.0f;

std::shared_ptr<SceneObject> objectAt(glm::vec3 position)
{
    return std::make_shared<SceneObject>(position, glm::vec3(0.0f), glm::vec3(1.0f));
}

// A file's lights lighting a white matte square at the origin that faces +Z, seen head
// on by a camera 5 units in front of it, with no other light.
class ModelLightsTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        auto camera = objectAt({0.0f, 0.0f, 5.0f});
        camera->setCamera(std::make_shared<Camera>(30.0f, 1.0f, 0.1f, 50.0f, camera->getTransform()));
        scene.add("camera", camera);
        auto square = objectAt(glm::vec3(0.0f));
        auto mesh = std::make_shared<Mesh>(createBox(8.0f, 8.0f, 0.01f));
        // Diffuse alone: a light of colour c shows as c times the cosine.
        mesh->setMaterial(std::make_shared<Material>(glm::vec3(0.0f, 1.0f, 0.0f), 32.0f, glm::vec3(1.0f)));
        square->addMesh(std::move(mesh));
        scene.add("square", square);
    }

    // A model whose one light hangs at its node: `distance` in front of the square, as
    // a parent node one unit out and the light's own node one further, turned by `turn`.
    std::shared_ptr<SceneObject> modelWith(const PunctualLight& light, const glm::mat4& turn = glm::mat4(1.0f))
    {
        auto model = objectAt(glm::vec3(0.0f));
        auto graph = std::make_shared<SceneGraph>();
        const glm::mat4 out = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, distance / 2));
        graph->addNode("parent", SceneGraph::noParent, out);
        PunctualLight placed = light;
        placed.node = graph->addNode("lamp", 0, out * turn);
        graph->addLight(placed);
        model->setSceneGraph(graph);
        return model;
    }

    // The centre of the scene pass's colour image, linear.
    float centre() { return renderScenePass(renderer, scene, size)[size / 2 * size + size / 2].g; }

    // Where the centre pixel's ray meets the square's front face, as the camera of the
    // last frame saw it.
    static glm::vec3 centrePoint()
    {
        const auto& shared = *RenderHub::sharedUniformData;
        const float ndc = (size / 2 + 0.5f) / size * 2.0f - 1.0f;
        const glm::mat4 toWorld = glm::inverse(shared.projection * shared.view);
        const glm::vec4 nearPoint = toWorld * glm::vec4(ndc, ndc, -1.0f, 1.0f);
        const glm::vec4 farPoint = toWorld * glm::vec4(ndc, ndc, 1.0f, 1.0f);
        const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
        const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
        const float front = 0.005f;
        return from + (to - from) * ((front - from.z) / (to.z - from.z));
    }

    Scene scene;
    SceneRenderer renderer;
};

PunctualLight light(PunctualLight::Type type, float range = 0.0f)
{
    PunctualLight result;
    result.type = type;
    result.intensity = glm::vec3(intensity);
    result.range = range;
    result.innerConeAngle = glm::radians(10.0f);
    result.outerConeAngle = glm::radians(30.0f);
    return result;
}

glm::mat4 turnedAboutY(float degrees)
{
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// The glTF Sample Viewer's radiance from a white Lambertian surface at `point` (normal
// +Z) under `light` standing at `position` with its axis along `axis`: the illuminance
// (I / d^2 lux from I candela at d, or E lux from a directional light) times the cosine
// of incidence over pi, times the range's window 1 - (d / range)^4 and the spot's
// share of its cone, the square of the way from the outer cosine to the inner.
float sampleViewerRadiance(const PunctualLight& light, glm::vec3 position, glm::vec3 axis, glm::vec3 point)
{
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    if (light.type == PunctualLight::Type::directional)
        return light.intensity.g * std::max(glm::dot(normal, -axis), 0.0f) / glm::pi<float>();
    const glm::vec3 offset = position - point;
    const float d = glm::length(offset);
    float falloff = 1.0f / (d * d);
    if (light.range > 0.0f)
        falloff *= std::clamp(1.0f - std::pow(d / light.range, 4.0f), 0.0f, 1.0f);
    if (light.type == PunctualLight::Type::spot) {
        const float cosine = glm::dot(axis, -offset / d);
        const float inside = std::clamp((cosine - std::cos(light.outerConeAngle)) /
                                            (std::cos(light.innerConeAngle) - std::cos(light.outerConeAngle)),
                                        0.0f, 1.0f);
        falloff *= inside * inside;
    }
    return light.intensity.g * falloff * std::max(glm::dot(normal, offset / d), 0.0f) / glm::pi<float>();
}

TEST_F(ModelLightsTest, AFilesLightGivesTheRadianceItsDefinitionGivesAtAPixel)
{
    const struct {
        const char* name;
        PunctualLight light;
        glm::mat4 turn;
    } cases[] = {
        {"a point light", light(PunctualLight::Type::point), glm::mat4(1.0f)},
        {"half its range away", light(PunctualLight::Type::point, 2 * distance), glm::mat4(1.0f)},
        {"beyond its range", light(PunctualLight::Type::point, 0.9f * distance), glm::mat4(1.0f)},
        {"a spot light on its axis", light(PunctualLight::Type::spot), glm::mat4(1.0f)},
        {"a spot light 20 degrees off, between its cones", light(PunctualLight::Type::spot), turnedAboutY(20.0f)},
        {"a spot light 35 degrees off, beyond its outer cone", light(PunctualLight::Type::spot), turnedAboutY(35.0f)},
        {"a spot light half its range away", light(PunctualLight::Type::spot, 2 * distance), glm::mat4(1.0f)},
        {"a directional light", light(PunctualLight::Type::directional), glm::mat4(1.0f)},
        {"a directional light at a slant", light(PunctualLight::Type::directional), turnedAboutY(50.0f)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ModelLights lights(modelWith(test.light, test.turn), "lights.gltf");
        lights.addTo(scene);
        const float shown = centre();
        const glm::vec3 axis = glm::mat3(test.turn) * glm::vec3(0.0f, 0.0f, -1.0f);
        const float expected =
            sampleViewerRadiance(test.light, glm::vec3(0.0f, 0.0f, distance), axis, centrePoint());
        // The frame buffer holds half floats.
        EXPECT_NEAR(shown, expected, 0.002f * expected + 1e-3f);
        lights.removeFrom(scene);
    }
}

// Beside the sun, a second directional light shines as one: the square it faces shows its
// illuminance over pi while the sun shines away from it.
TEST_F(ModelLightsTest, ASecondDirectionalLightShinesAsOne)
{
    auto model = modelWith(light(PunctualLight::Type::directional), turnedAboutY(180.0f));
    SceneGraph& graph = *model->getSceneGraph();
    PunctualLight second = light(PunctualLight::Type::directional);
    second.node = graph.addNode("second", SceneGraph::noParent, glm::mat4(1.0f));
    graph.addLight(second);
    ModelLights lights(model, "lights.gltf");
    lights.addTo(scene);
    ASSERT_EQ(scene.pointLights.size(), 1u);
    // A thousandth of the way to the far light either way, in distance and direction.
    EXPECT_NEAR(centre(), intensity / glm::pi<float>(), 0.003f * intensity / glm::pi<float>());
}

// A light follows its node when the node moves, as an animation moves it.
TEST_F(ModelLightsTest, ALightFollowsItsNode)
{
    auto model = modelWith(light(PunctualLight::Type::spot));
    ModelLights lights(model, "lights.gltf");
    lights.addTo(scene);
    SceneGraph& graph = *model->getSceneGraph();
    graph.setLocal(1, glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.0f, 0.0f)) * turnedAboutY(90.0f));
    graph.update();
    lights.place();
    const auto& lamp = scene.spotLights.at(0);
    EXPECT_EQ(lamp->getTransform()->position, glm::vec3(3.0f, 0.0f, distance / 2));
    EXPECT_NEAR(glm::distance(lamp->getSpotLight()->direction, glm::vec3(-1.0f, 0.0f, 0.0f)), 0.0f, 1e-6f);
}

// The stage's own sun is off for a model that brings its lights, unless asked for; a
// model without lights keeps it. The file's directional light is the scene's sun.
TEST_F(ModelLightsTest, TheStagesSunGivesWayToAFilesLights)
{
    ModelStage stage;
    BoundingBox bounds;
    bounds.add(glm::vec3(-1.0f));
    bounds.add(glm::vec3(1.0f));
    stage.show(modelWith(light(PunctualLight::Type::directional)), bounds);
    EXPECT_FALSE(stage.hasOwnSun());
    ASSERT_TRUE(stage.getScene().sun);
    EXPECT_TRUE(stage.getScene().sun->getDirectionalLight()->ownDirection);
    stage.askForOwnSun(true);
    EXPECT_TRUE(stage.hasOwnSun());
    EXPECT_FALSE(stage.getScene().sun->getDirectionalLight()->ownDirection);
    stage.askForOwnSun(false);
    EXPECT_FALSE(stage.hasOwnSun());
    stage.show(std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)), bounds);
    EXPECT_TRUE(stage.hasOwnSun());
    EXPECT_TRUE(stage.getScene().pointLights.empty());
}

// Under an environment image a file's directional light shines as the file says, on
// top of the image's light; asked for, the stage's sun is the image's own sun: from
// where it is (turned with the image), with its light, at the image's intensity.
TEST_F(ModelLightsTest, UnderAnEnvironmentImageTheAskedForSunIsTheImagesOwn)
{
    ScratchDir scratch;
    const std::string sky = scratch.path("sky.hdr");
    writeRadiance(sky, 64, 32, [](int x, int y) { return glm::vec3(x == 16 && y == 8 ? 1e4f : 0.2f); });
    ModelStage stage;
    Scene& scene = stage.getScene();
    ASSERT_EQ(scene.setEnvironment(sky, 90.0f, 0.5f), "");
    BoundingBox bounds;
    bounds.add(glm::vec3(-1.0f));
    bounds.add(glm::vec3(1.0f));
    stage.show(modelWith(light(PunctualLight::Type::directional)), bounds);
    ASSERT_TRUE(scene.sun);
    EXPECT_FALSE(SceneRenderer::isEnvironmentSun(scene));
    EXPECT_EQ(SceneRenderer::sunColor(scene), scene.sun->getDirectionalLight()->color);

    stage.askForOwnSun(true);
    EXPECT_TRUE(SceneRenderer::isEnvironmentSun(scene));
    // Texel (16, 8) lies towards -Z, 42 degrees up; a quarter turn counter-clockwise seen
    // from above takes -Z to -X.
    const glm::vec3 image = texelDirection(16, 8, 64, 32);
    const glm::vec3 world(image.z, image.y, -image.x);
    EXPECT_LT(glm::distance(SceneRenderer::sunDirection(scene), -world), 1e-5f);
    EXPECT_EQ(SceneRenderer::sunColor(scene), 0.5f * scene.environment->getLight().sunIrradiance());
    EXPECT_GT(scene.environment->getLight().sunIrradiance().r, 1.0f);
}

} // namespace
