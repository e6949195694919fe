#pragma once

#include "core/FrameTime.h"
#include "events/EventListener.h"
#include "events/InputState.h"
#include "window/InputQueue.h"

#include <memory>
#include <string>

struct GLFWwindow;
struct GLFWmonitor;

namespace ZarvoLight {

class HeadlessContext;

struct WindowProps {
    std::string title;
    // Client size in screen coordinates (pixels on X11), each from 1 to `maxSize`.
    int width;
    int height;
    // Whether the user may change the size. Fixed windows keep a 16:9 aspect ratio.
    bool resizable = false;
    // No window at all: an off-screen buffer of this size on Mesa's EGL surfaceless
    // platform, which needs no display (see HeadlessContext).
    bool headless = false;
};

// The surface frames end on, with its OpenGL 4.3 core context, current on the main
// thread from creation to destruction: the one GLFW window, or, headless, an off-screen
// buffer of the requested size that frame buffer 0 stands for (no input, no events,
// a fixed size, nothing to swap). Turns GLFW input into hub events, publishes a
// WindowResizedEvent when its framebuffer changes size (a resize by the user, full
// screen) and a FileDroppedEvent when files are dropped on it, and handles the
// debugging keys F1 (wireframe), F2 (face culling) and F3 (full screen at the
// monitor's own video mode).
//
// Input (keys, characters, mouse buttons, moves, the wheel) is queued as it arrives and
// handed on in order at the end of each frame's poll, one frame's share at a time (see
// InputQueue): its events are published and the polled state (`getInputState`) takes
// the same share, so that the next frame sees every press, also one released within
// the same poll, in the order they came.
class Window : public EventListener {
public:
    // The largest side a window may ask for: frame buffers follow the window's size,
    // and every OpenGL 4.3 driver takes textures this large.
    static constexpr int maxSize = 16384;

    // Null when the size is out of range, or GLFW (EGL when headless) or the OpenGL 4.3
    // core context is unavailable; the reason is logged in one line.
    static std::unique_ptr<Window> create(WindowProps props);

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Destroys the window and terminates GLFW: no GL call is valid afterwards.
    ~Window() override;

    // Polls events and publishes the next share of the input (every input listener runs
    // from here), then swaps buffers; nothing headless.
    void onUpdate(FrameTime frameTime);
    void onEvent(Event& event) override;

    // Null when headless.
    GLFWwindow* getNativeWindow() const { return nativeWindow; }
    bool isHeadless() const { return headless != nullptr; }
    // The framebuffer's size in pixels. A minimised window (0 x 0) keeps its last size,
    // so both are always positive.
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Keys, buttons and cursor as the input published so far leaves them: what polling
    // reads (Input). All released headless.
    const InputState& getInputState() const { return inputState; }
    // Called by the GLFW callbacks: keeps the event for its frame's share.
    void queueInput(const InputRecord& record) { inputQueue.push(record); }

private:
    explicit Window(WindowProps props);
    void openWindow(bool resizable);
    // Empty, or why the headless context could not be made.
    std::string openHeadless();
    void installCallbacks();
    void publishInput();
    void publish(const InputRecord& record);
    static void onFramebufferSize(GLFWwindow* nativeWindow, int newWidth, int newHeight);
    // Ignores 0 on either side (minimised) and an unchanged size; otherwise stores,
    // logs and publishes the new size.
    void resize(int newWidth, int newHeight);
    void toggleWireframe();
    void toggleCulling();
    void toggleFullscreen();

    GLFWwindow* nativeWindow = nullptr;
    std::unique_ptr<HeadlessContext> headless;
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
    InputQueue inputQueue;
    InputState inputState;
};

} // namespace ZarvoLight
