#include "ViewerCommandLine.h"

#include "ViewerTitle.h"

#include "window/WindowSizeArgument.h"

namespace ZarvoViewer {

namespace {

const char* const usage =
    "Usage: zarvo-view [MODEL] [--window WIDTHxHEIGHT] [--help]\n"
    "\n"
    "Shows a model file (any format assimp reads), framed, lit by a sun over a ground.\n"
    "Without MODEL the window opens empty: drop a model file on it.\n"
    "\n"
    "  --window WIDTHxHEIGHT  the window's size in pixels (default 1280x720)\n"
    "  --help                 print this text and exit\n"
    "\n"
    "Mouse: left drag orbits, right or middle drag pans, the wheel dollies.\n"
    "Keys: F frames the model, Tab shows or hides the GUI, F12 saves a screenshot\n"
    "in the working folder, Escape quits.\n";

ViewerCommandLine refusal(std::string error)
{
    ViewerCommandLine line;
    line.request = ViewerCommandLine::Request::Refuse;
    line.error = std::move(error);
    return line;
}

} // namespace

ViewerCommandLine ViewerCommandLine::parse(const std::vector<std::string>& arguments)
{
    ViewerCommandLine line;
    line.settings.width = 1280;
    line.settings.height = 720;
    line.settings.resizable = true;
    line.settings.showGui = true;
    // The title names a model once it is shown.
    line.settings.title = viewerTitle({});
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help") {
            line.request = Request::Help;
            return line;
        }
        if (argument == "--window") {
            if (i + 1 == arguments.size())
                return refusal("--window needs a size, for example 1280x720");
            if (!ZarvoLight::readWindowSize(arguments[++i], line.settings))
                return refusal("'" + arguments[i] + "' is not a window size (WIDTHxHEIGHT, " +
                               ZarvoLight::windowSideRange() + ")");
        } else if (argument.empty() || argument[0] == '-') {
            return refusal("unknown option '" + argument + "'");
        } else if (!line.modelPath.empty()) {
            return refusal("one model at a time: '" + argument + "' follows '" + line.modelPath + "'");
        } else {
            line.modelPath = argument;
        }
    }
    return line;
}

int ViewerCommandLine::reply(std::ostream& output, std::ostream& errors) const
{
    if (request == Request::Help) {
        output << usage;
        return 0;
    }
    errors << "zarvo-view: " << error << "\n\n" << usage;
    return 2;
}

} // namespace ZarvoViewer
