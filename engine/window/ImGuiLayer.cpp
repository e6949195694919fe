/*
 * Sets up Dear ImGui on the application's window, brackets its frames and takes it down again. The
 * ImGui context comes first when attaching, since the settings path, the font and both back ends
 * are stored in it, and detaching undoes the steps in reverse. Within a frame, begin hands the
 * gathered input to ImGui before the widgets are built, and end turns them into draw calls.
 */
#include "window/ImGuiLayer.h"

#include "core/App.h"
#include "core/EngineAssets.h"
#include "core/Log.h"
#include "window/GuiInput.h"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <fstream>
#include <system_error>

namespace ZarvoLight {

ImGuiLayer::ImGuiLayer(std::filesystem::path settingsFile) : settingsFile(settingsFile.string()) {}

void ImGuiLayer::onAttach()
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    placeSettingsFile();
    addFont();
    GLFWwindow* window = App::get().getWindow().getNativeWindow();
    // With false the back end installs no callbacks of its own; GuiInput puts its own in place
    // next, once there is a back end to forward to.
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    GuiInput::install(window, [] { return App::get().isGuiShown(); });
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
    ImGui::GetIO().IniFilename = settingsFile.c_str();
    const std::filesystem::path folder = std::filesystem::path(settingsFile).parent_path();
    std::error_code error;
    // create_directories also returns false when the folder already exists, so only a set error
    // code counts as failure. A bare "imgui.ini" has no parent folder and skips this.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
        Log::getLogger()->error("Could not make the folder {0} for the GUI's settings: {1}", folder.string(),
                                error.message());
}

void ImGuiLayer::onDetach()
{
    // Goes first because capture reads ImGui's state, which needs the context destroyed below.
    Input::setGuiCaptureQuery(nullptr);
    GuiInput::uninstall();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::begin()
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    // Has to stand between these two calls: the back end writes the live mouse state, feed
    // replaces it with the queued changes, and NewFrame then works from the result.
    GuiInput::feed(ImGui::GetIO());
    ImGui::NewFrame();
}

GuiCapture ImGuiLayer::capture()
{
    // Hidden, the GUI builds no frames, and its flags still describe the last one shown.
    if (!App::get().isGuiShown())
        return {};
    const ImGuiIO& io = ImGui::GetIO();
    return {io.WantCaptureMouse, io.WantTextInput};
}

void ImGuiLayer::end()
{
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace ZarvoLight
