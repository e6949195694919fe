#pragma once

#include <utility>

namespace ZarvoLight {

// What the GUI is using at the moment: the mouse while it is over a GUI window or
// dragging one of its widgets, the keyboard while a GUI text field has it.
struct GuiCapture {
    bool mouse = false;
    bool keyboard = false;
};

// Polled input: whether a key or mouse button is down and where the cursor is, as the
// window's input handed to the frames so far leaves them (see Window): the same for
// every read within a frame, and a press released within one event poll still reads
// down for one frame. Every call forwards to `instance`, which points at the window's
// implementation from before `main` on; tests swap in their own implementation and
// restore it afterwards. Valid only while the application's window exists.
//
// Input the GUI is using is the GUI's: keys read as released while the GUI has the
// keyboard, mouse buttons while it has the mouse. The cursor position always reads true.
class Input {
public:
    // GLFW key code; true while the key is pressed or repeating and the GUI does not
    // have the keyboard.
    static bool isKeyPressed(int keyCode);
    // GLFW mouse-button number (0 left); true only while pressed and the GUI does not
    // have the mouse.
    static bool isMouseButtonPressed(int button);
    // Cursor (x, y) in screen coordinates relative to the client area, y downwards.
    static std::pair<float, float> getMousePosition();
    static float getMouseX();
    static float getMouseY();

    // Event listeners that act on input ask these before acting.
    static bool isMouseCapturedByGui() { return guiCapture().mouse; }
    static bool isKeyboardCapturedByGui() { return guiCapture().keyboard; }
    // The GUI answers what it uses, asked at every poll; null (the default) when there
    // is no GUI, which captures nothing.
    static void setGuiCaptureQuery(GuiCapture (*query)()) { guiCaptureQuery = query; }

    static Input* instance;

protected:
    ~Input() = default;

    virtual bool isKeyPressedImpl(int keyCode) = 0;
    virtual bool isMouseButtonPressedImpl(int button) = 0;
    virtual std::pair<float, float> getMousePositionImpl() = 0;
    virtual float getMouseXImpl() = 0;
    virtual float getMouseYImpl() = 0;

private:
    static GuiCapture guiCapture() { return guiCaptureQuery ? guiCaptureQuery() : GuiCapture{}; }

    static GuiCapture (*guiCaptureQuery)();
};

} // namespace ZarvoLight
