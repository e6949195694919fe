/*
 * Lays out the figures of the shown model as lines of text, with the last failure above them. A
 * failure and a model are independent, so a file that would not open can be reported over the
 * figures of the one still shown. All values come in as arguments on each call and nothing is
 * kept.
 */
#include "ModelPanel.h"

#include <imgui.h>

namespace ZarvoViewer {

using namespace ZarvoLight;

namespace {

const ImVec4 failureColour(1.0f, 0.45f, 0.4f, 1.0f);
const ImVec4 missingColour(1.0f, 0.75f, 0.3f, 1.0f);

// The label is padded to five characters and each number to twelve, so that min, max and size line
// up as columns in a font of fixed width.
void vectorLine(const char* label, const glm::vec3& v)
{
    ImGui::Text("%-5s %12.6g %12.6g %12.6g", label, v.x, v.y, v.z);
}

} // namespace

void ModelPanel::draw(const std::string& shownPath, const ModelInfo& shown, const BoundingBox& bounds,
                      const std::string& failedPath, const std::string& failure)
{
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Model", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    if (!failure.empty()) {
        ImGui::TextColored(failureColour, "Could not open %s", failedPath.c_str());
        // The reason goes in as an argument, not as the format, so that a percent sign in it is
        // printed as it is.
        ImGui::TextColored(failureColour, "%s", failure.c_str());
        ImGui::Separator();
    }
    if (shownPath.empty())
        ImGui::TextUnformatted("No model: drop a model file on the window");
    else
        drawFigures(shownPath, shown, bounds);
    ImGui::End();
}

void ModelPanel::drawFigures(const std::string& shownPath, const ModelInfo& shown, const BoundingBox& bounds)
{
    // Unformatted for the same reason: a path may contain a percent sign.
    ImGui::TextUnformatted(shownPath.c_str());
    ImGui::Text("Nodes      %zu", shown.nodes);
    ImGui::Text("Meshes     %zu, drawn %zu times", shown.meshes, shown.instances);
    ImGui::Text("Triangles  %zu", shown.triangles);
    ImGui::Text("Materials  %zu: %zu Phong, %zu metallic-roughness", shown.materials, shown.phongMaterials,
                shown.metallicRoughnessMaterials);
    ImGui::Text("Bones      %zu, morph targets %zu", shown.bones, shown.morphTargets);
    ImGui::Text("Animations %zu", shown.animations);
    ImGui::Text("Loaded in  %.3f s", shown.seconds);
    ImGui::TextUnformatted("Bounds (model units, axes as the camera's: after the up axis)");
    vectorLine("min", bounds.min);
    vectorLine("max", bounds.max);
    vectorLine("size", bounds.size());
    drawTextures(shown);
}

void ModelPanel::drawTextures(const ModelInfo& shown)
{
    ImGui::Text("Textures   %zu found, %zu missing", shown.texturesFound.size(), shown.texturesMissing.size());
    // Textures found are just counted, while missing ones are listed by name. An empty list draws
    // nothing.
    for (const std::string& name : shown.texturesMissing)
        ImGui::TextColored(missingColour, "  missing: %s", name.c_str());
    for (const std::string& name : shown.extensionsNotShown)
        ImGui::TextColored(missingColour, "not shown: %s", name.c_str());
}

} // namespace ZarvoViewer
