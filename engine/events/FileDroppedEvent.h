#pragma once

#include "events/Event.h"

#include <string>
#include <vector>

namespace ZarvoLight {

// Files dropped on the window, in the order the system lists them: UTF-8 paths as the
// system gives them, absolute on the desktops GLFW supports. Never empty.
class FileDroppedEvent final : public Event {
public:
    explicit FileDroppedEvent(std::vector<std::string> paths) : paths(std::move(paths)) {}

    EventCategory getCategory() const override { return EventCategory::Window; }
    EventType getType() const override { return EventType::FileDropped; }
    std::string toString() const override;
    const std::vector<std::string>& getPaths() const { return paths; }

private:
    std::vector<std::string> paths;
};

} // namespace ZarvoLight
