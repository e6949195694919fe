/*
 * Collects the window's published events in an input state and hands ImGui a snapshot of it once
 * per frame. Keys, buttons and the cursor wait in that state until feed copies them, while
 * characters and wheel turns go into ImGui's own input as they arrive. Visibility is asked at each
 * event, so presses are filtered by whether the GUI was shown when they were delivered.
 */
#include "window/GuiInput.h"

#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "events/MouseEvent.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>

namespace ZarvoLight {

GuiInput::GuiInput(GLFWwindow* window, bool (*guiShown)()) : window(window), guiShown(guiShown)
{
    // The state starts from the real cursor position, because a move event comes only once the
    // mouse moves and a click may precede it.
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    state.moveCursor(static_cast<float>(x), static_cast<float>(y));
    for (EventType type : {EventType::KeyPressed, EventType::KeyReleased, EventType::KeyTyped,
                           EventType::MouseButtonPressed, EventType::MouseButtonReleased, EventType::MouseMoved,
                           EventType::MouseScrolled})
        EventHub::subscribe(type, this);
    glfwSetWindowFocusCallback(window, ImGui_ImplGlfw_WindowFocusCallback);
    glfwSetCursorEnterCallback(window, ImGui_ImplGlfw_CursorEnterCallback);
}

GuiInput::~GuiInput()
{
    // The window must still exist here. Afterwards GLFW no longer calls into the back end through
    // these two callbacks.
    glfwSetWindowFocusCallback(window, nullptr);
    glfwSetCursorEnterCallback(window, nullptr);
}

void GuiInput::onEvent(Event& event)
{
    ImGuiIO& io = ImGui::GetIO();
    switch (event.getType()) {
    case EventType::KeyPressed:
        onKey(static_cast<KeyPressedEvent&>(event).getKeyCode(), true);
        break;
    case EventType::KeyReleased:
        onKey(static_cast<KeyReleasedEvent&>(event).getKeyCode(), false);
        break;
    case EventType::KeyTyped:
        if (guiShown())
            io.AddInputCharacter(static_cast<KeyTypedEvent&>(event).getCharacter());
        break;
    case EventType::MouseButtonPressed:
        onButton(static_cast<MouseButtonPressedEvent&>(event).getButton(), true);
        break;
    case EventType::MouseButtonReleased:
        onButton(static_cast<MouseButtonReleasedEvent&>(event).getButton(), false);
        break;
    case EventType::MouseMoved: {
        const auto& moved = static_cast<MouseMovedEvent&>(event);
        state.moveCursor(moved.getX(), moved.getY());
        break;
    }
    case EventType::MouseScrolled:
        if (guiShown()) {
            const auto& scrolled = static_cast<MouseScrolledEvent&>(event);
            // Added up rather than assigned: two turns of 1 before a frame scroll by 2. ImGui
            // zeroes the sums when its frame ends.
            io.MouseWheelH += scrolled.getXOffset();
            io.MouseWheel += scrolled.getYOffset();
        }
        break;
    default:
        break;
    }
}

void GuiInput::onKey(int key, bool pressed)
{
    // A release is recorded whether or not the GUI is shown: a key pressed while it was shown and
    // let go while hidden would otherwise still be down when it returns.
    if (!pressed) {
        state.releaseKey(key);
        settleWhileHidden();
    } else if (guiShown()) {
        state.pressKey(key);
    }
}

void GuiInput::onButton(int button, bool pressed)
{
    if (!pressed) {
        state.releaseButton(button);
        buttonChanged = true;
        settleWhileHidden();
    } else if (guiShown()) {
        // A press dropped while hidden leaves buttonChanged alone too, so it can't force a cursor
        // position on ImGui later.
        state.pressButton(button);
        buttonChanged = true;
    }
}

void GuiInput::settleWhileHidden()
{
    if (!guiShown())
        state.frameSeen();
}

void GuiInput::feed(ImGuiIO& io)
{
    // The back end's key map gives ImGui GLFW's key codes.
    for (int key = 0; key < InputState::keyCount && key < IM_ARRAYSIZE(io.KeysDown); ++key)
        io.KeysDown[key] = state.isKeyDown(key);
    // ImGui has one flag per modifier, so either side's key sets it and letting go of one while
    // the other is held keeps it set.
    io.KeyCtrl = state.isKeyDown(GLFW_KEY_LEFT_CONTROL) || state.isKeyDown(GLFW_KEY_RIGHT_CONTROL);
    io.KeyShift = state.isKeyDown(GLFW_KEY_LEFT_SHIFT) || state.isKeyDown(GLFW_KEY_RIGHT_SHIFT);
    io.KeyAlt = state.isKeyDown(GLFW_KEY_LEFT_ALT) || state.isKeyDown(GLFW_KEY_RIGHT_ALT);
    io.KeySuper = state.isKeyDown(GLFW_KEY_LEFT_SUPER) || state.isKeyDown(GLFW_KEY_RIGHT_SUPER);
    for (int button = 0; button < ImGuiMouseButton_COUNT; ++button)
        io.MouseDown[button] = state.isButtonDown(button);
    // The back end leaves no position while the cursor is neither over the window nor
    // the window focused.
    if (buttonChanged || ImGui::IsMousePosValid(&io.MousePos)) {
        const auto [x, y] = state.getCursor();
        io.MousePos = ImVec2(x, y);
    }
    // Comes after the copying above, so that a press and release from one poll have been shown as
    // held before the release takes effect.
    state.frameSeen();
    // Left set, it would keep placing the cursor at its last position in later frames, even after
    // it had left the window.
    buttonChanged = false;
}

} // namespace ZarvoLight
