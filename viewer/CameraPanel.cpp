/*
 * Draws the camera's figures as a small window and turns the same figures into command-line
 * options. The window rounds to four significant digits for reading, while the copied text keeps
 * six. Neither method holds state, so what is shown or copied is what the caller passes in that
 * frame.
 */
#include "CameraPanel.h"

#include "scene/UpAxis.h"

#include <imgui.h>

#include <cstdio>

namespace ZarvoViewer {

using namespace ZarvoLight;

namespace {

std::string number(float value)
{
    char text[32];
    // %.6g drops trailing zeros and takes an exponent for large values: 0.5 gives 0.5 and 1234567
    // gives 1.23457e+06, well within the 32 characters.
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

std::string point(const glm::vec3& p)
{
    return number(p.x) + "," + number(p.y) + "," + number(p.z);
}

} // namespace

std::string CameraPanel::commandLine(const ModelStage::CameraFigures& figures)
{
    const std::string up = figures.up ? " --up " + UpAxis::name(*figures.up) : "";
    return "--camera-position " + point(figures.position) + " --camera-target " + point(figures.target) + " --fov " +
           number(figures.fov) + up;
}

void CameraPanel::draw(const ModelStage::CameraFigures& figures)
{
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(10.0f, io.DisplaySize.y * 0.5f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Camera", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::Text("Position %10.4g %10.4g %10.4g", figures.position.x, figures.position.y, figures.position.z);
    ImGui::Text("Target   %10.4g %10.4g %10.4g", figures.target.x, figures.target.y, figures.target.z);
    ImGui::Text("FOV      %10.4g degrees", figures.fov);
    ImGui::Text("Orbit    theta %.4g, phi %.4g, radius %.4g", figures.orbit.theta, figures.orbit.phi,
                figures.orbit.radius);
    if (ImGui::Button("Copy as command line"))
        ImGui::SetClipboardText(commandLine(figures).c_str());
    ImGui::End();
}

} // namespace ZarvoViewer
