/*
 * Runs Dear ImGui's life cycle on the application's window: attaching builds the context, back
 * ends and input feed, and detaching takes them down. A frame is begin, the GUI's widgets, then
 * end, which draws them with OpenGL. The rest of the engine learns through a registered query
 * whether the GUI currently claims the mouse or the keyboard.
 */
#include "window/ImGuiLayer.h"

#include "core/App.h"
#include "core/EngineAssets.h"
#include "core/Log.h"
#include "window/GuiInput.h"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <fstream>
#include <system_error>

namespace ZarvoLight {

std::unique_ptr<GuiInput> ImGuiLayer::input;

ImGuiLayer::ImGuiLayer(std::filesystem::path settingsFile) : settingsFile(settingsFile.string()) {}

ImGuiLayer::~ImGuiLayer()
{
    // The input is static, shared by all layers, so a layer that was never attached must not
    // destroy one that another made.
    if (attached)
        input.reset();
}

void ImGuiLayer::onAttach()
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    placeSettingsFile();
    addFont();
    GLFWwindow* window = App::get().getWindow().getNativeWindow();
    // With false the back end installs no GLFW callbacks. It has to be initialised before
    // GuiInput, which points two of the window's callbacks at it.
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    input = std::make_unique<GuiInput>(window, [] { return App::get().isGuiShown(); });
    attached = true;
    ImGui_ImplOpenGL3_Init("#version 410");
    ImGui::StyleColorsDark();
    Input::setGuiCaptureQuery(&ImGuiLayer::capture);
}

void ImGuiLayer::addFont()
{
    const std::string fontPath = EngineAssets::file("fonts/SourceCodePro/SourceCodePro-Semibold.otf");
    // The library stops the program on a missing font; its built-in font will do.
    if (!std::ifstream(fontPath)) {
        Log::getLogger()->error("Failed to load font at path: {0}", fontPath);
        return;
    }
    ImGui::GetIO().Fonts->AddFontFromFileTTF(fontPath.c_str(), 14.0f);
}

void ImGuiLayer::placeSettingsFile()
{
    // ImGui keeps this pointer without copying the text, so the member string must stay unchanged
    // and outlive the context.
    ImGui::GetIO().IniFilename = settingsFile.c_str();
    const std::filesystem::path folder = std::filesystem::path(settingsFile).parent_path();
    std::error_code error;
    // create_directories also returns false when the folder already exists, so only a set error
    // counts as failure. A bare file name has no parent folder and needs none.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
        Log::getLogger()->error("Could not make the folder {0} for the GUI's settings: {1}", folder.string(),
                                error.message());
}

void ImGuiLayer::onDetach()
{
    // The query goes first because it reads the ImGui context, and the context goes last because
    // both back ends still use it while shutting down.
    Input::setGuiCaptureQuery(nullptr);
    input.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::begin()
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    if (input)
        input->feed(ImGui::GetIO());
    ImGui::NewFrame();
}

GuiCapture ImGuiLayer::capture()
{
    // Hidden, the GUI builds no frames, and its flags still describe the last one shown.
    if (!App::get().isGuiShown())
        return {};
    const ImGuiIO& io = ImGui::GetIO();
    // A text field keeps its state after an edit ends; while it is edited, it is the
    // active item.
    const ImGuiID active = ImGui::GetActiveID();
    // The mouse follows ImGui's own flag, but the keyboard counts as claimed only during a text
    // edit: dragging a slider makes an active item without text state, so keys still reach the
    // scene.
    return {io.WantCaptureMouse, active != 0 && ImGui::GetInputTextState(active) != nullptr};
}

void ImGuiLayer::end()
{
    // Render also ends the frame if that hasn't been done, and the draw data stays valid until the
    // next NewFrame.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace ZarvoLight
