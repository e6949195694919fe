#include "CommandLine.h"

#include "window/Window.h"

#include <charconv>
#include <utility>

namespace ZarvoDemo {

namespace {

const std::string sideRange = "each side from 1 to " + std::to_string(ZarvoLight::Window::maxSize);

const std::string usage = "Usage: ZarvoDemo [--window WIDTHxHEIGHT] [--help]\n"
                          "\n"
                          "Shows the winter scene in a 1920 x 1080 window of fixed size.\n"
                          "\n"
                          "  --window WIDTHxHEIGHT  open a resizable window of that many pixels instead,\n"
                          "                         " + sideRange + ", for example 1280x720\n"
                          "  --help                 print this text and exit\n";

// One side of a size: the whole text is a decimal number in range (no sign, no spaces).
bool parseSide(const char* first, const char* last, int& side)
{
    const auto [end, error] = std::from_chars(first, last, side);
    return error == std::errc() && end == last && side >= 1 && side <= ZarvoLight::Window::maxSize;
}

bool parseSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* begin = text.data();
    return parseSide(begin, begin + x, width) && parseSide(begin + x + 1, begin + text.size(), height);
}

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
        if (argument == "--help") {
            commandLine.request = Request::Help;
            return commandLine;
        }
        if (argument != "--window")
            return refused("unknown argument '" + argument + "'");
        if (i + 1 == arguments.size())
            return refused("--window needs a size, for example 1280x720");
        const std::string& size = arguments[++i];
        if (!parseSize(size, commandLine.settings.width, commandLine.settings.height))
            return refused("'" + size + "' is not a window size: WIDTHxHEIGHT, " + sideRange);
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
