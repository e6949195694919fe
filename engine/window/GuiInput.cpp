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
GuiInput::Change GuiInput::pending[GuiInput::capacity];
int GuiInput::first = 0;
int GuiInput::count = 0;
bool GuiInput::down[ImGuiMouseButton_COUNT] = {};
ImVec2 GuiInput::cursor;
ImVec2 GuiInput::appliedCursor;

void GuiInput::install(GLFWwindow* nativeWindow, bool (*shown)())
{
    window = nativeWindow;
    guiShown = shown;
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    cursor = ImVec2(static_cast<float>(x), static_cast<float>(y));
    appliedCursor = cursor;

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

// A frame takes the waiting changes in order up to one button change, and a move after
// it waits for the next frame, so that the press is seen where it was made. A change
// after a move made with a button down waits too, so that the move is seen held.
void GuiInput::feed(ImGuiIO& io)
{
    const bool waiting = count > 0;
    bool changed = false;
    bool movedHeld = false;
    for (; count > 0; pop()) {
        const Change& change = pending[first];
        const bool isMove = change.button < 0;
        if (isMove ? changed : (changed || movedHeld))
            break;
        if (isMove)
            movedHeld = movedHeld || anyDown();
        else
            changed = down[change.button] != change.down;
        apply(change);
    }
    for (int button = 0; button < ImGuiMouseButton_COUNT; ++button)
        io.MouseDown[button] = down[button];
    // A change was made over the window, where the cursor then was, even when the cursor
    // has left it since (and the back end reads no position).
    if (waiting)
        io.MousePos = appliedCursor;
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
    if (count > 0)
        push({-1, false, cursor});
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

void GuiInput::push(const Change& change)
{
    // Full only when frames stall for long: the oldest change then takes effect unseen.
    if (count == capacity) {
        apply(pending[first]);
        pop();
    }
    pending[(first + count) % capacity] = change;
    ++count;
}

void GuiInput::apply(const Change& change)
{
    appliedCursor = change.position;
    if (change.button >= 0)
        down[change.button] = change.down;
}

bool GuiInput::anyDown()
{
    for (bool isDown : down) {
        if (isDown)
            return true;
    }
    return false;
}

void GuiInput::pop()
{
    first = (first + 1) % capacity;
    --count;
}

} // namespace ZarvoLight
