/*
 * Builds the event's text form: a label, then each path after a space, unquoted.
 */
#include "events/FileDroppedEvent.h"

#include <sstream>

namespace ZarvoLight {

std::string FileDroppedEvent::toString() const
{
    std::ostringstream text;
    text << "FileDroppedEvent:";
    for (const std::string& path : paths)
        text << " " << path;
    return text.str();
}

} // namespace ZarvoLight
