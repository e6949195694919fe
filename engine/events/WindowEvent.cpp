/*
 * Formats the resize event as text: 1280 by 720 gives "WindowResizedEvent: 1280, 720".
 */
#include "events/WindowEvent.h"

#include <sstream>

namespace ZarvoLight {

std::string WindowResizedEvent::toString() const
{
    std::ostringstream text;
    text << "WindowResizedEvent: " << width << ", " << height;
    return text.str();
}

} // namespace ZarvoLight
