/*
 * Keeps one model on a stage and connects it to the window title, the GUI panels, dropped files
 * and keys. Dropped models and scene changes both go through open(), which replaces the shown path
 * and figures only when the load succeeds. `choices` links the steps: load() takes the scene from
 * it, so a scene must be stored before open(), while choose() applies a camera or variant to the
 * model already on the stage and so has to follow open(). The panels then draw from what the last
 * open() left behind.
 */
#include "Viewer.h"

#include "CameraPanel.h"
#include "FileChoicesPanel.h"
#include "LoadProgress.h"
#include "ModelPanel.h"
#include "ViewerTitle.h"

#include "core/App.h"
#include "core/Log.h"
#include "events/EventHub.h"
#include "events/FileDroppedEvent.h"
#include "events/Input.h"
#include "events/KeyEvent.h"
#include "scene/Animator.h"
#include "scene/MaterialVariants.h"
#include "scene/SceneObject.h"
#include "window/LogWindow.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace ZarvoViewer {

using namespace ZarvoLight;

Viewer::Viewer()
{
    EventHub::subscribe(EventType::FileDropped, this);
    EventHub::subscribe(EventType::KeyReleased, this);
    LogWindow::setAutoScroll(true);
    environmentPanel.apply(stage, LookOptions{});
}

bool Viewer::open(const std::string& path)
{
    // A load in a window draws frames of its own, so a file dropped meanwhile could lead back
    // here. The second file is turned away with a log line, leaving the recorded failure to the
    // load under way.
    if (loading) {
        Log::getLogger()->warn("Still loading a model; {0} is not opened", path);
        return false;
    }
    loading = true;
    ModelStage::Loaded loaded = load(path);
    loading = false;
    // `shown` and `shownPath` stay as they were, still describing the model on the stage; the
    // failure is kept beside them with its own path.
    if (!loaded.shown) {
        failure = std::move(loaded.failure);
        failedPath = path;
        return false;
    }
    shown = std::move(loaded.info);
    shownPath = path;
    failure.clear();
    failedPath.clear();
    if (GLFWwindow* window = App::get().getWindow().getNativeWindow())
        glfwSetWindowTitle(window, viewerTitle(path).c_str());
    return true;
}

// In a window the load shows its progress; headless nobody would see it.
ModelStage::Loaded Viewer::load(const std::string& path)
{
    // The empty argument stands where the progress callback goes in the windowed call below.
    if (App::get().isHeadless())
        return stage.load(path, {}, choices.scene);
    // std::ref hands over a reference to this local object, which lives until the load has
    // returned.
    LoadProgress progress(std::filesystem::path(path).filename().string());
    return stage.load(path, std::ref(progress), choices.scene);
}

void Viewer::onUpdate(FrameTime frameTime)
{
    stage.render(frameTime);
}

void Viewer::onGuiRender()
{
    ModelPanel::draw(shownPath, shown, stage.modelBounds(), failedPath, failure);
    FileChoicesPanel::draw(*this);
    if (Animator* animator = getAnimator())
        animationPanel.draw(*animator);
    CameraPanel::draw(stage.cameraFigures());
    environmentPanel.draw(stage);
    // At the top right, over the background above the framed model.
    const ImGuiIO& io = ImGui::GetIO();
    // The place and size are just a start: ImGuiCond_FirstUseEver leaves a window the user has
    // moved where it is. At 1280x720 the log starts at x 704, 566 wide and 180 high, ending 10
    // pixels from the right edge.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.55f, 10.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.45f - 10.0f, io.DisplaySize.y * 0.25f),
                             ImGuiCond_FirstUseEver);
    LogWindow::draw("Log");
}

void Viewer::onEvent(Event& event)
{
    switch (event.getType()) {
    case EventType::FileDropped: {
        const std::string& path = static_cast<FileDroppedEvent&>(event).getPaths().front();
        if (EnvironmentPanel::isEnvironmentFile(path))
            environmentPanel.openEnvironment(stage, path);
        else
            open(path);
        break;
    }
    case EventType::KeyReleased:
        // A key typed into the log's filter is the filter's.
        if (!Input::isKeyboardCapturedByGui())
            onKeyReleased(static_cast<KeyReleasedEvent&>(event).getKeyCode());
        break;
    default:
        break;
    }
}

void Viewer::onKeyReleased(int keyCode)
{
    if (keyCode == GLFW_KEY_F)
        stage.frame();
    else if (Animator* animator = getAnimator(); keyCode == GLFW_KEY_SPACE && animator)
        AnimationPanel::playOrPause(*animator);
}

Animator* Viewer::getAnimator() const
{
    const std::shared_ptr<SceneObject>& model = stage.getModel();
    // The pointer is borrowed from the model on the stage; ask again after an open() rather than
    // keep it.
    return model ? model->getAnimator().get() : nullptr;
}

namespace {

// Why `index` names none of `count` things of a kind ("camera"), or empty when it names one.
std::string beyond(std::optional<std::size_t> index, std::size_t count, const std::string& kind)
{
    // No index means nothing was asked for, which is no failure.
    if (!index || *index < count)
        return {};
    if (count == 0)
        return "the model has no " + kind;
    // Indices count from 0: index 2 of 2 cameras gives "the model has only 2 cameras (0 to 1)",
    // and index 1 of a single one "the model has only 1 camera (0)".
    return "the model has only " + (count == 1 ? "1 " + kind + " (0)"
                                               : std::to_string(count) + " " + kind + "s (0 to " +
                                                     std::to_string(count - 1) + ")");
}

} // namespace

std::string Viewer::choose(const ViewChoices& asked)
{
    // Stored before the test for a model, so choices made on an empty stage still reach the next
    // load.
    choices = asked;
    stage.askForOwnSun(asked.sun);
    const auto& model = stage.getModel();
    if (!model)
        return {};
    std::string failures;
    // Joins the reasons with "; ", so a missing camera does not hide a missing variant.
    const auto add = [&failures](std::string failure) {
        if (!failure.empty())
            failures += (failures.empty() ? "" : "; ") + failure;
    };
    add(beyond(asked.camera, stage.cameraCount(), "camera"));
    // An index out of range leaves the present view alone; the line above has already noted why.
    if (asked.camera && *asked.camera < stage.cameraCount())
        stage.lookThrough(asked.camera);
    const auto& variants = model->getMaterialVariants();
    add(beyond(asked.variant, variants ? variants->getNames().size() : 0, "material variant"));
    if (variants && asked.variant)
        variants->select(asked.variant);
    return failures;
}

void Viewer::showScene(std::size_t index)
{
    // Set before open(), because load() reads the scene from `choices`.
    choices.scene = index;
    // A copy, because open() takes its path by reference and assigns shownPath itself.
    const std::string path = shownPath;
    // The file is loaded anew, so the camera and variant have to be applied again.
    if (open(path))
        choose(choices);
}

std::string Viewer::showAnimation(std::optional<std::size_t> index, std::optional<float> pausedAt)
{
    Animator* animator = getAnimator();
    if (!animator)
        return index ? "the model has no animation" : std::string();
    const std::size_t count = animator->getClips().size();
    if (index && *index >= count)
        return "the model has only " +
               (count == 1 ? std::string("1 animation (0)")
                           : std::to_string(count) + " animations (0 to " + std::to_string(count - 1) + ")");
    // The animation is chosen before the time is set, since the time is a position within it.
    // Without an index this is the first one.
    animator->setAnimation(index.value_or(0));
    if (!pausedAt) {
        animator->play();
        return {};
    }
    // Paused first, so the pose stays at the time set next.
    animator->pause();
    animator->setTime(*pausedAt);
    return {};
}

} // namespace ZarvoViewer
