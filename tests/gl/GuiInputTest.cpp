// What ImGui hears of the window's input, driven through the callbacks GLFW calls from
// its event poll: a person's quick clicks at a low frame rate, and what is typed or
// clicked while the GUI is hidden.
#include "core/App.h"
#include "core/Layer.h"

#include "GlTest.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <string>

using namespace ZarvoLight;

namespace {

const ImVec2 buttonAt(60, 40);
const ImVec2 fieldAt(100, 90);
const ImVec2 elsewhere(1500, 900);
// The slider runs from 0 at x = 20 to 1 at x = 380.
const ImVec2 sliderStart(25, 140);
const ImVec2 sliderEnd(375, 140);

// A window with a button that counts its presses and a text field, at fixed places.
class Widgets : public Layer {
public:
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
};

// The event poll as the window's callbacks see it: each call is one event.
class Events {
public:
    explicit Events(GLFWwindow* window) : window(window) {}

    void moveTo(ImVec2 at)
    {
        const GLFWcursorposfun callback = glfwSetCursorPosCallback(window, nullptr);
        glfwSetCursorPosCallback(window, callback);
        callback(window, at.x, at.y);
    }
    void button(int action)
    {
        const GLFWmousebuttonfun callback = glfwSetMouseButtonCallback(window, nullptr);
        glfwSetMouseButtonCallback(window, callback);
        callback(window, GLFW_MOUSE_BUTTON_LEFT, action, 0);
    }
    void click(ImVec2 at)
    {
        moveTo(at);
        button(GLFW_PRESS);
        button(GLFW_RELEASE);
    }
    void key(int key, int action)
    {
        const GLFWkeyfun callback = glfwSetKeyCallback(window, nullptr);
        glfwSetKeyCallback(window, callback);
        callback(window, key, glfwGetKeyScancode(key), action, 0);
    }
    void type(const std::string& characters)
    {
        const GLFWcharfun callback = glfwSetCharCallback(window, nullptr);
        glfwSetCharCallback(window, callback);
        for (char c : characters)
            callback(window, static_cast<unsigned char>(c));
    }
    // The cursor entering (true) or leaving the window.
    void cursorInside(bool inside)
    {
        const GLFWcursorenterfun callback = glfwSetCursorEnterCallback(window, nullptr);
        glfwSetCursorEnterCallback(window, callback);
        callback(window, inside ? GLFW_TRUE : GLFW_FALSE);
    }
    // Tab pressed and released: shows or hides the GUI.
    void tab()
    {
        key(GLFW_KEY_TAB, GLFW_PRESS);
        key(GLFW_KEY_TAB, GLFW_RELEASE);
    }

private:
    GLFWwindow* window;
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
        frames(3);
        widgets->presses = 0;
        widgets->text[0] = '\0';
    }

    static void showGui(bool shown)
    {
        if (App::get().isGuiShown() != shown) {
            Events(App::get().getWindow().getNativeWindow()).tab();
            frames(1);
        }
    }

    // Each frame ends in the window's event poll, which finds nothing new here.
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            App::get().runFrame(1.0f / 60.0f);
    }

    static Widgets* widgets;
    Events events{App::get().getWindow().getNativeWindow()};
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
    events.type("ab");
    frames(1);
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
    frames(1);
    EXPECT_STREQ(widgets->text, "abc");
}

} // namespace
