#include "ControlPanel.h"
#include "SceneLayer.h"

#include "core/App.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "events/MouseEvent.h"
#include "paths/PathFollower.h"
#include "renderer/Camera.h"
#include "renderer/ShaderLibrary.h"
#include "scene/SceneObject.h"
#include "scene/Transform.h"
#include "window/LogWindow.h"

#include "FakeInput.h"
#include "GlTest.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <GLFW/glfw3.h>

#include <functional>
#include <utility>
#include <string>

using namespace ZarvoLight;
using namespace ZarvoDemo;

namespace {

// GUI frames driven by the test: the mouse is set here, not read from the window.
class GuiTest : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        scene = new SceneLayer();
        scene->onAttach();
    }
    static void TearDownTestSuite() { delete scene; }

    void SetUp() override
    {
        GlTest::SetUp();
        ImGui::GetIO().DisplaySize = ImVec2(1920, 1080);
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::GetIO().SetClipboardTextFn = [](void*, const char* text) { clipboard = text; };
        clipboard.clear();
    }

    // Runs one GUI frame of `draw` with the mouse at `mouse` and button 0 as given.
    static void frame(const std::function<void()>& draw, ImVec2 mouse = ImVec2(-1, -1),
                      bool mouseDown = false)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = mouseDown;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        draw();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    // The text a frame of `draw` submits, through ImGui's own log of rendered text. The
    // log ends (and lands on the clipboard) when the first window `draw` opens ends.
    static std::string submittedText(const std::function<void()>& draw)
    {
        clipboard.clear();
        frame([&] {
            ImGui::Begin("Probe");
            ImGui::LogToClipboard();
            draw();
            ImGui::End();
        });
        return std::exchange(clipboard, {});
    }

    static void click(const std::function<void()>& draw, ImVec2 at)
    {
        frame(draw, at, true);
        frame(draw, at, false);
    }

    static SceneLayer* scene;
    static std::string clipboard;
};

SceneLayer* GuiTest::scene = nullptr;
std::string GuiTest::clipboard;

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(GuiTest, InspectorShowsTheSectionsOfTheSelectedObject)
{
    const auto controls = [] { scene->onGuiRender(); };

    ControlPanel::selectedObjectName.clear();
    std::string text = submittedText(controls);
    EXPECT_TRUE(has(text, "Path Generator") && has(text, "Shader") && has(text, "FPS: "));
    EXPECT_TRUE(has(text, "Press esc to exit application"));
    EXPECT_FALSE(has(text, "Transform"));

    ControlPanel::selectedObjectName = "Camera";
    text = submittedText(controls);
    EXPECT_TRUE(has(text, "Transform") && has(text, "Camera") && has(text, "### Path ###")) << text;
    EXPECT_FALSE(has(text, "Material")) << text;

    ControlPanel::selectedObjectName = "Scene";
    text = submittedText(controls);
    EXPECT_TRUE(has(text, "Transform") && has(text, "Material")) << text;
    EXPECT_FALSE(has(text, "### Camera ###") || has(text, "### Path ###")) << text;

    ControlPanel::selectedObjectName = "Sunlight";
    text = submittedText(controls);
    EXPECT_TRUE(has(text, "Transform"));
    EXPECT_FALSE(has(text, "Material") || has(text, "### Camera ###") || has(text, "### Path ###"));
    ControlPanel::selectedObjectName.clear();
}

// The log window at a known place, so its buttons can be clicked.
void drawLog()
{
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(900, 500), ImGuiCond_Always);
    LogWindow::draw("Log");
}

// The centre of the n-th button of the log window's first row.
ImVec2 logButton(int index)
{
    const char* labels[] = {"Options", "Clear", "Copy"};
    const ImGuiStyle& style = ImGui::GetStyle();
    ImVec2 position = ImGui::FindWindowByName("Log")->DC.CursorStartPos;
    for (int i = 0; i < index; ++i)
        position.x += ImGui::CalcTextSize(labels[i]).x + 2 * style.FramePadding.x + style.ItemSpacing.x;
    const ImVec2 size = ImGui::CalcTextSize(labels[index]);
    return ImVec2(position.x + size.x / 2 + style.FramePadding.x,
                  position.y + size.y / 2 + style.FramePadding.y);
}

TEST_F(GuiTest, LogWindowShowsFiltersClearsAndCopiesItsLines)
{
    LogWindow::clear();
    EXPECT_FALSE(has(submittedText(drawLog), "ZARVO_LIGHT"));

    const std::string glfwLine = "[10:00:00] ZARVO_LIGHT: GLFW Error (65544): no display";
    const std::string errorLine = "[10:00:01] ZARVO_LIGHT: Shader error in line 3";
    const std::string percentLine = "[10:00:02] ZARVO_LIGHT: 50% done %s {0}";
    for (const std::string& line : {glfwLine, errorLine, percentLine})
        LogWindow::addLog((line + "\n").c_str());

    const struct {
        const char* filter;
        bool glfwLine, errorLine, percentLine;
        std::string copied;
    } cases[] = {
        {"", true, true, true, glfwLine + "\n" + errorLine + "\n" + percentLine + "\n"},
        {"error,-GLFW", false, true, false, errorLine + "\n"},
        {"-error", false, false, true, percentLine + "\n"},
    };
    for (const auto& c : cases) {
        LogWindow::setFilter(c.filter);
        const std::string shown = submittedText(drawLog);
        EXPECT_EQ(has(shown, glfwLine), c.glfwLine) << c.filter;
        EXPECT_EQ(has(shown, errorLine), c.errorLine) << c.filter;
        EXPECT_EQ(has(shown, percentLine), c.percentLine) << c.filter;

        // Each line once, with one line feed.
        click(drawLog, logButton(2));
        EXPECT_EQ(clipboard, c.copied) << c.filter;
    }

    LogWindow::setFilter("");
    click(drawLog, logButton(1));
    EXPECT_EQ(LogWindow::getLineCount(), 1);
    EXPECT_FALSE(has(submittedText(drawLog), "ZARVO_LIGHT"));
}

TEST_F(GuiTest, CopyTakesEveryLineNotOnlyTheVisibleOnes)
{
    LogWindow::clear();
    for (int i = 0; i < 500; ++i)
        LogWindow::addLog(("line " + std::to_string(i) + "\n").c_str());
    frame(drawLog);
    click(drawLog, logButton(2));
    EXPECT_TRUE(has(clipboard, "line 0") && has(clipboard, "line 300") && has(clipboard, "line 499"));
}

void release(int key)
{
    KeyReleasedEvent event(key);
    EventHub::publish(event);
}

void showGui(bool shown)
{
    if (App::get().isGuiShown() != shown)
        release(GLFW_KEY_TAB);
}

// Somewhere inside the log window's "Filter" field, right of its "Copy" button.
ImVec2 logFilter()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 copy = logButton(2);
    return ImVec2(copy.x + ImGui::CalcTextSize("Copy").x / 2 + style.FramePadding.x + style.ItemSpacing.x + 30,
                  copy.y);
}

// What reached the scene of a person's input: a drag of the left button 60 pixels to
// the right, W held, the wheel turned one step up, and 2 released.
struct Reached {
    bool turned;
    bool moved;
    bool zoomed;
    bool paused;
};

Reached personUses(SceneObject& cameraObject)
{
    Transform& transform = *cameraObject.getTransform();
    Camera& camera = *cameraObject.getCamera();
    PathFollower& follower = *cameraObject.getPathFollower();
    const glm::vec3 position = transform.position;
    const glm::vec3 rotation = transform.getRotation();
    const float fov = camera.fov;
    follower.play();

    FakeInput input;
    input.keys = {GLFW_KEY_W};
    ShaderLibrary::use("DefaultShader");
    // The button comes down after an update without it, so each case drags afresh.
    const struct {
        float x;
        bool held;
    } updates[] = {{0, false}, {0, true}, {60, true}};
    for (const auto& update : updates) {
        input.x = update.x;
        input.leftButton = update.held;
        camera.update(1.0f);
    }
    MouseScrolledEvent wheel(0, 1);
    EventHub::publish(wheel);
    release(GLFW_KEY_2);

    const Reached reached{transform.getRotation() != rotation, transform.position != position,
                          camera.fov != fov, !follower.isPlaying()};
    transform.setPosition(position);
    transform.setRotation(rotation);
    camera.fov = fov;
    follower.reset();
    return reached;
}

// ImGui's capture flags come from real GUI frames over the log window: the mouse over
// it, its filter field focused, or neither; the GUI keeps what it uses only while shown.
TEST_F(GuiTest, TheGuiKeepsTheInputItUses)
{
    const auto hoverLog = [] {
        frame(drawLog, ImVec2(450, 300));
        frame(drawLog, ImVec2(450, 300));
    };
    const auto typeIntoFilter = [] {
        click(drawLog, logFilter());
        frame(drawLog, ImVec2(1500, 900));
        EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the filter field did not take the keyboard";
    };
    const auto leaveGui = [] { frame(drawLog, ImVec2(1500, 900)); };
    const struct {
        const char* name;
        std::function<void()> gui;
        bool shown;
        Reached reached;
    } cases[] = {
        {"mouse over the log window", hoverLog, true, {false, true, false, true}},
        {"typing into the filter", typeIntoFilter, true, {true, false, true, false}},
        {"mouse over the scene", leaveGui, true, {true, true, true, true}},
        {"GUI hidden, mouse over where the log was", hoverLog, false, {true, true, true, true}},
    };
    SceneObject& cameraObject = *scene->getScene().at("Camera");
    for (const auto& c : cases) {
        c.gui();
        showGui(c.shown);
        const Reached reached = personUses(cameraObject);
        EXPECT_EQ(reached.turned, c.reached.turned) << c.name;
        EXPECT_EQ(reached.moved, c.reached.moved) << c.name;
        EXPECT_EQ(reached.zoomed, c.reached.zoomed) << c.name;
        EXPECT_EQ(reached.paused, c.reached.paused) << c.name;
        // A click beside every window leaves the filter field.
        click(drawLog, ImVec2(1500, 900));
    }

    // Releasing Tab while typing hides the GUI, which then keeps nothing.
    typeIntoFilter();
    showGui(true);
    release(GLFW_KEY_TAB);
    EXPECT_FALSE(App::get().isGuiShown());
    EXPECT_TRUE(personUses(cameraObject).moved);
    click(drawLog, ImVec2(1500, 900));
}

} // namespace
