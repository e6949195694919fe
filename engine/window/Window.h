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
    int width;
    int height;
};

// The one GLFW window and its OpenGL 4.3 core context, current on the main thread
// from creation to destruction. Turns GLFW input callbacks into hub events and handles
// the debugging keys F1 (wireframe), F2 (face culling) and F3 (full screen).
class Window : public EventListener {
public:
    // Null when GLFW or the OpenGL 4.3 core context is unavailable; the reason is
    // logged.
    static std::unique_ptr<Window> create(WindowProps props);

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Destroys the window and terminates GLFW: no GL call is valid afterwards.
    ~Window() override;

    // Polls events (every listener runs from here), then swaps buffers.
    void onUpdate(FrameTime frameTime);
    void onEvent(Event& event) override;

    GLFWwindow* getNativeWindow() const { return nativeWindow; }
    // Client size in pixels, fixed at creation.
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    explicit Window(WindowProps props);
    void installCallbacks();
    void toggleWireframe();
    void toggleCulling();
    void toggleFullscreen();

    GLFWwindow* nativeWindow = nullptr;
    GLFWmonitor* monitor = nullptr;
    std::string title;
    int width;
    int height;
    bool wireframe = false;
    bool culling = false;
    bool fullscreen = false;
};

} // namespace ZarvoLight
