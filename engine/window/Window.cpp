/*
 * Sets up the GLFW window or the off-screen context and turns raw window callbacks into engine
 * events. The input callbacks, run by GLFW while it polls, only append records to the queue; after
 * polling, one share is replayed in order, changing the polled state and publishing to the hub.
 * Framebuffer resizes and file drops bypass the queue and are published from inside their
 * callbacks. The window also listens to the hub itself, so its debugging keys come back to it as
 * published key releases. Input and resize callbacks find the object through GLFW's user pointer,
 * and the drawing toggles need its context to be current.
 */
#include "window/Window.h"

#include "core/Log.h"
#include "events/EventHub.h"
#include "events/FileDroppedEvent.h"
#include "events/KeyEvent.h"
#include "events/MouseEvent.h"
#include "events/WindowEvent.h"
#include "window/HeadlessContext.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace ZarvoLight {

namespace {

void onGlfwError(int code, const char* description)
{
    Log::getLogger()->error("GLFW Error ({0}): {1}", code, description);
}

void queue(GLFWwindow* nativeWindow, const InputRecord& record)
{
    static_cast<Window*>(glfwGetWindowUserPointer(nativeWindow))->queueInput(record);
}

// The scancode and modifier arguments are dropped, so keys that GLFW cannot name all arrive with
// code -1 and cannot be told apart later.
void onKey(GLFWwindow* nativeWindow, int key, int, int action, int)
{
    queue(nativeWindow, {InputRecord::Kind::Key, key, action});
}

void onChar(GLFWwindow* nativeWindow, unsigned int character)
{
    // The largest Unicode code point, 0x10FFFF, fits an int, so the cast loses nothing and
    // `publish` can turn it back.
    queue(nativeWindow, {InputRecord::Kind::Character, static_cast<int>(character)});
}

void onMouseButton(GLFWwindow* nativeWindow, int button, int action, int)
{
    queue(nativeWindow, {InputRecord::Kind::Button, button, action});
}

void onScroll(GLFWwindow* nativeWindow, double xOffset, double yOffset)
{
    queue(nativeWindow,
          {InputRecord::Kind::Scroll, 0, 0, static_cast<float>(xOffset), static_cast<float>(yOffset)});
}

void onCursorPos(GLFWwindow* nativeWindow, double x, double y)
{
    queue(nativeWindow, {InputRecord::Kind::Move, 0, 0, static_cast<float>(x), static_cast<float>(y)});
}

// The state changes before the listeners hear of it, so that they read it changed.
void publishKey(int key, int action, InputState& state)
{
    if (action == GLFW_RELEASE) {
        state.releaseKey(key);
        KeyReleasedEvent event(key);
        EventHub::publish(event);
    } else if (action == GLFW_PRESS) {
        state.pressKey(key);
        KeyPressedEvent event(key, 1);
        EventHub::publish(event);
    } else if (action == GLFW_REPEAT) {
        // The key is already down, so a repeat is only an event and leaves the polled state as it
        // is.
        KeyRepeatEvent event(key);
        EventHub::publish(event);
    }
}

void publishButton(int button, int action, InputState& state)
{
    if (action == GLFW_PRESS) {
        state.pressButton(button);
        MouseButtonPressedEvent event(button);
        EventHub::publish(event);
    } else if (action == GLFW_RELEASE) {
        state.releaseButton(button);
        MouseButtonReleasedEvent event(button);
        EventHub::publish(event);
    }
}

// Paths from the system, each a zero-terminated UTF-8 string; GLFW frees them on return.
void onDrop(GLFWwindow*, int count, const char** paths)
{
    if (count <= 0)
        return;
    // The range constructor copies each path into a string of its own, because the array is gone
    // once the callback returns.
    FileDroppedEvent event(std::vector<std::string>(paths, paths + count));
    EventHub::publish(event);
}

} // namespace

std::unique_ptr<Window> Window::create(WindowProps props)
{
    // Both limits are inclusive: 1 and 16384 pass, 0 and 16385 are refused before GLFW or EGL is
    // touched.
    if (props.width < 1 || props.height < 1 || props.width > maxSize || props.height > maxSize) {
        Log::getLogger()->error("Invalid window size: {0} x {1} (each side from 1 to {2})",
                                props.width, props.height, maxSize);
        return nullptr;
    }
    const bool headless = props.headless;
    std::unique_ptr<Window> window(new Window(std::move(props)));
    // A constructor cannot return failure, so the handles tell: one of them is set on success, and
    // both are null when opening failed.
    if (window->nativeWindow || window->headless)
        return window;
    // The constructor has already logged why the headless context failed; the message below is
    // about displays and would mislead here.
    if (headless)
        return nullptr;
    Log::getLogger()->critical(
        "Could not create a window with an OpenGL 4.3 core context. ZarvoLight needs a display "
        "(set DISPLAY, or run under Xvfb) and OpenGL 4.3; without a GPU try Mesa's software "
        "renderer with LIBGL_ALWAYS_SOFTWARE=1.");
    return nullptr;
}

Window::Window(WindowProps props)
    : title(std::move(props.title)), width(props.width), height(props.height),
      windowedWidth(props.width), windowedHeight(props.height)
{
    if (!props.headless) {
        openWindow(props.resizable);
        return;
    }
    Log::getLogger()->info("Creating off-screen frame buffer: {0} ({1}, {2})", title, width, height);
    if (const std::string failure = openHeadless(); !failure.empty())
        Log::getLogger()->critical("Could not render without a window: {0}. Headless rendering needs Mesa's EGL "
                                   "(libegl1, libegl-mesa0) and OpenGL 4.3.",
                                   failure);
}

// Each early return leaves `nativeWindow` null, which is how `create` learns of the failure.
void Window::openWindow(bool resizable)
{
    Log::getLogger()->info("Creating window: {0} ({1}, {2})", title, width, height);

    // Set before glfwInit so that a failing initialisation is reported too.
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit())
        return;

    // Hints apply to windows created after them and glfwInit resets them, so they belong between
    // the two calls.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);

    // Null when no monitor is connected; the window can still open, and `toggleFullscreen` checks
    // for it.
    monitor = glfwGetPrimaryMonitor();
    nativeWindow = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!nativeWindow) {
        // The destructor returns early without a window, so GLFW has to be shut down here.
        glfwTerminate();
        return;
    }
    if (!resizable)
        glfwSetWindowAspectRatio(nativeWindow, 16, 9);
    // On high-density screens the framebuffer has more pixels than the window has
    // screen coordinates; the size reported is the framebuffer's.
    glfwGetFramebufferSize(nativeWindow, &width, &height);
    // GLEW looks up its functions through the current context, so this must come before glewInit.
    glfwMakeContextCurrent(nativeWindow);
    installCallbacks();
    double cursorX = 0.0;
    double cursorY = 0.0;
    // GLFW reports the cursor only when it moves; without this first reading, polling would give a
    // default position until then.
    glfwGetCursorPos(nativeWindow, &cursorX, &cursorY);
    inputState.moveCursor(static_cast<float>(cursorX), static_cast<float>(cursorY));

    // Makes GLEW load entry points without relying on the old extension string, which a core
    // context does not provide.
    glewExperimental = GL_TRUE;
    glewInit();

    // Only a real window subscribes, since a headless one has no keys to hear.
    EventHub::subscribe(EventType::KeyReleased, this);
}

std::string Window::openHeadless()
{
    std::string failure;
    headless = HeadlessContext::create(width, height, failure);
    return failure;
}

Window::~Window()
{
    // Null when headless, where the context's own pointer cleans up, and after a failed opening,
    // which has already terminated GLFW if it had started.
    if (!nativeWindow)
        return;
    glfwDestroyWindow(nativeWindow);
    glfwTerminate();
}

void Window::installCallbacks()
{
    glfwSetKeyCallback(nativeWindow, onKey);
    glfwSetCharCallback(nativeWindow, onChar);
    glfwSetMouseButtonCallback(nativeWindow, onMouseButton);
    glfwSetScrollCallback(nativeWindow, onScroll);
    glfwSetCursorPosCallback(nativeWindow, onCursorPos);
    glfwSetDropCallback(nativeWindow, onDrop);
    // Set after the callbacks that read it, which works because no events are processed until the
    // first poll.
    glfwSetWindowUserPointer(nativeWindow, this);
    glfwSetFramebufferSizeCallback(nativeWindow, onFramebufferSize);
}

void Window::onFramebufferSize(GLFWwindow* nativeWindow, int newWidth, int newHeight)
{
    static_cast<Window*>(glfwGetWindowUserPointer(nativeWindow))->resize(newWidth, newHeight);
}

void Window::resize(int newWidth, int newHeight)
{
    if (newWidth <= 0 || newHeight <= 0 || (newWidth == width && newHeight == height))
        return;
    // Stored before publishing, so that a listener asking for the width or height during the event
    // gets the new size.
    width = newWidth;
    height = newHeight;
    Log::getLogger()->info("Window resized to {0} x {1}", width, height);
    WindowResizedEvent event(width, height);
    EventHub::publish(event);
}

void Window::onUpdate(FrameTime)
{
    if (!nativeWindow)
        return;
    // GLFW 3.3 on X11 can end a poll with events already read from the display but not
    // yet handed over: keys pressed while the application started came only with the
    // second frame's poll, a frame late. A second poll takes them in this frame.
    glfwPollEvents();
    glfwPollEvents();
    // Resizes and drops found by the polls have been published by now, ahead of any key or mouse
    // record that arrived before them.
    publishInput();
    glfwSwapBuffers(nativeWindow);
}

// The frame just drawn has read the state; the share is what the next one sees.
void Window::publishInput()
{
    inputState.frameSeen();
    const std::size_t count = inputQueue.nextShare();
    for (std::size_t i = 0; i < count; ++i)
        publish(inputQueue.at(i));
    // Waits until the loop is done, because `at` returns references into the queue that erasing
    // would invalidate.
    inputQueue.drop(count);
}

void Window::publish(const InputRecord& record)
{
    // Characters and wheel turns touch no polled state, so code that only polls cannot see them.
    switch (record.kind) {
    case InputRecord::Kind::Key:
        publishKey(record.code, record.action, inputState);
        break;
    case InputRecord::Kind::Character: {
        KeyTypedEvent event(static_cast<unsigned int>(record.code));
        EventHub::publish(event);
        break;
    }
    case InputRecord::Kind::Button:
        publishButton(record.code, record.action, inputState);
        break;
    case InputRecord::Kind::Move: {
        inputState.moveCursor(record.x, record.y);
        MouseMovedEvent event(record.x, record.y);
        EventHub::publish(event);
        break;
    }
    case InputRecord::Kind::Scroll: {
        MouseScrolledEvent event(record.x, record.y);
        EventHub::publish(event);
        break;
    }
    }
}

void Window::onEvent(Event& event)
{
    if (event.getType() != EventType::KeyReleased)
        return;
    // The type check above makes the cast valid. Acting on the release toggles once per stroke,
    // however long the key is held and repeats.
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
    // A core context accepts only GL_FRONT_AND_BACK here. The mode stays set, so it affects
    // everything drawn until it is changed again.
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

// Full screen takes the monitor's current video mode, so that the screen keeps its
// resolution whatever the window's size; leaving it restores the windowed size at
// (0, 0). The framebuffer's new size arrives through the size callback.
void Window::toggleFullscreen()
{
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // Only entering full screen needs a video mode; leaving it must still work when the monitor no
    // longer gives one.
    if (!fullscreen && !mode) {
        Log::getLogger()->error("No monitor to switch to full screen on");
        return;
    }
    fullscreen = !fullscreen;
    if (fullscreen) {
        // Read before the switch, while GLFW still reports the windowed size. `width` and `height`
        // would not do, as they count framebuffer pixels: at double density a window 1280 wide has
        // 2560, and restoring that would double it.
        glfwGetWindowSize(nativeWindow, &windowedWidth, &windowedHeight);
        glfwSetWindowMonitor(nativeWindow, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        // The null monitor is what makes it a window again; the refresh rate has no meaning there.
        glfwSetWindowMonitor(nativeWindow, nullptr, 0, 0, windowedWidth, windowedHeight, GLFW_DONT_CARE);
    }
    Log::getLogger()->info("Switched fullscreen mode to {0}", fullscreen);
}

} // namespace ZarvoLight
