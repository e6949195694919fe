/*
 * Turns the arguments into window settings and a request for the caller to act on. parse stops at
 * the first --help or the first mistake, so whichever comes first decides the outcome. reply
 * treats every request other than Help as a refusal, so it is meant for a line that parse did not
 * leave at Run.
 */
#include "CommandLine.h"

#include "window/WindowSizeArgument.h"

#include <utility>

namespace ZarvoDemo {

namespace {

const std::string usage = "Usage: ZarvoDemo [--window WIDTHxHEIGHT] [--help]\n"
                          "\n"
                          "Shows the winter scene in a 1920 x 1080 window of fixed size.\n"
                          "\n"
                          "  --window WIDTHxHEIGHT  open a resizable window of that many pixels instead,\n"
                          "                         " + ZarvoLight::windowSideRange() + ", for example 1280x720\n"
                          "  --help                 print this text and exit\n";

// Builds a fresh result, so settings read from earlier arguments are dropped.
CommandLine refused(std::string error)
{
    CommandLine commandLine;
    commandLine.request = CommandLine::Request::Refuse;
    commandLine.error = std::move(error);
    return commandLine;
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments)
{
    CommandLine commandLine;
    commandLine.settings.width = 1920;
    commandLine.settings.height = 1080;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "--help --other" prints the help, while "--other --help" is refused for its first
        // argument.
        if (argument == "--help") {
            commandLine.request = Request::Help;
            return commandLine;
        }
        if (argument != "--window")
            return refused("unknown argument '" + argument + "'");
        // With "--window" alone, i is 0 and the size is 1, so there is no next argument to read.
        if (i + 1 == arguments.size())
            return refused("--window needs a size, for example 1280x720");
        // Advancing i here uses up the size, so the loop does not take it for an option.
        const std::string& size = arguments[++i];
        if (!ZarvoLight::readWindowSize(size, commandLine.settings))
            return refused("'" + size + "' is not a window size: WIDTHxHEIGHT, " +
                           ZarvoLight::windowSideRange());
        commandLine.settings.resizable = true;
    }
    return commandLine;
}

int CommandLine::reply(std::ostream& output, std::ostream& errors) const
{
    if (request == Request::Help) {
        output << usage;
        return 0;
    }
    errors << "ZarvoDemo: " << error << "\n\n" << usage;
    return 2;
}

} // namespace ZarvoDemo
