/*
 * Plays input to a window by calling its GLFW callbacks directly. The callback is looked up at
 * each call, so one installed later is still found; click(), tap() and typeKeys() are sequences of
 * the single events.
 */
#include "WindowEvents.h"

#include <cctype>

namespace {

// The callback of a kind installed on the window: set to null and back, which returns it.
template <typename Callback>
Callback installed(GLFWwindow* window, Callback (*set)(GLFWwindow*, Callback))
{
    // GLFW has no getter, but its setters return the previous callback, so it is taken out and put
    // straight back.
    const Callback callback = set(window, nullptr);
    set(window, callback);
    return callback;
}

int keyOf(char character)
{
    // toupper() is undefined for most negative values, which a plain char may hold.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    // GLFW's codes for letters and digits are their upper-case ASCII codes.
    return static_cast<int>(upper);
}

} // namespace

void WindowEvents::moveTo(ImVec2 at)
{
    installed(window, glfwSetCursorPosCallback)(window, at.x, at.y);
}

void WindowEvents::button(int action)
{
    installed(window, glfwSetMouseButtonCallback)(window, GLFW_MOUSE_BUTTON_LEFT, action, 0);
}

void WindowEvents::click(ImVec2 at)
{
    // The cursor moves first, so that the press lands at the new position.
    moveTo(at);
    button(GLFW_PRESS);
    button(GLFW_RELEASE);
}

void WindowEvents::key(int key, int action)
{
    installed(window, glfwSetKeyCallback)(window, key, glfwGetKeyScancode(key), action, 0);
}

void WindowEvents::tap(int keyCode)
{
    key(keyCode, GLFW_PRESS);
    key(keyCode, GLFW_RELEASE);
}

void WindowEvents::type(const std::string& characters)
{
    const GLFWcharfun callback = installed(window, glfwSetCharCallback);
    for (char c : characters)
        callback(window, static_cast<unsigned char>(c));
}

void WindowEvents::typeKeys(const std::string& characters)
{
    for (char c : characters) {
        key(keyOf(c), GLFW_PRESS);
        type(std::string(1, c));
        key(keyOf(c), GLFW_RELEASE);
    }
}

void WindowEvents::cursorInside(bool inside)
{
    installed(window, glfwSetCursorEnterCallback)(window, inside ? GLFW_TRUE : GLFW_FALSE);
}
