#include "core/App.h"

#include "core/Log.h"
#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "events/WindowEvent.h"
#include "paths/PathGenerator.h"
#include "renderer/RenderHub.h"
#include "renderer/Screenshot.h"
#include "renderer/ShaderLibrary.h"
#include "import/ModelLoader.h"
#include "window/ImGuiLayer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace ZarvoLight {

float deltaTime = 0.0f;
App* App::instance = nullptr;

namespace {

bool headlessAsked(const AppSettings& settings)
{
    const char* variable = std::getenv(App::headlessVariable);
    return settings.headless || (variable && std::string_view(variable) == "1");
}

} // namespace

App& App::get()
{
    requireMade("anything that draws (a ModelStage, a SceneRenderer)");
    return *instance;
}

void App::requireMade(const char* what)
{
    // A program may make a context of its own and load GL through GLEW, as the model
    // sweep does: it is the callable GL that matters. Without a current context the
    // dispatch answers glGetString with null.
    if (instance || (glGenBuffers != nullptr && glGetString(GL_VERSION) != nullptr))
        return;
    if (!Log::getLogger())
        Log::init(Log::Console::StandardError);
    Log::getLogger()->critical("No application yet: make the App before {0}, which needs its GL context", what);
    std::exit(EXIT_FAILURE);
}

App::App(const AppSettings& settings) : showGui(settings.showGui), screenshotFolder(settings.screenshotFolder)
{
    const bool headless = headlessAsked(settings);
    if (!instance) {
        Log::init(headless ? Log::Console::StandardError : Log::Console::StandardOutput, settings.logToConsole);
        Log::getLogger()->info("Initialized Zarvo log");
        EventHub::init();
        Log::getLogger()->info("Initialized event hub");
        EventHub::subscribe(EventType::KeyReleased, this);
        Log::getLogger()->info("Application subscribed to KeyReleased events!");
        // First in line, so that every later listener finds the engine at the new size.
        EventHub::subscribe(EventType::WindowResized, this);
    }
    instance = this;

    // Without its shaders the engine would show a grey window and nothing else; the
    // reason has been logged.
    if (EngineAssets::folder().empty())
        std::exit(EXIT_FAILURE);

    window = Window::create(
        WindowProps{settings.title, settings.width, settings.height, settings.resizable, headless});
    // Nothing below can work without a context; the reason has been logged.
    if (!window)
        std::exit(EXIT_FAILURE);

    initSubsystems();

    // Without a window there is no input for the GUI, and no one to see it.
    showGui = showGui && !headless;
    if (headless)
        return;
    imGuiLayer = new ImGuiLayer(settings.guiSettingsFile);
    pushOverlay(imGuiLayer);
}

App::~App() = default;

// Every stage needs the window's GL context and runs in this order.
void App::initSubsystems()
{
    RenderHub::init();
    Log::getLogger()->info("Initialized renderer");
    ShaderLibrary::init();
    Log::getLogger()->info("Initialized shader library");
    ShadowMapping::init();
    Log::getLogger()->info("Initialized shadow mapping");
    PostProcessing::init();
    Log::getLogger()->info("Initialized post processing");
    ModelLoader::init();
    Log::getLogger()->info("Initialized model loader");
    PathGenerator::init();
    Log::getLogger()->info("Initialized path generator");
}

void App::run()
{
    frameCounter.start(secondsSinceStart());
    while (running) {
        RenderHub::clear();
        const float time = secondsSinceStart();
        shaderWatcher.poll(time);
        runFrame(frameCounter.tick(time));
    }
}

void App::quit()
{
    running = false;
}

float App::secondsSinceStart() const
{
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - startTime).count();
}

void App::runFrame(FrameTime frameTime)
{
    deltaTime = frameTime;
    // The GUI frame starts before the layers poll the input, so that what the GUI
    // claims of it (Input's capture) matches what they see.
    const bool guiFrame = showGui;
    if (guiFrame)
        imGuiLayer->begin();
    updateLayers(layerStack, frameTime);
    updateLayers(overlayStack, frameTime);
    if (guiFrame)
        renderGui();

    // Input handlers run in here, after the frame is drawn.
    window->onUpdate(frameTime);
}

void App::updateLayers(LayerStack& stack, FrameTime frameTime)
{
    for (std::size_t i = 0; i < stack.size(); ++i)
        stack[i]->onUpdate(frameTime);
}

void App::renderGui()
{
    for (std::size_t i = 0; i < layerStack.size(); ++i)
        layerStack[i]->onGuiRender();
    for (std::size_t i = 0; i < overlayStack.size(); ++i)
        overlayStack[i]->onGuiRender();
    imGuiLayer->end();
}

void App::pushLayer(Layer* layer)
{
    layerStack.push(layer);
}

void App::pushOverlay(Layer* layer)
{
    overlayStack.push(layer);
}

void App::onEvent(Event& event)
{
    switch (event.getType()) {
    case EventType::KeyReleased:
        onKeyReleased(static_cast<KeyReleasedEvent&>(event).getKeyCode());
        break;
    case EventType::WindowResized:
        onWindowResized(static_cast<WindowResizedEvent&>(event));
        break;
    default:
        break;
    }
}

void App::onKeyReleased(int keyCode)
{
    switch (keyCode) {
    case GLFW_KEY_ESCAPE:
        Log::getLogger()->info("Exit application!");
        quit();
        break;
    case GLFW_KEY_TAB:
        showGui = !showGui && imGuiLayer;
        break;
    case GLFW_KEY_F5:
        ShaderLibrary::reload();
        break;
    case GLFW_KEY_F12:
        saveNumberedScreenshot();
        break;
    default:
        break;
    }
}

// Runs inside the window's event poll, after the frame was drawn at the old size: the
// next frame is the first at the new one.
void App::onWindowResized(const WindowResizedEvent& event)
{
    PostProcessing::resize(event.getWidth(), event.getHeight());
    RenderHub::setViewport(0, 0, event.getWidth(), event.getHeight());
}

// Key handlers run when the window hands on its input after the event poll, after the
// GUI has drawn and before the swap: the back buffer holds the frame exactly as it is
// about to be shown. The file is named after the program (ZarvoDemo for the demo).
void App::saveNumberedScreenshot()
{
    Screenshot::save(window->getWidth(), window->getHeight(), screenshotFolder, program_invocation_short_name);
}

bool App::saveScreenshot(const std::filesystem::path& file, bool withAlpha)
{
    return Screenshot::saveAs(window->getWidth(), window->getHeight(), file, withAlpha);
}

} // namespace ZarvoLight
