#include "Viewer.h"

#include "LoadProgress.h"
#include "ModelPanel.h"
#include "ViewerTitle.h"

#include "core/App.h"
#include "core/Log.h"
#include "events/EventHub.h"
#include "events/FileDroppedEvent.h"
#include "events/Input.h"
#include "events/KeyEvent.h"
#include "scene/ModelLoader.h"
#include "scene/SceneObject.h"
#include "window/LogWindow.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <filesystem>
#include <functional>
#include <system_error>

namespace ZarvoViewer {

using namespace ZarvoLight;

namespace {

// Why `path` cannot be handed to the importer, or empty when it can.
std::string unopenable(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return "no such file";
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file";
    return {};
}

} // namespace

Viewer::Viewer()
{
    EventHub::subscribe(EventType::FileDropped, this);
    EventHub::subscribe(EventType::KeyReleased, this);
    LogWindow::setAutoScroll(true);
}

bool Viewer::open(const std::string& path)
{
    if (loading) {
        Log::getLogger()->warn("Still loading a model; {0} is not opened", path);
        return false;
    }
    if (const std::string reason = unopenable(path); !reason.empty())
        return refuse(path, reason);

    Log::getLogger()->info("Opening {0}", path);
    LoadProgress progress(std::filesystem::path(path).filename().string());
    auto model = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    loading = true;
    const ModelInfo info = ModelLoader::instance()->loadModel(model, path, std::ref(progress));
    loading = false;
    if (!info.imported)
        return refuse(path, info.failure);
    if (info.triangles == 0)
        return refuse(path, "the file holds no triangles to show");
    takeModel(path, std::move(model), info);
    return true;
}

bool Viewer::refuse(const std::string& path, const std::string& reason)
{
    failure = reason;
    failedPath = path;
    Log::getLogger()->error("Could not open {0}: {1}", path, reason);
    return false;
}

void Viewer::takeModel(const std::string& path, std::shared_ptr<SceneObject> model, const ModelInfo& info)
{
    scene.show(std::move(model), info.bounds);
    shown = info;
    shownPath = path;
    failure.clear();
    failedPath.clear();
    glfwSetWindowTitle(App::get().getWindow().getNativeWindow(), viewerTitle(path).c_str());
    Log::getLogger()->info("Opened {0}: {1} meshes, {2} triangles, {3} materials, {4} textures found, {5} missing, "
                           "in {6:.2f} s",
                           path, info.meshes, info.triangles, info.materials, info.texturesFound.size(),
                           info.texturesMissing.size(), info.seconds);
}

void Viewer::onUpdate(FrameTime frameTime)
{
    scene.render(frameTime);
}

void Viewer::onGuiRender()
{
    ModelPanel::draw(shownPath, shown, failedPath, failure);
    // At the top right, over the background above the framed model.
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.55f, 10.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.45f - 10.0f, io.DisplaySize.y * 0.25f),
                             ImGuiCond_FirstUseEver);
    LogWindow::draw("Log");
}

void Viewer::onEvent(Event& event)
{
    switch (event.getType()) {
    case EventType::FileDropped:
        open(static_cast<FileDroppedEvent&>(event).getPaths().front());
        break;
    case EventType::KeyReleased:
        // An F typed into the log's filter is the filter's.
        if (static_cast<KeyReleasedEvent&>(event).getKeyCode() == GLFW_KEY_F && !Input::isKeyboardCapturedByGui())
            scene.frame();
        break;
    default:
        break;
    }
}

} // namespace ZarvoViewer
