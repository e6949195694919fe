#pragma once

#include "AnimationPanel.h"
#include "EnvironmentPanel.h"
#include "ViewChoices.h"

#include "core/Layer.h"
#include "events/EventListener.h"
#include "frame/ModelStage.h"
#include "import/ModelInfo.h"

#include <cstddef>
#include <optional>
#include <string>

namespace ZarvoLight {
class Animator;
}

namespace ZarvoViewer {

// A model viewer as one layer: opens a model file (from the command line or dropped on
// the window) onto the engine's ModelStage, draws it every frame and, in the GUI, what was loaded
// and its animations, to play and pose, beside the engine's log. F frames the model
// again; Space plays or pauses its animation; the orbit follows the mouse. The light and
// colour start as LookOptions' defaults (the studio, Khronos PBR Neutral). An animated
// model plays its first animation, looping, once shown. Needs the application's window
// when made.
class Viewer : public ZarvoLight::Layer, public ZarvoLight::EventListener {
public:
    Viewer();

    // Shows the model in `path` in place of the one shown, framed, and names it in the
    // window's title; shows the load's progress meanwhile (in a window). The model shown
    // before is released: the viewer keeps no reference to it. A file that cannot be shown
    // (missing, not a file, not a model, no triangle in it) leaves the model shown as it is:
    // the reason is logged and shown in the GUI. Returns whether the model is shown.
    // Not inside a GUI frame: it draws frames of its own while the file loads.
    bool open(const std::string& path);

    void onUpdate(ZarvoLight::FrameTime frameTime) override;
    void onGuiRender() override;
    // A dropped file opens (the first, when several are dropped): an .hdr or .exr as the
    // environment, anything else as the model; F (released) frames
    // the model again, Space (released) plays or pauses its animation; neither key acts
    // while a GUI text field has the keyboard.
    void onEvent(ZarvoLight::Event& event) override;

    // Shows animation `index` of the model shown (the first when none is given), playing
    // from its start, or paused at `pausedAt` seconds into it (kept within its duration)
    // when that is given. Returns why it could not ("the model has no animation", "the
    // model has only 2 animations (0 to 1)") for an index given for a model without
    // animation or beyond its animations; empty otherwise. A model without animation and
    // no index asked for is left as it is.
    std::string showAnimation(std::optional<std::size_t> index, std::optional<float> pausedAt);
    // Of the model shown; null without one or when it has no animation.
    ZarvoLight::Animator* getAnimator() const;

    // Shows what `choices` ask of the model shown's own file: looks through its camera,
    // shows its material variant, and lights it with the viewer's sun too when asked.
    // Returns why a camera or variant could not be shown ("the model has only 2
    // cameras (0 to 1)", "the model has no material variant"), the others shown all
    // the same; empty otherwise. The scene asked for is taken by the next `open`. The
    // choices stay for the models opened after.
    std::string choose(const ViewChoices& choices);
    // Opens the file shown again with its scene of that index.
    void showScene(std::size_t index);

    // Of the model shown; empty figures before the first.
    const ZarvoLight::ModelInfo& getModelInfo() const { return shown; }
    const std::string& getShownPath() const { return shownPath; }
    // Why the last file could not be opened; empty once one opens.
    const std::string& getFailure() const { return failure; }
    ZarvoLight::ModelStage& getStage() { return stage; }
    // The light and colour the model is shown in.
    EnvironmentPanel& getEnvironmentPanel() { return environmentPanel; }

private:
    ZarvoLight::ModelStage::Loaded load(const std::string& path);

    void onKeyReleased(int keyCode);

    ZarvoLight::ModelStage stage;
    ViewChoices choices;
    AnimationPanel animationPanel;
    EnvironmentPanel environmentPanel;
    ZarvoLight::ModelInfo shown;
    std::string shownPath;
    std::string failure;
    std::string failedPath;
    bool loading = false;
};

} // namespace ZarvoViewer
