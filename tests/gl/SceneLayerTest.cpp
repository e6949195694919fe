#include "SceneLayer.h"

#include "core/App.h"
#include "effects/PostProcessing.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "paths/Path.h"
#include "paths/PathFollower.h"
#include "renderer/ShaderLibrary.h"
#include "scene/SceneObject.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"

#include <glm/gtc/type_ptr.hpp>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

using namespace ZarvoLight;
using namespace ZarvoDemo;

namespace {

// One scene for the whole binary: building it loads every asset.
class SceneLayerTest : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        scene = new SceneLayer();
        scene->onAttach();
    }
    static void TearDownTestSuite() { delete scene; }

    static std::shared_ptr<SceneObject> object(const char* name) { return scene->getScene().at(name); }

    static SceneLayer* scene;
};

SceneLayer* SceneLayerTest::scene = nullptr;

GLint location(const char* name)
{
    return glGetUniformLocation(ShaderLibrary::get("DefaultShader")->getProgramId(), name);
}

int intUniform(const char* name)
{
    GLint value = -1;
    glGetUniformiv(ShaderLibrary::get("DefaultShader")->getProgramId(), location(name), &value);
    return value;
}

glm::vec3 vec3Uniform(const char* name)
{
    glm::vec3 value(-1.0f);
    glGetUniformfv(ShaderLibrary::get("DefaultShader")->getProgramId(), location(name), glm::value_ptr(value));
    return value;
}

TEST_F(SceneLayerTest, AttachBuildsFiveObjectsAndLightsOnlyThePointLight)
{
    std::set<std::string> names;
    for (const auto& [name, object] : scene->getScene())
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"Camera", "Scene", "Pointlight 1", "Spotlight 1", "Sunlight"}));
    ASSERT_EQ(scene->getPointLights().size(), 1u);
    EXPECT_EQ(scene->getPointLights()[0], object("Pointlight 1"));
    EXPECT_TRUE(scene->getSpotLights().empty());
    EXPECT_TRUE(object("Spotlight 1")->getSpotLight());
    EXPECT_GT(object("Scene")->getMeshCount(), 0u);
}

TEST_F(SceneLayerTest, FrameSendsTheLightsAndFollowsTheSun)
{
    object("Sunlight")->getTransform()->setPosition({-3.0f, 8.0f, 5.0f});
    scene->onUpdate(0.0f);

    EXPECT_EQ(intUniform("NR_POINT_LIGHTS"), 1);
    EXPECT_EQ(intUniform("NR_SPOT_LIGHTS"), 0);
    EXPECT_EQ(vec3Uniform("pointL[0].color"), glm::vec3(1.0f));
    EXPECT_EQ(vec3Uniform("pointL[0].position"), glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(vec3Uniform("pointL[0].attenuation"), glm::vec3(1.0f, 0.4f, 0.1f));
    EXPECT_EQ(vec3Uniform("dirL.color"), glm::vec3(1.0f));
    EXPECT_EQ(vec3Uniform("dirL.position"), glm::vec3(-3.0f, 8.0f, 5.0f));
    object("Sunlight")->getTransform()->setPosition({-4.0f, 7.0f, 4.0f});
}

TEST_F(SceneLayerTest, FollowerAdvancesTwicePerFrameAndOnceInTheShadowMapView)
{
    std::shared_ptr<PathFollower> follower = object("Camera")->getPathFollower();
    follower->path = std::make_shared<Path>(std::vector<glm::vec3>{{0, 0, 0}, {10, 0, 0}},
                                            std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 0}});
    follower->reset();
    follower->play();
    const std::shared_ptr<Transform> camera = object("Camera")->getTransform();

    // A follower covers 0.2 of a segment per second of update time.
    scene->onUpdate(1.0f);
    EXPECT_NEAR(camera->position.x, 4.0f, 1e-5f);

    scene->shadowMapShown() = true;
    scene->onUpdate(1.0f);
    scene->shadowMapShown() = false;
    EXPECT_NEAR(camera->position.x, 6.0f, 1e-5f);
}

TEST_F(SceneLayerTest, BloomOffSkipsTheBlur)
{
    const GLuint bloom = PostProcessing::getBloomTexture()->getId();
    const float marker[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const auto bloomPixel = [bloom] {
        float pixel[4] = {};
        glGetTextureSubImage(bloom, 0, 960, 540, 0, 1, 1, 1, GL_RGBA, GL_FLOAT, sizeof(pixel), pixel);
        return glm::vec4(pixel[0], pixel[1], pixel[2], pixel[3]);
    };

    glClearTexImage(bloom, 0, GL_RGBA, GL_FLOAT, marker);
    PostProcessing::bloom = false;
    scene->onUpdate(0.0f);
    PostProcessing::bloom = true;
    EXPECT_EQ(bloomPixel(), glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));

    scene->onUpdate(0.0f);
    EXPECT_NE(bloomPixel(), glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
}

void release(int key)
{
    KeyReleasedEvent event(key);
    EventHub::publish(event);
}

TEST_F(SceneLayerTest, DigitKeysPlayPauseAndResetTheCameraPathOnRelease)
{
    std::shared_ptr<PathFollower> follower = object("Camera")->getPathFollower();
    follower->play();

    LogCapture log(spdlog::level::info);
    KeyPressedEvent pressed(50, 1);
    EventHub::publish(pressed);
    EXPECT_TRUE(follower->isPlaying());
    release(50);
    EXPECT_FALSE(follower->isPlaying());
    release(49);
    EXPECT_TRUE(follower->isPlaying());
    release(51);
    EXPECT_FALSE(follower->isPlaying());
    EXPECT_FALSE(follower->isFinished());
    // What each key did is told, so that a person (or a test) sees it was taken.
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"Camera path paused", "Camera path playing", "Camera path reset"}));
}

// Share of the window's pixels unlike its most common colour (by more than 8 of 255 in
// a channel, above the bloom's faint glow around every line).
double shareUnlikeTheBackground(const Image& image)
{
    std::map<std::uint32_t, int> counts;
    const auto colour = [&](std::size_t i) {
        return static_cast<std::uint32_t>(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
    };
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        ++counts[colour(i)];
    const std::uint32_t background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    int unlike = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        for (int channel = 0; channel < 3; ++channel) {
            const int backgroundChannel = static_cast<int>(background >> (16 - 8 * channel) & 0xff);
            if (std::abs(image.rgba[i + channel] - backgroundChannel) > 8) {
                ++unlike;
                break;
            }
        }
    }
    return static_cast<double>(unlike) / (image.width * image.height);
}

// F1 draws the scene's triangles as lines; the full-screen passes that bring the scene
// to the window still fill it, so the lines show (and not the screen quad's diagonal).
TEST_F(SceneLayerTest, WireframeShowsTheSceneInLines)
{
    const Window& window = App::get().getWindow();
    // A frame first, so that the camera stands on its path whatever pose it was built with.
    scene->onUpdate(0.0f);
    release(GLFW_KEY_F1);
    scene->onUpdate(0.0f);
    const Image wireframe = readImage(window.getWidth(), window.getHeight());
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    release(GLFW_KEY_F1);
    EXPECT_EQ(polygonMode[0], GL_LINE) << "the frame did not leave the wireframe switch as it was";

    // The scene's lines cover about 40 per cent of the window; the screen quad's outline
    // alone, drawn when the full-screen passes follow the switch, under one per cent.
    EXPECT_GT(shareUnlikeTheBackground(wireframe), 0.1) << "a blank wireframe frame";
}

using FirstFrameTest = GlTest;

// Depth of the scene frame buffer at a pixel of the window: 1 where only the sky is.
float sceneDepth(int x, int y)
{
    float depth = 0.0f;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, PostProcessing::getSceneFrameBuffer()->getId());
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return depth;
}

// The very first frame, in a scene of its own: the camera already stands where the
// committed path starts, and every object is drawn with that frame's view, so the
// snowy ground fills the lower part of the picture (not sky over nothing).
TEST_F(FirstFrameTest, ShowsTheSceneFromThePathsFirstKeyPoint)
{
    SceneLayer layer;
    layer.onAttach();
    const std::shared_ptr<SceneObject> camera = layer.getScene().at("Camera");
    const std::shared_ptr<Path> path = camera->getPathFollower()->path;
    ASSERT_GE(path->positions.size(), 2u);
    EXPECT_EQ(camera->getTransform()->position, path->positions[0]);
    EXPECT_EQ(camera->getTransform()->getRotation(), path->rotations[0]);

    // A program that has never drawn holds a zero view.
    const GLuint program = ShaderLibrary::get("DefaultShader")->getProgramId();
    glProgramUniformMatrix4fv(program, glGetUniformLocation(program, "u_ViewMatrix"), 1, GL_FALSE,
                              glm::value_ptr(glm::mat4(0.0f)));
    layer.onUpdate(1.0f / 60.0f);
    for (const glm::ivec2& pixel : {glm::ivec2(480, 200), glm::ivec2(960, 200), glm::ivec2(1440, 200)})
        EXPECT_LT(sceneDepth(pixel.x, pixel.y), 1.0f) << "at " << pixel.x << ", " << pixel.y;
}

} // namespace
