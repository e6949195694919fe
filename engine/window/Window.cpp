#include "window/Window.h"

#include "core/Log.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "events/MouseEvent.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace ZarvoLight {

namespace {

void onGlfwError(int code, const char* description)
{
    Log::getLogger()->error("GLFW Error ({0}): {1}", code, description);
}

void onKey(GLFWwindow*, int key, int, int action, int)
{
    if (action == GLFW_RELEASE) {
        KeyReleasedEvent event(key);
        EventHub::publish(event);
    } else if (action == GLFW_PRESS) {
        KeyPressedEvent event(key, 1);
        EventHub::publish(event);
    } else if (action == GLFW_REPEAT) {
        KeyRepeatEvent event(key);
        EventHub::publish(event);
    }
}

void onMouseButton(GLFWwindow*, int button, int action, int)
{
    if (action == GLFW_PRESS) {
        MouseButtonPressedEvent event(button);
        EventHub::publish(event);
    } else if (action == GLFW_RELEASE) {
        MouseButtonReleasedEvent event(button);
        EventHub::publish(event);
    }
}

void onScroll(GLFWwindow*, double xOffset, double yOffset)
{
    MouseScrolledEvent event(static_cast<float>(xOffset), static_cast<float>(yOffset));
    EventHub::publish(event);
}

void onCursorPos(GLFWwindow*, double x, double y)
{
    MouseMovedEvent event(static_cast<float>(x), static_cast<float>(y));
    EventHub::publish(event);
}

} // namespace

std::unique_ptr<Window> Window::create(WindowProps props)
{
    std::unique_ptr<Window> window(new Window(std::move(props)));
    if (window->nativeWindow)
        return window;
    Log::getLogger()->error(
        "Could not create a window with an OpenGL 4.3 core context. ZarvoLight needs a display "
        "(set DISPLAY, or run under Xvfb) and OpenGL 4.3; without a GPU try Mesa's software "
        "renderer with LIBGL_ALWAYS_SOFTWARE=1.");
    return nullptr;
}

Window::Window(WindowProps props)
    : title(std::move(props.title)), width(props.width), height(props.height)
{
    Log::getLogger()->info("Creating window: {0} ({1}, {2})", title, width, height);

    // Set before glfwInit so that a failing initialisation is reported too.
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit())
        return;

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);

    monitor = glfwGetPrimaryMonitor();
    nativeWindow = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!nativeWindow) {
        glfwTerminate();
        return;
    }
    glfwSetWindowAspectRatio(nativeWindow, 16, 9);
    glfwMakeContextCurrent(nativeWindow);
    installCallbacks();

    glewExperimental = GL_TRUE;
    glewInit();

    EventHub::subscribe(EventType::KeyReleased, this);
}

Window::~Window()
{
    if (!nativeWindow)
        return;
    glfwDestroyWindow(nativeWindow);
    glfwTerminate();
}

void Window::installCallbacks()
{
    glfwSetKeyCallback(nativeWindow, onKey);
    glfwSetMouseButtonCallback(nativeWindow, onMouseButton);
    glfwSetScrollCallback(nativeWindow, onScroll);
    glfwSetCursorPosCallback(nativeWindow, onCursorPos);
}

void Window::onUpdate(FrameTime)
{
    glfwPollEvents();
    glfwSwapBuffers(nativeWindow);
}

void Window::onEvent(Event& event)
{
    if (event.getType() != EventType::KeyReleased)
        return;
    switch (static_cast<KeyReleasedEvent&>(event).getKeyCode()) {
    case GLFW_KEY_F1:
        toggleWireframe();
        break;
    case GLFW_KEY_F2:
        toggleCulling();
        break;
    case GLFW_KEY_F3:
        toggleFullscreen();
        break;
    default:
        break;
    }
}

void Window::toggleWireframe()
{
    wireframe = !wireframe;
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    Log::getLogger()->info("Changed wireframe mode to {0}", wireframe);
}

void Window::toggleCulling()
{
    // Starts false although the renderer enables culling: the first F2 keeps it on.
    culling = !culling;
    if (culling)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    Log::getLogger()->info("Changed culling mode to {0}", culling);
}

void Window::toggleFullscreen()
{
    fullscreen = !fullscreen;
    glfwSetWindowMonitor(nativeWindow, fullscreen ? monitor : nullptr, 0, 0, width, height, 60);
    Log::getLogger()->info("Switched fullscreen mode to {0}", fullscreen);
}

} // namespace ZarvoLight
