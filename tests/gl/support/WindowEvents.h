#pragma once

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <string>

// The window's event poll as its GLFW callbacks see it: each call is one event, handed
// to whatever callback is installed on the window at the time.
class WindowEvents {
public:
    explicit WindowEvents(GLFWwindow* window) : window(window) {}

    void moveTo(ImVec2 at);
    void button(int action);
    void click(ImVec2 at);
    void key(int key, int action);
    // A press and its release.
    void tap(int key);
    // Characters as the window delivers them, one callback each.
    void type(const std::string& characters);
    // Each character's key pressed, the character, the key released, as a keyboard
    // sends them. Letters and digits only.
    void typeKeys(const std::string& characters);
    // The cursor entering (true) or leaving the window.
    void cursorInside(bool inside);
    // Tab pressed and released: shows or hides the GUI.
    void tab() { tap(GLFW_KEY_TAB); }

private:
    GLFWwindow* window;
};
