#pragma once

#include "core/FrameTime.h"
#include "events/EventListener.h"

#include <memory>
#include <string>

struct GLFWwindow;
struct GLFWmonitor;

namespace ZarvoLight {

struct WindowProps {
    std::string title;
    // Client size in screen coordinates (pixels on X11), each from 1 to `maxSize`.
    int width;
    int height;
    // Whether the user may change the size. Fixed windows keep a 16:9 aspect ratio.
    bool resizable = false;
};

// The one GLFW window and its OpenGL 4.3 core context, current on the main thread
// from creation to destruction. Turns GLFW input callbacks into hub events, publishes
// a WindowResizedEvent when its framebuffer changes size (a resize by the user, full
// screen) and a FileDroppedEvent when files are dropped on it, and handles the
// debugging keys F1 (wireframe), F2 (face culling) and F3 (full screen at the
// monitor's own video mode).
class Window : public EventListener {
public:
    // The largest side a window may ask for: frame buffers follow the window's size,
    // and every OpenGL 4.3 driver takes textures this large.
    static constexpr int maxSize = 16384;

    // Null when the size is out of range, or GLFW or the OpenGL 4.3 core context is
    // unavailable; the reason is logged.
    static std::unique_ptr<Window> create(WindowProps props);

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Destroys the window and terminates GLFW: no GL call is valid afterwards.
    ~Window() override;

    // Polls events (every listener runs from here), then swaps buffers.
    void onUpdate(FrameTime frameTime);
    void onEvent(Event& event) override;

    GLFWwindow* getNativeWindow() const { return nativeWindow; }
    // The framebuffer's size in pixels. A minimised window (0 x 0) keeps its last size,
    // so both are always positive.
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    explicit Window(WindowProps props);
    void installCallbacks();
    static void onFramebufferSize(GLFWwindow* nativeWindow, int newWidth, int newHeight);
    // Ignores 0 on either side (minimised) and an unchanged size; otherwise stores,
    // logs and publishes the new size.
    void resize(int newWidth, int newHeight);
    void toggleWireframe();
    void toggleCulling();
    void toggleFullscreen();

    GLFWwindow* nativeWindow = nullptr;
    GLFWmonitor* monitor = nullptr;
    std::string title;
    int width;
    int height;
    // The window's size in screen coordinates before full screen, to return to.
    int windowedWidth;
    int windowedHeight;
    bool wireframe = false;
    bool culling = false;
    bool fullscreen = false;
};

} // namespace ZarvoLight
