#include "ControlPanel.h"
#include "SceneLayer.h"

#include "core/App.h"
#include "window/LogWindow.h"

#include "GlTest.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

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

    LogWindow::addLog("[10:00:00] ZARVO_LIGHT: GLFW Error (65544): no display\n");
    LogWindow::addLog("[10:00:01] ZARVO_LIGHT: Shader error in line 3\n");
    LogWindow::addLog("[10:00:02] ZARVO_LIGHT: 50% done %s {0}\n");

    const struct {
        const char* filter;
        bool glfwLine, errorLine, percentLine;
    } cases[] = {
        {"", true, true, true},
        {"error,-GLFW", false, true, false},
        {"-error", false, false, true},
    };
    for (const auto& c : cases) {
        LogWindow::setFilter(c.filter);
        const std::string shown = submittedText(drawLog);
        EXPECT_EQ(has(shown, "GLFW Error (65544): no display"), c.glfwLine) << c.filter;
        EXPECT_EQ(has(shown, "Shader error in line 3"), c.errorLine) << c.filter;
        EXPECT_EQ(has(shown, "50% done %s {0}"), c.percentLine) << c.filter;

        click(drawLog, logButton(2));
        EXPECT_EQ(has(clipboard, "GLFW Error"), c.glfwLine) << c.filter;
        EXPECT_EQ(has(clipboard, "Shader error"), c.errorLine) << c.filter;
        EXPECT_EQ(has(clipboard, "50% done %s {0}"), c.percentLine) << c.filter;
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

} // namespace
