// Hello, ZarvoLight: a model from the command line (or the engine's sample), framed on a
// ground under a sun. Drag with the left mouse button to orbit, the right to pan; the
// wheel dollies; Tab shows the log; releasing Escape quits.

#include "core/App.h"
#include "core/EngineAssets.h"
#include "frame/ModelStage.h"
#include "window/LogWindow.h"

using namespace ZarvoLight;

struct HelloLayer : Layer {
    explicit HelloLayer(const std::string& model) { stage.load(model); }
    // frameTime: seconds since the last frame.
    void onUpdate(FrameTime frameTime) override { stage.render(frameTime); }
    void onGuiRender() override { LogWindow::draw("Log"); }

    ModelStage stage;
};

int main(int argc, char** argv)
{
    App app({"Hello, ZarvoLight", 1280, 720, /* resizable */ true});
    app.pushLayer(new HelloLayer(argc > 1 ? argv[1] : EngineAssets::file("models/sample.obj")));
    app.run();
}
