#pragma once

#include <utility>

namespace ZarvoLight {

// Polled input: whether a key or mouse button is down now, and where the cursor is.
// Every call forwards to `instance`, which points at the GLFW implementation from
// before `main` on; tests swap in their own implementation and restore it afterwards.
// Valid only while the application's window exists.
class Input {
public:
    // GLFW key code; true while the key is pressed or repeating.
    static bool isKeyPressed(int keyCode);
    // GLFW mouse-button number (0 left); true only while pressed.
    static bool isMouseButtonPressed(int button);
    // Cursor (x, y) in screen coordinates relative to the client area, y downwards.
    static std::pair<float, float> getMousePosition();
    static float getMouseX();
    static float getMouseY();

    static Input* instance;

protected:
    ~Input() = default;

    virtual bool isKeyPressedImpl(int keyCode) = 0;
    virtual bool isMouseButtonPressedImpl(int button) = 0;
    virtual std::pair<float, float> getMousePositionImpl() = 0;
    virtual float getMouseXImpl() = 0;
    virtual float getMouseYImpl() = 0;
};

} // namespace ZarvoLight
