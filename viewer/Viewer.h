#pragma once

#include "core/Layer.h"
#include "events/EventListener.h"
#include "frame/ModelStage.h"
#include "scene/ModelInfo.h"

#include <string>

namespace ZarvoViewer {

// A model viewer as one layer: opens a model file (from the command line or dropped on
// the window) onto the engine's ModelStage, draws it every frame and, in the GUI, what was loaded
// beside the engine's log. F frames the model again; the orbit follows the mouse.
// Needs the application's window when made.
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
    // A dropped file opens (the first, when several are dropped); F (released) frames
    // the model again.
    void onEvent(ZarvoLight::Event& event) override;

    // Of the model shown; empty figures before the first.
    const ZarvoLight::ModelInfo& getModelInfo() const { return shown; }
    const std::string& getShownPath() const { return shownPath; }
    // Why the last file could not be opened; empty once one opens.
    const std::string& getFailure() const { return failure; }
    ZarvoLight::ModelStage& getStage() { return stage; }

private:
    ZarvoLight::ModelStage::Loaded load(const std::string& path);

    ZarvoLight::ModelStage stage;
    ZarvoLight::ModelInfo shown;
    std::string shownPath;
    std::string failure;
    std::string failedPath;
    bool loading = false;
};

} // namespace ZarvoViewer
