// The viewer's animation controls as a person uses them: Space, and the Animation
// window clicked and dragged with the mouse through ImGui; and the pose that
// --animation and --time ask for. On a triangle of our own that two
// animations move.
#include "AnimationPanel.h"
#include "Viewer.h"

#include "events/EventHub.h"
#include "events/Input.h"
#include "events/KeyEvent.h"
#include "scene/Animator.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"
#include "window/ImGuiLayer.h"

// Before anything that includes GLFW: it brings GLEW's GL header.
#include "GlTest.h"
#include "FakeInput.h"
#include "LogCapture.h"
#include "MovingTriangle.h"
#include "ScratchDir.h"

#include <GLFW/glfw3.h>
#include <glm/glm.hpp>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace ZarvoLight;
using namespace ZarvoViewer;

namespace {

const char* triangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

void release(int key)
{
    KeyReleasedEvent event(key);
    EventHub::publish(event);
}

// While it lives, a GUI text field has the keyboard.
class TypingInGui {
public:
    TypingInGui()
    {
        Input::setGuiCaptureQuery(+[] { return GuiCapture{false, true}; });
    }
    ~TypingInGui() { Input::setGuiCaptureQuery(&ImGuiLayer::capture); }
    TypingInGui(const TypingInGui&) = delete;
    TypingInGui& operator=(const TypingInGui&) = delete;
};

class ViewerAnimationTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1920, 1080);
        io.DeltaTime = 1.0f / 60.0f;
        io.SetClipboardTextFn = [](void*, const char* text) { clipboard = text; };
        viewer = std::make_unique<Viewer>();
        ASSERT_TRUE(viewer->open(writeMovingTriangle(scratch)));
        ASSERT_NE(viewer->getAnimator(), nullptr);
        viewer->getStage().render(0.0f);
    }
    void TearDown() override
    {
        viewer.reset();
        GlTest::TearDown();
    }

    Animator& animator() { return *viewer->getAnimator(); }
    // Where the animation has moved the triangle from where the file puts it.
    glm::vec3 moved() const { return glm::vec3(viewer->getStage().getModel()->getPlacement(0)[3]); }

    // One GUI frame of the viewer's windows with the mouse at `mouse` and its left
    // button as given.
    void guiFrame(ImVec2 mouse = ImVec2(-1, -1), bool down = false)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        viewer->onGuiRender();
        ImGui::Render();
    }

    // The text of the window that `draw` opens in one GUI frame, through ImGui's own log
    // of rendered text, which ends (on the clipboard) with that window.
    template <typename Draw>
    std::string textOf(Draw draw)
    {
        clipboard.clear();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImGui::LogToClipboard();
        draw();
        ImGui::Render();
        return std::exchange(clipboard, {});
    }
    // The Model window is the viewer's first.
    std::string modelText()
    {
        return textOf([this] { viewer->onGuiRender(); });
    }
    // Whether the last GUI frame drew the window of that name.
    static bool drawn(const char* name)
    {
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window && window->LastFrameActive == ImGui::GetFrameCount();
    }

    bool hovers(ImVec2 at, ImGuiID id)
    {
        guiFrame(at);
        return ImGui::GetCurrentContext()->HoveredId == id;
    }

    // Where the mouse hovers the Animation window's widget of ID `label` ("###play"),
    // found as a person finds it: by moving the mouse over the window. Empty when nowhere.
    ImRect widget(const char* label)
    {
        guiFrame();
        ImGuiWindow* window = ImGui::FindWindowByName("Animation");
        const ImGuiID id = window->GetID(label);
        const ImRect area = window->Rect();
        for (float y = area.Min.y; y < area.Max.y; y += 3.0f)
            for (float x = area.Min.x; x < area.Max.x; x += 12.0f)
                if (hovers(ImVec2(x, y), id))
                    return extent(ImVec2(x, y), id);
        return ImRect();
    }

    // The box round `at` in which the mouse hovers `id`, to the pixel.
    ImRect extent(ImVec2 at, ImGuiID id)
    {
        ImRect box(at, at);
        while (hovers(ImVec2(box.Min.x - 1.0f, at.y), id))
            box.Min.x -= 1.0f;
        while (hovers(ImVec2(box.Max.x + 1.0f, at.y), id))
            box.Max.x += 1.0f;
        while (hovers(ImVec2(at.x, box.Min.y - 1.0f), id))
            box.Min.y -= 1.0f;
        while (hovers(ImVec2(at.x, box.Max.y + 1.0f), id))
            box.Max.y += 1.0f;
        return box;
    }

    void click(const char* label)
    {
        const ImRect box = widget(label);
        ASSERT_GT(box.GetWidth(), 0.0f) << label << " is not in the Animation window";
        guiFrame(box.GetCenter(), true);
        guiFrame(box.GetCenter(), false);
    }

    // The point at `fraction` of a slider's width, on its middle line.
    static ImVec2 along(const ImRect& slider, float fraction)
    {
        return ImVec2(slider.Min.x + fraction * slider.GetWidth(), slider.GetCenter().y);
    }

    ScratchDir scratch;
    FakeInput input;
    std::unique_ptr<Viewer> viewer;
    static std::string clipboard;
};

std::string ViewerAnimationTest::clipboard;

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(ViewerAnimationTest, AModelPlaysItsFirstAnimationLoopingOnceShown)
{
    EXPECT_TRUE(animator().isPlaying());
    EXPECT_TRUE(animator().isLooping());
    EXPECT_EQ(animator().getAnimation(), 0u);
    viewer->getStage().render(0.25f);
    EXPECT_NEAR(animator().getTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(moved().y, 0.5f, 1e-4f);
}

// Space (released) plays and pauses; not while a text field has the keyboard, where a
// space is the field's.
TEST_F(ViewerAnimationTest, SpacePlaysAndPausesUnlessATextFieldHasTheKeyboard)
{
    const struct {
        const char* name;
        bool typing;
        bool playingAfter;
    } cases[] = {
        {"space pauses", false, false},
        {"a space typed into a field", true, false},
        {"space plays", false, true},
        {"space pauses again", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float before = animator().getTime();
        LogCapture log;
        {
            std::optional<TypingInGui> typing;
            if (c.typing)
                typing.emplace();
            release(GLFW_KEY_SPACE);
        }
        EXPECT_EQ(animator().isPlaying(), c.playingAfter);
        viewer->getStage().render(0.2f);
        EXPECT_NEAR(animator().getTime(), before + (c.playingAfter ? 0.2f : 0.0f), 1e-5f);
        char line[64];
        std::snprintf(line, sizeof(line), "%s animation 0 'rise' %s %.2f s", c.playingAfter ? "Playing" : "Paused",
                      c.playingAfter ? "from" : "at", before);
        EXPECT_EQ(log.contains(line), !c.typing) << line;
    }
}

TEST_F(ViewerAnimationTest, WithoutAnimationSpaceDoesNothingAndNoAnimationWindowShows)
{
    guiFrame();
    EXPECT_TRUE(drawn("Animation"));
    ASSERT_TRUE(viewer->open(scratch.write("triangle.obj", triangleObj)));
    EXPECT_EQ(viewer->getAnimator(), nullptr);
    LogCapture log;
    release(GLFW_KEY_SPACE);
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(has(modelText(), "Animations 0"));
    EXPECT_FALSE(drawn("Animation"));
}

TEST_F(ViewerAnimationTest, TheFiguresCountTheAnimationsAndTheirWindowListsThem)
{
    const std::string figures = modelText();
    for (const char* part : {"Bones      0, morph targets 0", "Animations 2"})
        EXPECT_TRUE(has(figures, part)) << part << " in\n" << figures;
    AnimationPanel panel;
    const std::string controls = textOf([&] { panel.draw(animator()); });
    for (const char* part : {"0  rise  1.00 s", "1  slide  2.00 s", "Pause", "Loop", "Speed", "1.00 x", "Time",
                             "0.00 s"})
        EXPECT_TRUE(has(controls, part)) << part << " in\n" << controls;
}

// A click on an animation plays it from its start, in place of the one before.
TEST_F(ViewerAnimationTest, ClickingAnAnimationPlaysItFromItsStart)
{
    viewer->getStage().render(0.5f);
    animator().pause();
    click("###clip1");
    EXPECT_EQ(animator().getAnimation(), 1u);
    EXPECT_TRUE(animator().isPlaying());
    EXPECT_EQ(animator().getTime(), 0.0f);
    viewer->getStage().render(1.0f);
    EXPECT_NEAR(moved().x, 1.5f, 1e-4f);
    EXPECT_NEAR(moved().y, 0.0f, 1e-4f) << "what the first animation moved is back";
}

TEST_F(ViewerAnimationTest, TheButtonsPlayPauseAndLoopAndTheSliderSetsTheSpeed)
{
    click("###play");
    EXPECT_FALSE(animator().isPlaying());
    click("###play");
    EXPECT_TRUE(animator().isPlaying());
    click("###loop");
    EXPECT_FALSE(animator().isLooping());

    const ImRect speed = widget("###speed");
    guiFrame(along(speed, 1.0f), true);
    guiFrame(along(speed, 1.0f), false);
    EXPECT_EQ(animator().getSpeed(), 4.0f);
    const float before = animator().getTime();
    viewer->getStage().render(0.125f);
    EXPECT_NEAR(animator().getTime(), before + 0.5f, 1e-5f);
}

// While the time slider is held the animation stands still where it is dragged, the
// model posed there; let go, it plays on if it played before.
TEST_F(ViewerAnimationTest, DraggingTheTimePosesTheModelThere)
{
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        playing ? animator().play() : animator().pause();
        const ImRect slider = widget("###time");
        ASSERT_GT(slider.GetWidth(), 100.0f);
        guiFrame(along(slider, 0.25f), true);
        const float first = animator().getTime();
        EXPECT_FALSE(animator().isPlaying());
        EXPECT_NEAR(first, 0.25f, 0.05f);
        EXPECT_NEAR(moved().y, 2.0f * first, 1e-4f);
        viewer->getStage().render(0.5f);
        EXPECT_EQ(animator().getTime(), first);

        guiFrame(along(slider, 0.75f), true);
        const float second = animator().getTime();
        EXPECT_NEAR(second, 0.75f, 0.05f);
        EXPECT_NEAR(moved().y, 2.0f * second, 1e-4f);
        guiFrame(along(slider, 0.75f), false);
        EXPECT_EQ(animator().isPlaying(), playing);
    }
}

// What --animation and --time ask of the model shown: paused at a time of an animation,
// or playing an animation from its start; an animation it does not have is refused.
TEST_F(ViewerAnimationTest, ShowsTheAnimationAndTimeAskedForOrSaysWhyNot)
{
    const struct {
        std::optional<std::size_t> index;
        std::optional<float> pausedAt;
        std::string failure;
        std::size_t animation;
        bool playing;
        float time;
        glm::vec3 moved;
    } cases[] = {
        {std::nullopt, 0.5f, "", 0, false, 0.5f, {0.0f, 1.0f, 0.0f}},
        {1, 1.5f, "", 1, false, 1.5f, {2.25f, 0.0f, 0.0f}},
        // Kept within the animation's two seconds.
        {1, 7.0f, "", 1, false, 2.0f, {3.0f, 0.0f, 0.0f}},
        {0, std::nullopt, "", 0, true, 0.0f, {0.0f, 0.0f, 0.0f}},
        {2, 0.5f, "the model has only 2 animations (0 to 1)", 0, true, 0.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "animation " << c.index.value_or(99) << " at "
                                        << c.pausedAt.value_or(-1.0f));
        EXPECT_EQ(viewer->showAnimation(c.index, c.pausedAt), c.failure);
        EXPECT_EQ(animator().getAnimation(), c.animation);
        EXPECT_EQ(animator().isPlaying(), c.playing);
        EXPECT_NEAR(animator().getTime(), c.time, 1e-5f);
        EXPECT_NEAR(glm::length(moved() - c.moved), 0.0f, 1e-4f);
    }

    ASSERT_TRUE(viewer->open(scratch.write("triangle.obj", triangleObj)));
    EXPECT_EQ(viewer->showAnimation(0, 1.0f), "the model has no animation");
    EXPECT_EQ(viewer->showAnimation(std::nullopt, 1.0f), "");
}

} // namespace
