#include "GUILayer.h"

#include "window/LogWindow.h"

#include <imgui.h>

namespace ZarvoDemo {

void GUILayer::onAttach()
{
    ZarvoLight::LogWindow::setAutoScroll(true);
}

void GUILayer::onGuiRender()
{
    // Along the bottom of the screen, clear of the control panel, until the user moves it.
    ImGui::SetNextWindowPos(ImVec2(20, 700), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(1000, 360), ImGuiCond_FirstUseEver);
    ZarvoLight::LogWindow::draw("Log");
}

} // namespace ZarvoDemo
