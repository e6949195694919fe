#include "window/GuiInput.h"

#include <imgui_impl_glfw.h>

namespace ZarvoLight {

bool (*GuiInput::guiShown)() = nullptr;
GLFWwindow* GuiInput::window = nullptr;
GLFWmousebuttonfun GuiInput::windowMouseButton = nullptr;
GLFWcursorposfun GuiInput::windowCursorPos = nullptr;
GLFWscrollfun GuiInput::windowScroll = nullptr;
GLFWkeyfun GuiInput::windowKey = nullptr;
GLFWcharfun GuiInput::windowChar = nullptr;
GuiInput::ButtonChange GuiInput::pending[GuiInput::capacity];
int GuiInput::first = 0;
int GuiInput::count = 0;
bool GuiInput::down[ImGuiMouseButton_COUNT] = {};
ImVec2 GuiInput::cursor;

void GuiInput::install(GLFWwindow* nativeWindow, bool (*shown)())
{
    window = nativeWindow;
    guiShown = shown;
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    cursor = ImVec2(static_cast<float>(x), static_cast<float>(y));

    windowMouseButton = glfwSetMouseButtonCallback(window, onMouseButton);
    windowCursorPos = glfwSetCursorPosCallback(window, onCursorPos);
    windowScroll = glfwSetScrollCallback(window, onScroll);
    windowKey = glfwSetKeyCallback(window, onKey);
    windowChar = glfwSetCharCallback(window, onChar);
    // Focus and the cursor entering or leaving go straight to the back end.
    glfwSetWindowFocusCallback(window, ImGui_ImplGlfw_WindowFocusCallback);
    glfwSetCursorEnterCallback(window, ImGui_ImplGlfw_CursorEnterCallback);
}

void GuiInput::uninstall()
{
    glfwSetMouseButtonCallback(window, windowMouseButton);
    glfwSetCursorPosCallback(window, windowCursorPos);
    glfwSetScrollCallback(window, windowScroll);
    glfwSetKeyCallback(window, windowKey);
    glfwSetCharCallback(window, windowChar);
    glfwSetWindowFocusCallback(window, nullptr);
    glfwSetCursorEnterCallback(window, nullptr);
    count = 0;
    window = nullptr;
}

void GuiInput::feed(ImGuiIO& io)
{
    bool changed[ImGuiMouseButton_COUNT] = {};
    bool anyChanged = false;
    ImVec2 position;
    for (; count > 0; pop()) {
        const ButtonChange& change = pending[first];
        if (down[change.button] == change.down)
            continue;
        // The next change of this button waits for the next frame.
        if (changed[change.button])
            break;
        changed[change.button] = true;
        anyChanged = true;
        position = change.position;
        apply(change);
    }
    for (int button = 0; button < ImGuiMouseButton_COUNT; ++button)
        io.MouseDown[button] = down[button];
    // The back end leaves the position invalid when the mouse is not over the window.
    if (anyChanged && ImGui::IsMousePosValid(&io.MousePos))
        io.MousePos = position;
}

void GuiInput::onMouseButton(GLFWwindow* nativeWindow, int button, int action, int mods)
{
    if (windowMouseButton)
        windowMouseButton(nativeWindow, button, action, mods);
    if (button < 0 || button >= ImGuiMouseButton_COUNT || (action == GLFW_PRESS && !guiShown()))
        return;
    push({button, action == GLFW_PRESS, cursor});
}

void GuiInput::onCursorPos(GLFWwindow* nativeWindow, double x, double y)
{
    if (windowCursorPos)
        windowCursorPos(nativeWindow, x, y);
    cursor = ImVec2(static_cast<float>(x), static_cast<float>(y));
}

void GuiInput::onScroll(GLFWwindow* nativeWindow, double x, double y)
{
    if (windowScroll)
        windowScroll(nativeWindow, x, y);
    if (guiShown())
        ImGui_ImplGlfw_ScrollCallback(nativeWindow, x, y);
}

void GuiInput::onKey(GLFWwindow* nativeWindow, int key, int scancode, int action, int mods)
{
    if (windowKey)
        windowKey(nativeWindow, key, scancode, action, mods);
    if (action == GLFW_RELEASE || guiShown())
        ImGui_ImplGlfw_KeyCallback(nativeWindow, key, scancode, action, mods);
}

void GuiInput::onChar(GLFWwindow* nativeWindow, unsigned int character)
{
    if (windowChar)
        windowChar(nativeWindow, character);
    if (guiShown())
        ImGui_ImplGlfw_CharCallback(nativeWindow, character);
}

void GuiInput::push(const ButtonChange& change)
{
    // Full only when frames stall for long: the oldest change then takes effect unseen.
    if (count == capacity) {
        apply(pending[first]);
        pop();
    }
    pending[(first + count) % capacity] = change;
    ++count;
}

void GuiInput::apply(const ButtonChange& change)
{
    down[change.button] = change.down;
}

void GuiInput::pop()
{
    first = (first + 1) % capacity;
    --count;
}

} // namespace ZarvoLight
