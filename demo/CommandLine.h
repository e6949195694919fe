#pragma once

#include "core/App.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZarvoDemo {

// What the demo's command line asks for:
//   ZarvoDemo                        the fixed 1920 x 1080 window
//   ZarvoDemo --window 1280x720      a resizable window of that size
//   ZarvoDemo --help                 the usage on standard output
// Arguments are read in order; the first one that is not understood refuses the line.
struct CommandLine {
    enum class Request { Run, Help, Refuse };

    Request request = Request::Run;
    ZarvoLight::AppSettings settings;
    // Why the line was refused, when it was.
    std::string error;

    // `arguments` without the program's name.
    static CommandLine parse(const std::vector<std::string>& arguments);

    // For a help or refused line: prints the usage (with the error first, on `errors`,
    // when refused) and gives the exit status, 0 for help and 2 for a refusal.
    int reply(std::ostream& output, std::ostream& errors) const;
};

} // namespace ZarvoDemo
