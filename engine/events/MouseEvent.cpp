/*
 * Formats the four mouse events as text: the class name, then the button number or the two
 * coordinates or offsets, x before y.
 */
#include "events/MouseEvent.h"

#include <sstream>

namespace ZarvoLight {

std::string MouseButtonPressedEvent::toString() const
{
    std::ostringstream text;
    text << "MouseButtonPressedEvent: " << getButton();
    return text.str();
}

std::string MouseButtonReleasedEvent::toString() const
{
    std::ostringstream text;
    text << "MouseButtonReleasedEvent: " << getButton();
    return text.str();
}

std::string MouseMovedEvent::toString() const
{
    std::ostringstream text;
    // Default stream formatting keeps six significant digits, so 1234.567 prints as 1234.57.
    text << "MouseMovedEvent: " << x << ", " << y;
    return text.str();
}

std::string MouseScrolledEvent::toString() const
{
    std::ostringstream text;
    text << "MouseScrolledEvent: " << xOffset << ", " << yOffset;
    return text.str();
}

} // namespace ZarvoLight
