/*
 * Turns a WIDTHxHEIGHT text into two checked sides, writing to the settings only once both have
 * passed.
 */
#include "window/WindowSizeArgument.h"

#include "core/App.h"
#include "window/Window.h"

#include <charconv>

namespace ZarvoLight {

namespace {

// The whole range is a decimal number within the window's limits.
bool readSide(const char* first, const char* last, int& side)
{
    // from_chars skips no spaces and takes no plus sign; a minus sign parses but then fails the
    // lower limit.
    const auto [end, error] = std::from_chars(first, last, side);
    return error == std::errc() && end == last && side >= 1 && side <= Window::maxSize;
}

} // namespace

bool readWindowSize(const std::string& text, AppSettings& settings)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* begin = text.data();
    int width = 0;
    int height = 0;
    // In 800x600x2 the height text is 600x2, where parsing stops before the end, so the size is
    // refused.
    if (!readSide(begin, begin + x, width) || !readSide(begin + x + 1, begin + text.size(), height))
        return false;
    settings.width = width;
    settings.height = height;
    return true;
}

std::string windowSideRange()
{
    return "each side from 1 to " + std::to_string(Window::maxSize);
}

} // namespace ZarvoLight
