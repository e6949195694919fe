#include "GUILayer.h"

#include "window/LogWindow.h"

#include <imgui.h>

#include <algorithm>

namespace ZarvoDemo {

void GUILayer::onAttach()
{
    ZarvoLight::LogWindow::setAutoScroll(true);
}

void GUILayer::onGuiRender()
{
    // Along the bottom of the window, clear of the control panel in a 1920 x 1080 one,
    // until the user moves it.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(20, display.y - 380), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(std::min(1000.0f, display.x - 40), 360), ImGuiCond_FirstUseEver);
    ZarvoLight::LogWindow::draw("Log");
}

} // namespace ZarvoDemo
