// zarvo-view: a model viewer on the ZarvoLight engine. See ViewerCommandLine.h for the
// command line and Viewer.h for what it shows.

#include "Viewer.h"
#include "ViewerCommandLine.h"

#include "core/App.h"
#include "core/Log.h"

#include <iostream>

int main(int argc, char** argv)
{
    const auto commandLine = ZarvoViewer::ViewerCommandLine::parse({argv + 1, argv + argc});
    if (commandLine.request != ZarvoViewer::ViewerCommandLine::Request::Run)
        return commandLine.reply(std::cout, std::cerr);

    ZarvoLight::App app(commandLine.settings);
    auto* viewer = new ZarvoViewer::Viewer();
    app.pushLayer(viewer);
    if (commandLine.modelPath.empty())
        ZarvoLight::Log::getLogger()->info("No model given: drop a model file on the window");
    else
        viewer->open(commandLine.modelPath);
    app.run();
    return 0;
}
