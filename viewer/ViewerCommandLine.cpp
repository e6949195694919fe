#include "ViewerCommandLine.h"

#include "ViewerTitle.h"

#include "window/Window.h"

#include <cstdio>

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

// "WIDTHxHEIGHT", each side a whole number within the window's limits and nothing else.
bool readSize(const std::string& text, int& width, int& height)
{
    char x = 0;
    char rest = 0;
    int w = 0;
    int h = 0;
    if (text.find_first_not_of("0123456789x") != std::string::npos ||
        std::sscanf(text.c_str(), "%9d%c%9d%c", &w, &x, &h, &rest) != 3 || x != 'x')
        return false;
    if (w < 1 || h < 1 || w > ZarvoLight::Window::maxSize || h > ZarvoLight::Window::maxSize)
        return false;
    width = w;
    height = h;
    return true;
}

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
            if (!readSize(arguments[++i], line.settings.width, line.settings.height))
                return refusal("'" + arguments[i] + "' is not a window size (WIDTHxHEIGHT, each side from 1 to " +
                               std::to_string(ZarvoLight::Window::maxSize) + ")");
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
