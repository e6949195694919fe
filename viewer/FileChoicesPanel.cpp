/*
 * Adds combo boxes and a checkbox for what the model's file offers to the GUI window "Model". Each
 * part returns early when the file gives it nothing to choose, otherwise builds a list of names,
 * shows the present choice and passes a new one to the viewer, the stage or the model's variants.
 * No choice is stored here: the present one is read afresh each frame, so a change made elsewhere
 * shows too.
 */
#include "FileChoicesPanel.h"

#include "Viewer.h"

#include "scene/MaterialVariants.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace ZarvoViewer {

using namespace ZarvoLight;

namespace {

// A name for the list: the file's, or the kind and number of one without.
std::string listed(const std::string& name, const char* kind, std::size_t index)
{
    // The number in front keeps entries apart, since ImGui tells them by their text and a file may
    // repeat a name. An unnamed scene at index 2 is listed as "2: Scene 2", and one named Front at
    // index 0 as "0: Front".
    return std::to_string(index) + ": " + (name.empty() ? std::string(kind) + " " + std::to_string(index) : name);
}

// A combo box of `names` after `none` (drawn when `none` is given); returns the choice
// made this frame (-1 for `none`), or -2 for none made.
int combo(const char* label, const char* none, const std::vector<std::string>& names, int current)
{
    // -1 already stands for `none`, so "no choice" needs a value of its own. Callers test for -1
    // or more, or for 0 or more where there is no `none`.
    int chosen = -2;
    const char* preview = current < 0 ? none : names[static_cast<std::size_t>(current)].c_str();
    // False while the list is closed; EndCombo may be called only after a true.
    if (!ImGui::BeginCombo(label, preview))
        return chosen;
    if (none && ImGui::Selectable(none, current < 0))
        chosen = -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (ImGui::Selectable(names[i].c_str(), static_cast<int>(i) == current))
            chosen = static_cast<int>(i);
    ImGui::EndCombo();
    return chosen;
}

} // namespace

void FileChoicesPanel::draw(Viewer& viewer)
{
    // The parts below use getModel() without a test of their own and rely on this one.
    if (!viewer.getStage().getModel())
        return;
    // ImGui appends to a window begun twice under one name in a frame, so this has to be the same
    // title that ModelPanel uses for the choices to land below its figures.
    ImGui::Begin("Model", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    drawScenes(viewer);
    drawCameras(viewer);
    drawVariants(viewer);
    drawSun(viewer);
    ImGui::End();
}

void FileChoicesPanel::drawScenes(Viewer& viewer)
{
    const ModelInfo& info = viewer.getModelInfo();
    // A single scene leaves nothing to choose.
    if (info.scenes.size() < 2)
        return;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < info.scenes.size(); ++i)
        names.push_back(listed(info.scenes[i], "Scene", i));
    const int chosen = combo("Scene", nullptr, names, static_cast<int>(info.scene));
    if (chosen >= 0)
        viewer.showScene(static_cast<std::size_t>(chosen));
}

void FileChoicesPanel::drawCameras(Viewer& viewer)
{
    ModelStage& stage = viewer.getStage();
    if (stage.cameraCount() == 0)
        return;
    std::vector<std::string> names;
    const auto& cameras = stage.getModel()->getSceneGraph()->getCameras();
    for (std::size_t i = 0; i < cameras.size(); ++i)
        names.push_back(listed(cameras[i].name, "Camera", i));
    const auto current = stage.getLookingThrough();
    // -1 stands for the orbit on the way in and on the way out, where it becomes nullopt: picking
    // "Orbit" gives -1 and leaves the file's camera, while -2 calls nothing.
    const int chosen = combo("Camera", "Orbit", names, current ? static_cast<int>(*current) : -1);
    if (chosen >= -1)
        stage.lookThrough(chosen < 0 ? std::nullopt : std::optional<std::size_t>(chosen));
}

void FileChoicesPanel::drawVariants(Viewer& viewer)
{
    const auto& variants = viewer.getStage().getModel()->getMaterialVariants();
    if (!variants)
        return;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < variants->getNames().size(); ++i)
        names.push_back(listed(variants->getNames()[i], "Variant", i));
    const auto current = variants->getSelected();
    // With no variant selected, the preview reads "The file's own", and picking that entry passes
    // nullopt to select.
    const int chosen = combo("Variant", "The file's own", names, current ? static_cast<int>(*current) : -1);
    if (chosen >= -1)
        variants->select(chosen < 0 ? std::nullopt : std::optional<std::size_t>(chosen));
}

void FileChoicesPanel::drawSun(Viewer& viewer)
{
    ModelStage& stage = viewer.getStage();
    const ModelLights* lights = stage.getFileLights();
    if (!lights || lights->isEmpty())
        return;
    ImGui::Text("Lights     %zu of the file's own", stage.getModel()->getSceneGraph()->getLights().size());
    bool sun = stage.hasOwnSun();
    // Under an environment image the viewer's sun is the image's own: the box gives or
    // takes away its shadow, not a light.
    const char* label =
        stage.getScene().environment ? "The environment's sun and its shadow###sun" : "The viewer's sun###sun";
    // ImGui takes the box's identity from the part after ###, the same in both labels, so it stays
    // one box when the text changes with the environment. The click flips the local copy, and the
    // stage is asked to follow.
    if (ImGui::Checkbox(label, &sun))
        stage.askForOwnSun(sun);
}

} // namespace ZarvoViewer
