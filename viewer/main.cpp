// zarvo-view: a model viewer on the ZarvoLight engine. See ViewerCommandLine.h for the
// command line, Viewer.h for what it shows and PictureOutput.h for pictures without a
// window.

#include "PictureOutput.h"
#include "Viewer.h"
#include "ViewerCommandLine.h"

#include "core/App.h"
#include "core/Log.h"
#include "effects/EnvironmentImage.h"

#include <future>
#include <iostream>
#include <string>
#include <utility>

namespace {

// In a window, a failure is the log's: the model is shown all the same.
void showAnimation(ZarvoViewer::Viewer& viewer, const ZarvoViewer::ViewerCommandLine& line)
{
    const std::string failure = viewer.showAnimation(line.animation, line.time);
    if (!failure.empty())
        ZarvoLight::Log::getLogger()->error("{0}: --animation {1}: {2}", line.modelPaths.front(), *line.animation,
                                            failure);
}

} // namespace

int main(int argc, char** argv)
{
    const auto started = ZarvoViewer::PictureOutput::Clock::now();
    const auto commandLine = ZarvoViewer::ViewerCommandLine::parse({argv + 1, argv + argc});
    if (commandLine.request != ZarvoViewer::ViewerCommandLine::Request::Run)
        return commandLine.reply(std::cout, std::cerr);

    // The environment's image is read and prepared on a worker thread while the context
    // and the programs are made.
    std::future<ZarvoLight::EnvironmentImage> environment;
    if (!commandLine.look.environment.empty())
        environment = ZarvoLight::EnvironmentImage::prepareOnWorker(commandLine.look.environment);
    ZarvoLight::App app(commandLine.settings);
    auto* viewer = new ZarvoViewer::Viewer();
    app.pushLayer(viewer);
    // The orbit keeps its angles from one model to the next.
    if (commandLine.hasView)
        viewer->getStage().setView(commandLine.yaw, commandLine.pitch);
    commandLine.staging.applyTo(viewer->getStage());
    // The scene asked for is taken by each open; the rest once a model is shown.
    viewer->choose(commandLine.choices);
    const std::string refused =
        viewer->getEnvironmentPanel().apply(viewer->getStage(), commandLine.look, std::move(environment));
    if (!commandLine.output.empty()) {
        // A picture in another light than the one asked for would pass for it.
        if (!refused.empty()) {
            std::cerr << "zarvo-view: " << commandLine.look.environment << ": " << refused << "\n";
            return 1;
        }
        return ZarvoViewer::PictureOutput(app, *viewer, commandLine, started).run(std::cerr);
    }

    if (commandLine.modelPaths.empty()) {
        ZarvoLight::Log::getLogger()->info("No model given: drop a model file on the window");
    } else if (viewer->open(commandLine.modelPaths.front())) {
        if (commandLine.animation || commandLine.time)
            showAnimation(*viewer, commandLine);
        if (const std::string failure = viewer->choose(commandLine.choices); !failure.empty())
            ZarvoLight::Log::getLogger()->error("{0}: {1}", commandLine.modelPaths.front(), failure);
    }
    app.run();
    return 0;
}
