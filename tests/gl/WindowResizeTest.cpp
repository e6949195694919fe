#include "core/App.h"
#include "effects/PostProcessing.h"
#include "events/EventHub.h"
#include "events/EventListener.h"
#include "events/KeyEvent.h"
#include "events/WindowEvent.h"
#include "frame/SceneRenderer.h"
#include "renderer/Camera.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "window/Window.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"

#include <GLFW/glfw3.h>
#include <glm/glm.hpp>
#include <imgui.h>

#include <array>
#include <ostream>
#include <cmath>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr int startWidth = 640;
constexpr int startHeight = 360;

struct Size {
    int width, height;
    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
};

std::ostream& operator<<(std::ostream& out, const Size& size)
{
    return out << size.width << " x " << size.height;
}

Window& window()
{
    return App::get().getWindow();
}

Size framebufferSize()
{
    Size size{};
    glfwGetFramebufferSize(window().getNativeWindow(), &size.width, &size.height);
    return size;
}

Size textureSize(GLuint texture)
{
    Size size{};
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &size.height);
    return size;
}

// The scene's two colour attachments and the blurred image, in that order.
std::array<GLuint, 3> postProcessingTextures()
{
    const auto scene = PostProcessing::getSceneFrameBuffer();
    return {scene->getColorTexture(0)->getId(), scene->getColorTexture(1)->getId(),
            PostProcessing::getBloomTexture()->getId()};
}

Size viewport()
{
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    return {box[2], box[3]};
}

// Handles the window's events until both GLFW and the window report the size, for at
// most five seconds, then swaps as the frame loop does after its poll: the driver gives
// the back buffer the window's new size at that swap. False if the size never came.
bool waitForSize(Size size)
{
    const double deadline = glfwGetTime() + 5.0;
    while (glfwGetTime() < deadline) {
        glfwWaitEventsTimeout(0.05);
        if (framebufferSize() == size && Size{window().getWidth(), window().getHeight()} == size) {
            glfwSwapBuffers(window().getNativeWindow());
            return true;
        }
    }
    return false;
}

// What a later listener finds when it hears of a resize.
struct ResizeListener : EventListener {
    struct Heard {
        Size event, window, sceneTexture;
    };
    std::vector<Heard> heard;

    ResizeListener() { EventHub::subscribe(EventType::WindowResized, this); }

    void onEvent(Event& event) override
    {
        const auto& resized = static_cast<WindowResizedEvent&>(event);
        heard.push_back({{resized.getWidth(), resized.getHeight()},
                         {window().getWidth(), window().getHeight()},
                         textureSize(postProcessingTextures()[0])});
    }
};

// The composite of a scene of one colour, with the blur run over an empty bright image,
// drawn into the cleared window; returns the colour at the window's four corners.
std::array<Rgba, 4> compositeCorners(glm::vec4 sceneColor, Size size)
{
    const auto scene = PostProcessing::getSceneFrameBuffer();
    scene->bind();
    glClearBufferfv(GL_COLOR, 0, &sceneColor[0]);
    const glm::vec4 dark(0.0f);
    glClearBufferfv(GL_COLOR, 1, &dark[0]);
    scene->unbind();
    PostProcessing::applyBloomBlur();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.1f, 0.1f, 0.1f, 0.1f);
    PostProcessing::render(scene, 0);
    const int right = size.width - 1, top = size.height - 1;
    return {readPixel(0, 0), readPixel(right, 0), readPixel(0, top), readPixel(right, top)};
}

void expectFollows(Size size)
{
    EXPECT_EQ(framebufferSize(), size);
    for (GLuint texture : postProcessingTextures())
        EXPECT_EQ(textureSize(texture), size);
    EXPECT_EQ(viewport(), size);

    // A mid grey in the scene, display-encoded by the composite; the window holds 8 bits
    // per channel, hence the tolerance of a little over one step.
    const float expected = std::pow(0.25f, 1.0f / 2.2f);
    const auto corners = compositeCorners(glm::vec4(0.25f, 0.25f, 0.25f, 1.0f), size);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NEAR(corners[i].r, expected, 1.5f / 255.0f) << size << " corner " << i;
        EXPECT_NEAR(corners[i].b, expected, 1.5f / 255.0f) << size << " corner " << i;
    }
}

class WindowResizeTest : public GlTest {};


// Runs first: the application was asked to show the GUI from the start.
TEST_F(WindowResizeTest, GuiShowsFromTheFirstFrameAndFollowsTheSize)
{
    ASSERT_TRUE(App::get().isGuiShown());
    App::get().runFrame(FrameTime(1.0f / 60.0f));
    EXPECT_EQ(ImGui::GetFrameCount(), 1);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, startWidth);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.y, startHeight);

    glfwSetWindowSize(window().getNativeWindow(), 720, 400);
    ASSERT_TRUE(waitForSize({720, 400}));
    App::get().runFrame(FrameTime(1.0f / 60.0f));
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 720);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 400);
}

TEST_F(WindowResizeTest, FrameBuffersAndViewportFollowTheFramebufferBeforeListenersHear)
{
    ResizeListener listener;
    const Size sizes[] = {{800, 600}, {300, 500}, {1000, 250}};
    for (const Size& size : sizes) {
        glfwSetWindowSize(window().getNativeWindow(), size.width, size.height);
        ASSERT_TRUE(waitForSize(size)) << size;
        expectFollows(size);
        ASSERT_FALSE(listener.heard.empty()) << size;
        EXPECT_EQ(listener.heard.back().event, size);
        EXPECT_EQ(listener.heard.back().window, size);
        EXPECT_EQ(listener.heard.back().sceneTexture, size);
    }
}

TEST_F(WindowResizeTest, FullScreenAndBackResizeTheFrameBuffers)
{
    glfwSetWindowSize(window().getNativeWindow(), startWidth, startHeight);
    ASSERT_TRUE(waitForSize({startWidth, startHeight}));
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);

    KeyReleasedEvent f3(GLFW_KEY_F3);
    EventHub::publish(f3);
    ASSERT_TRUE(waitForSize({mode->width, mode->height}));
    expectFollows({mode->width, mode->height});

    EventHub::publish(f3);
    ASSERT_TRUE(waitForSize({startWidth, startHeight}));
    expectFollows({startWidth, startHeight});
}

// A minimised window has a 0 x 0 framebuffer: nothing is rebuilt, nothing is heard, and
// the window still reports its last size. Post-processing refuses such a size itself.
TEST_F(WindowResizeTest, ZeroSizeChangesNothing)
{
    const Size size{window().getWidth(), window().getHeight()};
    const auto textures = postProcessingTextures();
    ResizeListener listener;
    LogCapture log;

    GLFWwindow* native = window().getNativeWindow();
    const GLFWframebuffersizefun onSize = glfwSetFramebufferSizeCallback(native, nullptr);
    glfwSetFramebufferSizeCallback(native, onSize);
    ASSERT_NE(onSize, nullptr);
    onSize(native, 0, 0);
    onSize(native, size.width, 0);
    onSize(native, size.width, size.height);

    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ((Size{window().getWidth(), window().getHeight()}), size);
    EXPECT_EQ(postProcessingTextures(), textures);

    PostProcessing::resize(0, 0);
    PostProcessing::resize(-5, 100);
    EXPECT_EQ(postProcessingTextures(), textures);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Cannot resize post processing to 0 x 0",
                                                        "Cannot resize post processing to -5 x 100"}));
    expectFollows(size);
}

// A flat white square facing the camera, lit head-on.
Scene squareScene()
{
    Scene scene;
    auto square = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    auto mesh = std::make_shared<Mesh>(createBox(2.0f, 2.0f, 0.1f));
    mesh->setMaterial(std::make_shared<Material>(glm::vec3(0.5f, 1.0f, 0.0f), 1.0f, glm::vec3(1.0f)));
    square->addMesh(mesh);
    scene.add("square", square);
    auto camera = std::make_shared<SceneObject>(glm::vec3(0.0f, 0.0f, 8.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    camera->setCamera(std::make_shared<Camera>(40.0f, 1.0f, 0.1f, 100.0f, camera->getTransform()));
    scene.add("camera", camera);
    auto sun = std::make_shared<SceneObject>(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(1.0f), glm::vec3(0.0f)));
    scene.add("sun", sun);
    return scene;
}

// Width and height in pixels of what is brighter than the background.
Size brightExtent(const Image& image)
{
    int left = image.width, right = -1, bottom = image.height, top = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.rgba[(y * image.width + x) * 4] > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
    return {right - left + 1, top - bottom + 1};
}

// The scene renderer gives its camera the window's shape every frame: after a resize a
// square is still square and as tall (the field of view is vertical), wide window or tall.
TEST_F(WindowResizeTest, TheSceneIsNeitherStretchedNorCutAfterAResize)
{
    Scene scene = squareScene();
    SceneRenderer renderer;
    std::vector<int> heights;
    for (const Size size : {Size{900, 400}, Size{400, 400}}) {
        glfwSetWindowSize(window().getNativeWindow(), size.width, size.height);
        ASSERT_TRUE(waitForSize(size)) << size;
        renderer.render(scene, 0.0f);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        const Size square = brightExtent(readImage(size.width, size.height));
        EXPECT_NEAR(square.width, square.height, 2) << "in " << size;
        heights.push_back(square.height);
    }
    EXPECT_NEAR(heights[0], heights[1], 2);
    glfwSetWindowSize(window().getNativeWindow(), startWidth, startHeight);
    ASSERT_TRUE(waitForSize({startWidth, startHeight}));
}

} // namespace

int main(int argc, char** argv)
{
    AppSettings settings;
    settings.width = startWidth;
    settings.height = startHeight;
    settings.resizable = true;
    settings.showGui = true;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GlEnvironment(settings));
    return RUN_ALL_TESTS();
}
