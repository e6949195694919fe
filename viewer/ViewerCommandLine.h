#pragma once

#include "core/App.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZarvoViewer {

// What the viewer's command line asks for:
//   zarvo-view [MODEL] [--window WIDTHxHEIGHT] [--help]
// The window is resizable, 1280 x 720 unless asked otherwise, and shows the GUI at
// start. The first argument that is not understood refuses the line.
struct ViewerCommandLine {
    enum class Request { Run, Help, Refuse };

    Request request = Request::Run;
    ZarvoLight::AppSettings settings;
    // Empty for an empty scene.
    std::string modelPath;
    // Why the line was refused, when it was.
    std::string error;

    // `arguments` without the program's name.
    static ViewerCommandLine parse(const std::vector<std::string>& arguments);

    // For a help or refused line: prints the usage (with the error first, on `errors`,
    // when refused) and gives the exit status, 0 for help and 2 for a refusal.
    int reply(std::ostream& output, std::ostream& errors) const;
};

} // namespace ZarvoViewer
