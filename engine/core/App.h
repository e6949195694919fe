#pragma once

// In programs built on the installed package, this registers where it was installed.
#include "core/EngineAssets.h"
#include "core/FrameCounter.h"
#include "core/LayerStack.h"
#include "events/EventListener.h"
#include "renderer/ShaderWatcher.h"
#include "window/Window.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace ZarvoLight {

class ImGuiLayer;
class WindowResizedEvent;

// What an application asks of the engine at start: its window and whether the GUI
// shows from the first frame (Tab shows and hides it either way).
struct AppSettings {
    std::string title = "ZarvoLight";
    // Client size in pixels, each side from 1 to Window::maxSize.
    int width = 1920;
    int height = 1080;
    // Whether the user may resize the window. Either way, when its framebuffer changes
    // size (full screen too) the engine's frame buffers and the viewport follow before
    // anyone else hears of it through a WindowResizedEvent.
    bool resizable = false;
    bool showGui = false;
    // Where F12 saves the frame; a relative folder is taken from the working directory
    // at the time of the shot.
    std::filesystem::path screenshotFolder = "screenshots";
    // No window: frames go to an off-screen buffer of width x height, with no display
    // needed, no GUI and no input (see Window). The environment variable ZARVO_HEADLESS=1
    // asks for the same whatever this says. The log then goes to standard error.
    bool headless = false;
    // Where the GUI keeps its windows' places between runs (made when first written); a
    // relative path is taken from the working directory at start.
    std::filesystem::path guiSettingsFile = "imgui.ini";
    // Whether the engine's log goes to the console too; the GUI's log window has it
    // either way. A program that reports for itself (one line per result) turns it off:
    // the console then hears only why the engine cannot start.
    bool logToConsole = true;
};

// The one application: brings every engine subsystem up in a fixed order, owns the
// window and the two layer stacks, runs the frame loop, and keeps the post-processing
// frame buffers and the viewport at the window's size. Escape (released) ends the
// loop after the current frame; Tab shows or hides the GUI; F5 reloads the shader
// programs from their files (the loop also does so by itself within a second of a
// file's change); F12 saves the frame as shown to the settings' screenshot folder.
// The engine's own shaders and font are found by `EngineAssets`; without its shaders
// the application does not start; nor does it without a window or, headless, without
// EGL and OpenGL 4.3 (one line says why, and the process exits with status 1).
class App : public EventListener {
public:
    explicit App(const AppSettings& settings = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    // Destroys the overlays, then the layers (the GL context still exists), then the
    // window.
    ~App() override;

    // The application. Everything that draws needs it made first (it makes the GL
    // context); asked for before there is one, this says so (see requireMade) and ends
    // the process with status 1, rather than letting the caller crash without a word.
    static App& get();
    // For what owns GL objects from its constructor on (`what`: "a Mesh", say): when no
    // application has been made yet and no GL context of the program's own is current
    // with GL loaded, logs one critical line that says to make the App first, through
    // the engine's log (started on standard error if the App has not started it), and
    // ends the process with status 1.
    static void requireMade(const char* what);

    // The environment variable that asks for headless rendering when set to 1.
    static constexpr const char* headlessVariable = "ZARVO_HEADLESS";

    // Runs frames until Escape or `quit`.
    void run();
    // Ends `run` after the frame in progress; called before `run`, `run` returns at once.
    // Safe to call from a layer's update or an event handler.
    void quit();
    // Saves the frame as it stands in the default frame buffer (the window's back buffer,
    // or the headless buffer) to `file` as an RGB PNG (RGBA `withAlpha`, for a frame
    // whose alpha says what it covers), creating its folder; call after the frame is
    // drawn and before its swap (from a layer's update, or after `runFrame` headless).
    // Whether it was written; failures are logged.
    bool saveScreenshot(const std::filesystem::path& file, bool withAlpha = false);
    // One pass of the loop after its clear, with a given time step (seconds): every
    // layer's update inside the GUI frame when the GUI is shown, then input and the
    // buffer swap. `run` measures the step with the clock; a benchmark may fix it.
    void runFrame(FrameTime frameTime);
    void pushLayer(Layer* layer);
    void pushOverlay(Layer* layer);
    void onEvent(Event& event) override;

    Window& getWindow() { return *window; }
    const LayerStack& getLayers() const { return layerStack; }
    int getFps() const { return frameCounter.getFps(); }
    bool isGuiShown() const { return showGui; }
    bool isHeadless() const { return window->isHeadless(); }

private:
    void initSubsystems();
    void onKeyReleased(int keyCode);
    void onWindowResized(const WindowResizedEvent& event);
    void updateLayers(LayerStack& stack, FrameTime frameTime);
    void renderGui();
    void saveNumberedScreenshot();
    // Seconds since the application was made.
    float secondsSinceStart() const;

    static App* instance;

    std::unique_ptr<Window> window;
    ImGuiLayer* imGuiLayer = nullptr;
    LayerStack layerStack;
    LayerStack overlayStack;
    bool showGui = false;
    bool running = true;
    FrameCounter frameCounter;
    ShaderWatcher shaderWatcher;
    std::filesystem::path screenshotFolder;
    std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
};

} // namespace ZarvoLight
