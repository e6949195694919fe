#include "SceneLayer.h"
#include "SceneNames.h"

#include "effects/ParticleSystem.h"
#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "effects/Skybox.h"
#include "frame/SceneRenderer.h"
#include "paths/PathFollower.h"
#include "renderer/Camera.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace ZarvoLight;
using namespace ZarvoDemo;

namespace {

Image readScreen()
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return readImage(1920, 1080);
}

// Every pass but the snow's step, so that two frames draw the same flakes.
void renderWithSnowStopped(SceneRenderer& renderer, Scene& scene)
{
    for (const SceneRenderer::Pass& pass : SceneRenderer::passes())
        if (std::strcmp(pass.name, "particle compute") != 0)
            (renderer.*pass.run)(scene, 0.0f);
}

// The frame as an application had to write it before the engine drew scenes: every
// pass called in order, every light sent by its uniform name, every object drawn in the
// scene's own order with `program`.
void renderByHand(Scene& scene, const char* program)
{
    const glm::vec3 sunPosition = scene.sun->getTransform()->position;
    ShadowMapping::renderDepthMap(0.0f, sunPosition, scene.objects);
    PostProcessing::getSceneFrameBuffer()->bind();
    ShaderLibrary::use(program);
    ShadowMapping::bindShadowMap();
    const std::shared_ptr<Shader> shader = ShaderLibrary::activeShader();
    shader->setVec3("controls.bloomThreshold", PostProcessing::bloomThreshold);
    shader->setVec3("dirL.color", scene.sun->getDirectionalLight()->color);
    shader->setVec3("dirL.direction", glm::normalize(-sunPosition));
    shader->setVec3("dirL.position", sunPosition);
    const SceneObject& lamp = *scene.pointLights.at(0);
    shader->setInt("NR_POINT_LIGHTS", 1);
    shader->setVec3("pointL[0].color", lamp.getPointLight()->color);
    shader->setVec3("pointL[0].position", lamp.getTransform()->position);
    shader->setVec3("pointL[0].attenuation", lamp.getPointLight()->attenuation);
    shader->setInt("NR_SPOT_LIGHTS", 0);
    scene.sky->bindForReflection();
    scene.camera->update(0.0f);
    for (const auto& [name, object] : scene.objects)
        if (object != scene.camera)
            object->update(0.0f);
    scene.sky->draw();
    scene.snow->draw();
    PostProcessing::getSceneFrameBuffer()->unbind();
    PostProcessing::applyBloomBlur();
    PostProcessing::render(PostProcessing::getSceneFrameBuffer(), 0);
}

int largestDifference(const Image& a, const Image& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return largest;
}

// The share of pixels whose largest channel difference exceeds `tolerance`.
double shareDiffering(const Image& a, const Image& b, int tolerance)
{
    std::size_t differing = 0;
    for (std::size_t pixel = 0; pixel + 3 < a.rgba.size(); pixel += 4) {
        int largest = 0;
        for (std::size_t channel = 0; channel < 3; ++channel)
            largest = std::max(largest, std::abs(int(a.rgba[pixel + channel]) - int(b.rgba[pixel + channel])));
        differing += largest > tolerance ? 1 : 0;
    }
    return double(differing) / double(a.rgba.size() / 4);
}

using SceneRendererTest = GlTest;

// The lit pass draws with a program per material and light count, nearest mesh first.
// The picture must stay what the single general program drew in the scene's own
// order, a copy of which is kept beside this test: shading and shadows within 2/255
// (interpolating shadow map positions rather than world positions, and decoding
// constant colours on the CPU, round differently), and larger differences only where
// two surfaces tie in depth and the new order lets the other one win.
TEST_F(SceneRendererTest, DrawsTheDemoFrameAsThePreviousGeneralProgramDid)
{
    SceneLayer layer;
    layer.onAttach();
    Scene& scene = layer.getFrameScene();
    scene.camera->getPathFollower()->pause();
    ShaderLibrary::load("PreviousDefaultShader", "tests/gl/shaders/PreviousDefault.vert",
                        "tests/gl/shaders/PreviousDefault.frag");

    renderByHand(scene, "PreviousDefaultShader");
    const Image before = readScreen();
    renderWithSnowStopped(layer.getRenderer(), scene);
    const Image after = readScreen();
    const double tied = shareDiffering(before, after, 2);
    std::printf("Pixels differing by more than 2/255: %.4f %%; largest difference %d/255\n", tied * 100.0,
                largestDifference(before, after));
    EXPECT_LE(tied, 0.0005);
    if (tied > 0.0005 || std::getenv("ZARVO_KEEP_PICTURES")) {
        writeActual("demo-frame-previous-program", before);
        writeActual("demo-frame", after);
    }
}

std::shared_ptr<SceneObject> objectAt(glm::vec3 position, glm::vec3 rotation = glm::vec3(0.0f))
{
    return std::make_shared<SceneObject>(position, rotation, glm::vec3(1.0f));
}

glm::vec3 defaultShaderVec3(const char* name)
{
    const GLuint program = ShaderLibrary::get("DefaultShader")->getProgramId();
    glm::vec3 value(0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), glm::value_ptr(value));
    return value;
}

// Wherever the sun stands, the light shades along the way its shadow map looks: from
// its object's position towards the origin, or along a direction of its own, which
// its position does not change.
TEST_F(SceneRendererTest, TheSunShinesTheWayItsShadowLooks)
{
    Scene scene;
    auto camera = objectAt({0.0f, 2.0f, 8.0f});
    camera->setCamera(std::make_shared<Camera>(45.0f, 16.0f / 9.0f, 0.1f, 100.0f, camera->getTransform()));
    scene.add("camera", camera);
    auto box = objectAt(glm::vec3(0.0f));
    box->addMesh(std::make_shared<Mesh>(createBox(2.0f, 2.0f, 2.0f)));
    scene.add("box", box);
    auto sun = objectAt(glm::vec3(0.0f));
    const glm::vec3 own(1.0f, -2.0f, 0.5f);

    SceneRenderer renderer;
    for (const bool ownDirection : {false, true}) {
        sun->setDirectionalLight(ownDirection ? DirectionalLight::along(glm::vec3(1.0f), own)
                                              : std::make_shared<DirectionalLight>(glm::vec3(1.0f), own));
        scene.add("sun", sun);
        for (const glm::vec3& position : {glm::vec3(-4.0f, 7.0f, 4.0f), glm::vec3(30.0f, 1.0f, 0.0f),
                                         glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, -5.0f, 0.1f),
                                         glm::vec3(0.0f)}) {
            SCOPED_TRACE(testing::Message() << (ownDirection ? "own direction, " : "") << "sun at " << position.x
                                            << ", " << position.y << ", " << position.z);
            sun->getTransform()->setPosition(position);
            for (const bool fixedBox : {false, true}) {
                sun->getDirectionalLight()->shadowBox.reset();
                if (fixedBox)
                    sun->getDirectionalLight()->shadowBox = ShadowMapping::fixedBox;
                renderer.renderShadows(scene, 0.0f);
                renderer.renderObjects(scene, 0.0f);
                PostProcessing::getSceneFrameBuffer()->unbind();

                const glm::mat4 view = SceneRenderer::shadowVolume(scene).view;
                const glm::vec3 looks = -glm::vec3(view[0][2], view[1][2], view[2][2]);
                const glm::vec3 shines = defaultShaderVec3("dirL.direction");
                EXPECT_NEAR(glm::dot(looks, shines), 1.0f, 1e-5f) << (fixedBox ? "fixed box" : "fitted box");
                if (ownDirection)
                    EXPECT_NEAR(glm::dot(shines, glm::normalize(own)), 1.0f, 1e-5f);
                else
                    EXPECT_EQ(sun->getDirectionalLight()->direction, shines);
            }
        }
    }
}

// Lamps beyond what the lit program holds are not lit, and the scene is told so once
// for each count it reaches, not once a frame.
TEST_F(SceneRendererTest, LampsBeyondTheProgramsArraysAreReportedOnce)
{
    Scene scene;
    LogCapture log;
    SceneRenderer renderer;
    const auto addLamps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto point = objectAt(glm::vec3(float(i), 1.0f, 0.0f));
            point->setPointLight(std::make_shared<PointLight>(glm::vec3(1.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
            scene.add("point " + std::to_string(scene.pointLights.size()), point);
        }
    };
    auto spot = objectAt(glm::vec3(0.0f, 2.0f, 0.0f));
    spot->setSpotLight(std::make_shared<SpotLight>(glm::vec3(1.0f), glm::vec3(1.0f, 0.0f, 0.0f),
                                                   glm::vec3(0.0f, -1.0f, 0.0f), 0.9f, 0.8f));
    scene.add("spot", spot);
    for (const int more : {8, 2, 0, 1}) {
        addLamps(more);
        for (int frame = 0; frame < 2; ++frame)
            renderer.renderShadows(scene, 0.0f);
    }
    const std::vector<std::string> expected = {"The scene has 10 point lights; only the first 8 are lit",
                                               "The scene has 11 point lights; only the first 8 are lit"};
    std::vector<std::string> warnings;
    for (const std::string& message : log.messages())
        if (message.rfind("The scene has ", 0) == 0)
            warnings.push_back(message);
    EXPECT_EQ(warnings, expected);
}

// A sun without a direction (its object at the origin, or a direction of its own of
// zero) shines straight down and says so once, however many frames it stays so.
TEST_F(SceneRendererTest, ASunWithoutADirectionShinesDownAndSaysSoOnce)
{
    const std::pair<std::shared_ptr<DirectionalLight>, std::string> cases[] = {
        {std::make_shared<DirectionalLight>(glm::vec3(1.0f), glm::vec3(1.0f, -1.0f, 0.0f)),
         "The sun stands at the origin, which gives it no direction; it shines straight down"},
        {DirectionalLight::along(glm::vec3(1.0f), glm::vec3(0.0f)), "The sun's direction is zero; it shines straight down"},
    };
    for (const auto& [light, warning] : cases) {
        SCOPED_TRACE(warning);
        Scene scene;
        auto sun = objectAt(glm::vec3(0.0f));
        sun->setDirectionalLight(light);
        scene.add("sun", sun);
        LogCapture log;
        SceneRenderer renderer;
        for (int frame = 0; frame < 3; ++frame) {
            renderer.renderShadows(scene, 0.0f);
            renderer.renderObjects(scene, 0.0f);
        }
        PostProcessing::getSceneFrameBuffer()->unbind();
        const std::vector<std::string> messages = log.messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), warning), 1);
        EXPECT_EQ(defaultShaderVec3("dirL.direction"), glm::vec3(0.0f, -1.0f, 0.0f));
    }
}

// The lit pass leaves out meshes wholly beyond one side of the camera's view, and only
// those: a box behind the camera sends no triangle, one across the left edge of the view
// still shows there.
TEST_F(SceneRendererTest, OnlyMeshesOutOfSightAreLeftOut)
{
    Scene scene;
    auto camera = objectAt(glm::vec3(0.0f));
    camera->setCamera(std::make_shared<Camera>(45.0f, 16.0f / 9.0f, 0.1f, 100.0f, camera->getTransform()));
    scene.add("camera", camera);
    // At 5 units the view reaches 5 tan 22.5 degrees x 16 / 9 = 3.68 to either side: the
    // first box's centre is out of sight, its right side is not.
    for (const auto& [name, position] : {std::pair{"across the edge", glm::vec3(-4.0f, 0.0f, -5.0f)},
                                         std::pair{"behind", glm::vec3(0.0f, 0.0f, 5.0f)}}) {
        auto box = objectAt(position);
        box->addMesh(std::make_shared<Mesh>(createBox(2.0f, 2.0f, 2.0f)));
        scene.add(name, box);
    }
    auto sun = objectAt({-4.0f, 7.0f, 4.0f});
    sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(1.0f), glm::vec3(0.0f)));
    scene.add("sun", sun);

    SceneRenderer renderer;
    renderer.renderShadows(scene, 0.0f);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    renderer.renderObjects(scene, 0.0f);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint triangles = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
    glDeleteQueries(1, &query);
    const Rgba edge = readPixel(1, 540);
    PostProcessing::getSceneFrameBuffer()->unbind();

    // One box of 12 triangles, in the depth pre-pass and in the shaded pass, and the
    // background's two.
    EXPECT_EQ(triangles, 26u);
    EXPECT_GT(std::abs(edge.g - 0.1f), 0.05f);
}

// A large floor under the sun, seen from above: within it, no pixel stands out from its
// neighbours (a line along the diagonal of its faces would).
TEST_F(SceneRendererTest, ALargeFlatFloorShowsNoLine)
{
    Scene scene;
    auto floor = objectAt({0.0f, -0.5f, 0.0f});
    auto mesh = std::make_shared<Mesh>(createBox(400.0f, 0.2f, 400.0f));
    mesh->setMaterial(std::make_shared<Material>(glm::vec3(0.25f, 0.8f, 0.4f), 32.0f, glm::vec3(0.45f, 0.5f, 0.6f)));
    floor->addMesh(mesh);
    scene.add("floor", floor);
    auto camera = objectAt({0.0f, 40.0f, 0.0f}, {-70.0f, 20.0f, 0.0f});
    camera->setCamera(std::make_shared<Camera>(45.0f, 16.0f / 9.0f, 0.1f, 1000.0f, camera->getTransform()));
    scene.add("camera", camera);
    auto sun = objectAt({-50.0f, 80.0f, 40.0f});
    sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(0.9f), glm::vec3(0.0f)));
    scene.add("sun", sun);

    SceneRenderer renderer;
    renderer.render(scene, 0.0f);
    const Image frame = readScreen();
    // Neighbours differ by the floor's gentle shading gradient, a step or two at most.
    int largestStep = 0;
    for (int y = 100; y < frame.height - 100; ++y)
        for (int x = 100; x < frame.width - 100; ++x)
            for (int channel = 0; channel < 3; ++channel) {
                const auto at = [&](int dx, int dy) {
                    return int(frame.rgba[((y + dy) * frame.width + x + dx) * 4 + channel]);
                };
                largestStep = std::max({largestStep, std::abs(at(-1, 0) + at(1, 0) - 2 * at(0, 0)),
                                        std::abs(at(0, -1) + at(0, 1) - 2 * at(0, 0))});
            }
    EXPECT_LE(largestStep, 2);
}

// Six plain faces of one colour, for a sky that is the same in every direction.
std::vector<std::string> plainSky(glm::vec3 color)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zarvo-plain-sky";
    std::vector<std::string> faces;
    for (const char* name : {"right", "left", "top", "bottom", "back", "front"}) {
        Image image{2, 2, {}};
        for (int texel = 0; texel < 4; ++texel)
            image.rgba.insert(image.rgba.end(), {std::uint8_t(color.r * 255.0f), std::uint8_t(color.g * 255.0f),
                                                 std::uint8_t(color.b * 255.0f), 255});
        faces.push_back((dir / (std::string(name) + ".png")).string());
        writePng(faces.back(), image);
    }
    return faces;
}

// A white flake's soft edge over a blue sky blends into the sky: no pixel of the frame
// with the flake is darker than the sky alone, as one over the clear grey would be.
TEST_F(SceneRendererTest, AFlakeOverTheSkyBlendsIntoTheSky)
{
    Scene scene;
    auto camera = objectAt(glm::vec3(0.0f));
    camera->setCamera(std::make_shared<Camera>(45.0f, 16.0f / 9.0f, 0.1f, 100.0f, camera->getTransform()));
    scene.add("camera", camera);
    scene.sky = std::make_shared<Skybox>(plainSky({0.3f, 0.6f, 1.0f}));
    PostProcessing::bloom = false;
    SceneRenderer renderer;
    renderWithSnowStopped(renderer, scene);
    const Image skyAlone = readScreen();

    // Life in w, as the simulation keeps it; the flake stands still in front of the camera.
    const std::vector<Particle> flake{{{0.0f, 0.0f, -3.0f, 20.0f}, glm::vec4(0.0f)}};
    scene.snow = std::make_shared<ParticleSystem>(flake, std::make_shared<Material>(glm::vec3(1.0f), 1.0f, glm::vec3(1.0f)));
    renderWithSnowStopped(renderer, scene);
    const Image withFlake = readScreen();
    PostProcessing::bloom = true;

    int changed = 0;
    int darkened = 0;
    for (std::size_t i = 0; i < skyAlone.rgba.size(); ++i) {
        changed += withFlake.rgba[i] != skyAlone.rgba[i];
        darkened += withFlake.rgba[i] + 1 < skyAlone.rgba[i];
    }
    EXPECT_GT(changed, 100) << "the flake was not drawn";
    EXPECT_EQ(darkened, 0);
}

} // namespace
