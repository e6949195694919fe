#include "LoadProgress.h"

#include "core/App.h"
#include "renderer/RenderHub.h"
#include "window/ImGuiLayer.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <utility>

namespace ZarvoViewer {

using namespace ZarvoLight;

LoadProgress::LoadProgress(std::string fileName) : fileName(std::move(fileName)) {}

void LoadProgress::operator()(float fraction)
{
    const auto now = std::chrono::steady_clock::now();
    if (framesDrawn > 0 && std::chrono::duration<double>(now - lastFrame).count() < 1.0 / framesPerSecond)
        return;
    draw(fraction);
    ++framesDrawn;
    // From the end of the frame: a slow frame is not followed at once by another.
    lastFrame = std::chrono::steady_clock::now();
}

void LoadProgress::draw(float fraction) const
{
    RenderHub::clear();
    // The GUI layer holds no state of its own: a second one brackets a GUI frame alike.
    ImGuiLayer gui;
    gui.begin();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::Begin("Loading", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("Loading %s", fileName.c_str());
    ImGui::ProgressBar(fraction, ImVec2(400.0f, 0.0f));
    ImGui::End();
    gui.end();
    glfwSwapBuffers(App::get().getWindow().getNativeWindow());
}

} // namespace ZarvoViewer
