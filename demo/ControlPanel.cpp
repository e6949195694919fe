/*
 * Draws the "Controls" window in ImGui's immediate mode: the widgets are submitted anew on each
 * call and write straight into the scene objects, the static post-processing settings or the
 * caller's flag. The selected name is the state kept here between frames, and it is looked up in
 * the registry each time, so a name that is no longer there merely leaves the inspector empty.
 * Path buttons go through pathGenerator, with CameraPathFile choosing the file at the moment of
 * the click.
 */
#include "ControlPanel.h"

#include "CameraPathFile.h"
#include "SceneNames.h"

#include "core/App.h"
#include "effects/PostProcessing.h"
#include "paths/PathFollower.h"
#include "paths/PathGenerator.h"
#include "renderer/Camera.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/SceneObject.h"
#include "scene/Transform.h"

#include <imgui.h>

namespace ZarvoDemo {

using namespace ZarvoLight;

std::string ControlPanel::selectedObjectName;

namespace {

bool slider(const char* label, float& value, float min, float max)
{
    // The limits bound dragging; ImGui lets a value typed in with Ctrl+click go beyond them.
    return ImGui::SliderFloat(label, &value, min, max, "%.3f");
}

} // namespace

void ControlPanel::draw(const SceneRegistry& scene, bool& showShadowMap)
{
    // Beside the log window rather than on top of it, until the user moves them.
    ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(400, 640), ImGuiCond_FirstUseEver);
    ImGui::Begin("Controls");
    drawObjectInspector(scene);
    // The registry must hold the camera under this name, since at() throws for a missing key.
    drawPathGeneratorSection(*scene.at(SceneNames::camera));
    drawShaderSection(showShadowMap);
    ImGui::Text("FPS: %i", App::get().getFps());
    ImGui::Text("Press esc to exit application");
    // ImGui wants End for every Begin, even when the window is collapsed.
    ImGui::End();
}

void ControlPanel::drawObjectInspector(const SceneRegistry& scene)
{
    // Looked up before the combo is drawn, so a new choice shows its sections from the next frame
    // on.
    const auto found = scene.find(selectedObjectName);
    drawObjectCombo(scene);
    if (found == scene.end())
        return;

    const SceneObject& object = *found->second;
    // Each object's sections get their own widget identities.
    ImGui::PushID(found->first.c_str());
    drawTransformSection(*object.getTransform());
    if (const std::shared_ptr<Camera> camera = object.getCamera())
        drawCameraSection(*camera);
    // Only the first mesh is offered, and an object with no mesh or no material gets no section.
    if (const std::shared_ptr<Mesh> mesh = object.getMesh(0); mesh && mesh->getMaterial())
        drawMaterialSection(*mesh->getMaterial());
    if (const std::shared_ptr<PathFollower> follower = object.getPathFollower())
        drawPathSection(*follower);
    ImGui::PopID();
}

void ControlPanel::drawObjectCombo(const SceneRegistry& scene)
{
    // EndCombo belongs to an open combo only, so a closed one returns here.
    if (!ImGui::BeginCombo("##object", selectedObjectName.c_str()))
        return;
    for (const auto& [name, object] : scene) {
        const bool selected = name == selectedObjectName;
        if (ImGui::Selectable(name.c_str(), selected))
            selectedObjectName = name;
        // Puts keyboard focus on the current entry when the list opens.
        if (selected)
            ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
}

void ControlPanel::drawTransformSection(Transform& transform)
{
    if (!ImGui::CollapsingHeader("Transform"))
        return;
    // Labels such as "X" also name widgets in the bloom threshold, and ImGui tells widgets apart
    // by label and ID stack.
    ImGui::PushID("Transform");

    ImGui::Text("Local position:");
    // The sliders edit a copy, which goes back through the setter on each frame the section is
    // open, moved or not.
    glm::vec3 position = transform.position;
    slider("X", position.x, -20.0f, 20.0f);
    slider("Y", position.y, -20.0f, 20.0f);
    slider("Z", position.z, -20.0f, 20.0f);
    transform.setPosition(position);
    ImGui::Separator();

    // Degrees.
    ImGui::Text("Local orientation:");
    glm::vec3 rotation = transform.getRotation();
    // Pitch stops one degree short of straight up or down.
    slider("Pitch", rotation.x, -89.0f, 89.0f);
    slider("Yaw", rotation.y, 0.0f, 360.0f);
    slider("Roll", rotation.z, -90.0f, 90.0f);
    transform.setRotation(rotation);
    ImGui::Separator();

    ImGui::Text("Local scale:");
    // One slider serves all three axes and starts from x, so a scale of (0.5, 1, 1) becomes 0.5 on
    // every axis once this section is open.
    float scale = transform.scale.x;
    slider("Scale", scale, 0.1f, 1.0f);
    transform.setScale(glm::vec3(scale));

    ImGui::PopID();
}

void ControlPanel::drawCameraSection(Camera& camera)
{
    if (!ImGui::CollapsingHeader("Camera"))
        return;
    ImGui::Text("Input speed:");
    // Unlike the transform, the camera's fields are edited in place, with no setter called.
    slider("Keys", camera.movementSpeed, 0.0f, 12.0f);
    slider("Mouse", camera.mouseSensitivity, 0.0f, 12.0f);
    ImGui::Separator();
    ImGui::Text("FOV:");
    slider("FOV", camera.fov, 1.0f, 45.0f);
    ImGui::Checkbox("Automatic", &camera.automatic);
}

void ControlPanel::drawMaterialSection(Material& material)
{
    if (!ImGui::CollapsingHeader("Material"))
        return;
    ImGui::Text("Base color:");
    // ColorEdit3 takes a pointer to three floats, so y and z must follow x in memory.
    ImGui::ColorEdit3("Color", &material.color.x);
    ImGui::Separator();
    ImGui::Checkbox("Refractive", &material.isRefractive);
    ImGui::SameLine();
    ImGui::Checkbox("Reflective", &material.isReflective);
}

void ControlPanel::drawPathSection(PathFollower& follower)
{
    if (!ImGui::CollapsingHeader("Path"))
        return;
    if (ImGui::Button("Play"))
        follower.play();
    ImGui::SameLine();
    if (ImGui::Button("Pause"))
        follower.pause();
    ImGui::SameLine();
    if (ImGui::Button("Reset"))
        follower.reset();
    ImGui::SameLine();
    if (ImGui::Button("Load")) {
        // The file is chosen at each click, so a user's copy made since the start is picked up.
        // The reset comes after the new path is in place.
        follower.path = pathGenerator->loadPath(CameraPathFile::forReading());
        follower.reset();
    }
}

void ControlPanel::drawPathGeneratorSection(const SceneObject& cameraObject)
{
    if (!ImGui::CollapsingHeader("Path Generator"))
        return;
    // The point is taken from the scene's camera, whichever object is selected. Passing true
    // brings the shipped points into a new user's copy first, because capturing adds to the file.
    if (ImGui::Button("Capture"))
        pathGenerator->capture(cameraObject.getTransform(), CameraPathFile::forWriting(true));
    ImGui::SameLine();
    if (ImGui::Button("Delete"))
        ImGui::OpenPopup("Delete?");
    // OpenPopup only marks the popup as open. The modal appears because this call runs on every
    // frame the section is open, at the same ID stack level as OpenPopup, so both arrive at the
    // same popup.
    drawDeletePopup();
}

void ControlPanel::drawDeletePopup()
{
    if (!ImGui::BeginPopupModal("Delete?", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::Text("You never can walk on this beautiful path again.\nThis operation cannot be undone!\n\n");
    ImGui::Separator();
    if (ImGui::Button("OK", ImVec2(120, 0))) {
        // Passing false skips copying the shipped points, which would be cleared at once.
        pathGenerator->clearPathFile(CameraPathFile::forWriting(false));
        ImGui::CloseCurrentPopup();
    }
    // Applies to the item just submitted, the OK button, so it must stay ahead of Cancel.
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(120, 0)))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void ControlPanel::drawShaderSection(bool& showShadowMap)
{
    if (!ImGui::CollapsingHeader("Shader"))
        return;
    ImGui::Checkbox("Inversion", &PostProcessing::inversion);
    ImGui::Separator();
    ImGui::Checkbox("HDR", &PostProcessing::hdr);
    slider("Exposure", PostProcessing::exposure, 0.0f, 5.0f);
    ImGui::Separator();
    // This flag belongs to the caller and comes in by reference, while the other switches here are
    // static members of PostProcessing.
    ImGui::Checkbox("Shadow map", &showShadowMap);
    ImGui::Separator();
    ImGui::Checkbox("Bloom", &PostProcessing::bloom);
    ImGui::SameLine();
    ImGui::Checkbox("Gaussian blur", &PostProcessing::gaussianBlur);
    drawBloomThreshold();
}

void ControlPanel::drawBloomThreshold()
{
    ImGui::Text("Threshold:");
    ImGui::PushID("Threshold");
    glm::vec3 threshold = PostProcessing::bloomThreshold;
    // Narrow sliders, so that the three fit on one line; the width must be popped again or later
    // widgets would keep it.
    ImGui::PushItemWidth(60);
    slider("X", threshold.x, 0.0f, 1.0f);
    ImGui::SameLine();
    slider("Y", threshold.y, 0.0f, 1.0f);
    ImGui::SameLine();
    slider("Z", threshold.z, 0.0f, 1.0f);
    ImGui::PopItemWidth();
    ImGui::PopID();
    PostProcessing::bloomThreshold = threshold;
}

} // namespace ZarvoDemo
