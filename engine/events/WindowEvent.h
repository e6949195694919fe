#pragma once

#include "events/Event.h"

namespace ZarvoLight {

// The window's framebuffer took a new size, in pixels, never 0 x 0: a minimised window
// keeps its last size. By the time listeners run, the window reports the new size and
// the engine's own frame buffers and viewport already have it.
class WindowResizedEvent final : public Event {
public:
    WindowResizedEvent(int width, int height) : width(width), height(height) {}

    EventCategory getCategory() const override { return EventCategory::Window; }
    EventType getType() const override { return EventType::WindowResized; }
    std::string toString() const override;
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    int width;
    int height;
};

} // namespace ZarvoLight
