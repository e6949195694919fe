// What ImGui, the polled input and the key listeners hear of the window's input, driven
// through the callbacks GLFW calls from its event poll, as a slow frame's poll brings
// them: several at once, a press and its release together. Each takes effect in order
// and none is lost: a person's quick clicks and typing at a low frame rate, the keys
// after a click, and what is typed or clicked while the GUI is hidden.
#include "core/App.h"
#include "core/Layer.h"
#include "events/EventHub.h"
#include "events/EventListener.h"
#include "events/Input.h"
#include "events/KeyEvent.h"

#include "GlTest.h"
#include "WindowEvents.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

const ImVec2 buttonAt(60, 40);
const ImVec2 fieldAt(100, 90);
const ImVec2 elsewhere(1500, 900);
// The slider runs from 0 at x = 20 to 1 at x = 380.
const ImVec2 sliderStart(25, 140);
const ImVec2 sliderEnd(375, 140);

// A window with a button that counts its presses, a text field and a slider, at fixed
// places; each frame notes whether W reads held, as the camera polls it.
class Widgets : public Layer {
public:
    void onUpdate(FrameTime) override { wHeld.push_back(Input::isKeyPressed(GLFW_KEY_W)); }

    void onGuiRender() override
    {
        ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(400, 200), ImGuiCond_Always);
        ImGui::Begin("Widgets");
        ImGui::SetCursorScreenPos(ImVec2(buttonAt.x - 40, buttonAt.y - 10));
        if (ImGui::Button("Press", ImVec2(80, 20)))
            ++presses;
        ImGui::SetCursorScreenPos(ImVec2(fieldAt.x - 80, fieldAt.y - 10));
        ImGui::SetNextItemWidth(160);
        ImGui::InputText("##field", text, sizeof(text));
        ImGui::SetCursorScreenPos(ImVec2(20, sliderStart.y - 10));
        ImGui::SetNextItemWidth(360);
        ImGui::SliderFloat("##slider", &slider, 0.0f, 1.0f);
        ImGui::End();
    }

    int presses = 0;
    char text[64] = {};
    float slider = 0.0f;
    std::vector<bool> wHeld;
};

// Takes released keys as the demo's scene takes 1, 2 and 3: only while the GUI does not
// have the keyboard.
class SceneKeys : public EventListener {
public:
    SceneKeys() { EventHub::subscribe(EventType::KeyReleased, this); }

    void onEvent(Event& event) override
    {
        if (!Input::isKeyboardCapturedByGui())
            keys.push_back(static_cast<KeyReleasedEvent&>(event).getKeyCode());
    }

    std::vector<int> keys;
};

class GuiInputTest : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        widgets = new Widgets();
        App::get().pushOverlay(widgets);
    }

    void SetUp() override
    {
        GlTest::SetUp();
        // The back end reads the cursor only while it is over the window, which it
        // learns from this callback.
        events.cursorInside(true);
        showGui(true);
        events.click(elsewhere);
        frames(4);
        widgets->presses = 0;
        widgets->text[0] = '\0';
        widgets->slider = 0.0f;
        widgets->wHeld.clear();
    }

    static void showGui(bool shown)
    {
        if (App::get().isGuiShown() != shown) {
            WindowEvents(App::get().getWindow().getNativeWindow()).tab();
            frames(1);
        }
    }

    // Each frame ends in the window's event poll, which hands on the events given to the
    // callbacks before it (and finds nothing new of its own), for the frames after.
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            App::get().runFrame(1.0f / 60.0f);
    }

    void focusField()
    {
        events.click(fieldAt);
        frames(4);
        ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the field did not take the keyboard";
    }

    static Widgets* widgets;
    WindowEvents events{App::get().getWindow().getNativeWindow()};
    SceneKeys scene;
};

Widgets* GuiInputTest::widgets = nullptr;

// At two frames a second a person's click often falls within one poll, and the hand
// moves on before the next frame, perhaps out of the window: each click still presses
// what it was made on.
TEST_F(GuiInputTest, ClicksWithinOneEventPollPressWhatTheyWereMadeOn)
{
    const struct {
        const char* name;
        int clicks;
        bool moveAway;
        bool leaveWindow;
    } cases[] = {
        {"one click", 1, false, false},
        {"one click, then a move away", 1, true, false},
        {"two clicks, then a move away", 2, true, false},
        {"one click, then out of the window", 1, false, true},
    };
    for (const auto& c : cases) {
        widgets->presses = 0;
        for (int i = 0; i < c.clicks; ++i)
            events.click(buttonAt);
        if (c.moveAway)
            events.moveTo(elsewhere);
        // Into another window, which takes the focus: the back end then reads no
        // cursor at all.
        GLFWwindow* other = nullptr;
        if (c.leaveWindow) {
            events.cursorInside(false);
            glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
            other = glfwCreateWindow(64, 64, "elsewhere", nullptr, nullptr);
            glfwDefaultWindowHints();
            glfwFocusWindow(other);
        }
        frames(2 * c.clicks + 1);
        EXPECT_EQ(widgets->presses, c.clicks) << c.name;
        if (other) {
            glfwDestroyWindow(other);
            glfwFocusWindow(App::get().getWindow().getNativeWindow());
        }
        events.cursorInside(true);
    }
}

// A drag made within one poll moves the slider: the move is seen with the button held.
TEST_F(GuiInputTest, ADragWithinOneEventPollDrags)
{
    widgets->slider = 0.0f;
    events.moveTo(sliderStart);
    events.button(GLFW_PRESS);
    events.moveTo(sliderEnd);
    events.button(GLFW_RELEASE);
    frames(4);
    EXPECT_GT(widgets->slider, 0.95f);
}

// The text field keeps the keyboard while the GUI is hidden; what is typed and clicked
// then is for the scene, and lands nowhere in the GUI when it shows again.
TEST_F(GuiInputTest, WhatIsTypedOrClickedWhileHiddenStaysOutOfTheGui)
{
    events.click(fieldAt);
    frames(3);
    // The window hands on what it got at the end of the next frame, for the one after.
    events.type("ab");
    frames(2);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the field did not take the keyboard";
    ASSERT_STREQ(widgets->text, "ab");

    events.tab();
    frames(1);
    ASSERT_FALSE(App::get().isGuiShown());
    events.type("wasd");
    events.click(buttonAt);
    frames(2);
    events.tab();
    frames(4);

    ASSERT_TRUE(App::get().isGuiShown());
    EXPECT_STREQ(widgets->text, "ab");
    EXPECT_EQ(widgets->presses, 0);
    // Typing goes on into the field once it shows.
    events.type("c");
    frames(2);
    EXPECT_STREQ(widgets->text, "abc");
}

// The camera polls W once a frame. A press reads held from the frame after the poll it
// came in, and a press released within the same poll still reads held for that one
// frame: no tap of a key is lost, however slow the frames.
TEST_F(GuiInputTest, PollingSeesEveryPressInTheFrameAfterIt)
{
    const struct {
        const char* name;
        // Per frame, what its poll brings: 'p' a press, 'r' a release.
        std::vector<std::string> polls;
        // Per frame: the first frame draws before its poll, and so reads nothing held.
        std::vector<bool> held;
    } cases[] = {
        {"pressed and released within one poll", {"pr", "", ""}, {false, true, false}},
        {"pressed, then released two polls later", {"p", "", "r", ""}, {false, true, true, false}},
        {"tapped twice within one poll", {"prpr", "", "", "", ""}, {false, true, false, true, false}},
    };
    for (const auto& c : cases) {
        widgets->wHeld.clear();
        for (const std::string& poll : c.polls) {
            for (char action : poll)
                events.key(GLFW_KEY_W, action == 'p' ? GLFW_PRESS : GLFW_RELEASE);
            frames(1);
        }
        EXPECT_EQ(widgets->wHeld, c.held) << c.name;
    }
}

// The GUI's keys and characters, all within one poll: each edit applies in the order
// typed, Backspace included.
TEST_F(GuiInputTest, TheGuiTakesKeysAndCharactersInTheirOrder)
{
    const struct {
        const char* name;
        const char* before;
        // Letters and digits typed key by key; '<' is a Backspace pressed and released.
        const char* typed;
        const char* after;
    } cases[] = {
        {"a backspace after typing", "", "ab<", "a"},
        {"typing after a backspace", "", "ab<c", "ac"},
        {"two backspaces", "abc", "<<", "a"},
    };
    for (const auto& c : cases) {
        focusField();
        events.type(c.before);
        frames(2);
        for (const char* typed = c.typed; *typed; ++typed) {
            if (*typed == '<')
                events.tap(GLFW_KEY_BACKSPACE);
            else
                events.typeKeys(std::string(1, *typed));
        }
        frames(12);
        EXPECT_STREQ(widgets->text, c.after) << c.name;
        events.click(elsewhere);
        frames(4);
        widgets->text[0] = '\0';
    }
}

// A click and the keys typed after it arrive within one poll: the keys go where the
// click put the keyboard, to the field it was made on or back to the scene.
TEST_F(GuiInputTest, KeysAfterAClickGoWhereTheClickPutTheKeyboard)
{
    events.click(fieldAt);
    events.typeKeys("1");
    frames(8);
    EXPECT_STREQ(widgets->text, "1");
    EXPECT_TRUE(scene.keys.empty()) << "the scene took the 1 typed into the field";

    events.click(elsewhere);
    events.typeKeys("2");
    frames(8);
    EXPECT_STREQ(widgets->text, "1");
    EXPECT_EQ(scene.keys, std::vector<int>{GLFW_KEY_2}) << "the 2 typed after leaving the field was lost";
}

// The pointer has gone on while a button is held, but the events of its moves have not
// come yet (the frames are slower than the hand): the GUI goes by the events, so that
// a release still waiting is seen where it was made and not where the pointer went.
// Here the pointer is wherever the display has it (these events never move it), away
// from the slider's start.
TEST_F(GuiInputTest, TheGuiSeesTheCursorWhereTheEventsLeftIt)
{
    events.moveTo(sliderStart);
    events.button(GLFW_PRESS);
    frames(3);
    EXPECT_LT(widgets->slider, 0.05f) << "the slider followed the pointer before its move arrived";
    events.button(GLFW_RELEASE);
    frames(3);
    EXPECT_LT(widgets->slider, 0.05f);
}

} // namespace
