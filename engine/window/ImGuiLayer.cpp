#include "window/ImGuiLayer.h"

#include "core/App.h"
#include "core/EngineAssets.h"
#include "core/Log.h"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <fstream>
#include <string>

namespace ZarvoLight {

void ImGuiLayer::onAttach()
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    addFont();
    ImGui_ImplGlfw_InitForOpenGL(App::get().getWindow().getNativeWindow(), true);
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

void ImGuiLayer::onDetach()
{
    Input::setGuiCaptureQuery(nullptr);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::begin()
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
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
