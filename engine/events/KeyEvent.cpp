/*
 * Formats the keyboard events as one line of text each, the class name followed by the numbers the
 * event carries.
 */
#include "events/KeyEvent.h"

#include <sstream>

namespace ZarvoLight {

std::string KeyPressedEvent::toString() const
{
    std::ostringstream text;
    text << "KeyPressedEvent: " << getKeyCode() << " (" << repeatCount << " repeats)";
    return text.str();
}

std::string KeyReleasedEvent::toString() const
{
    std::ostringstream text;
    text << "KeyReleasedEvent: " << getKeyCode();
    return text.str();
}

std::string KeyRepeatEvent::toString() const
{
    std::ostringstream text;
    text << "KeyRepeatEvent: " << getKeyCode();
    return text.str();
}

std::string KeyTypedEvent::toString() const
{
    std::ostringstream text;
    // An unsigned int streams as a number, so a typed A prints as 65, not as the letter.
    text << "KeyTypedEvent: " << character;
    return text.str();
}

} // namespace ZarvoLight
