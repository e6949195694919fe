#pragma once

#include <string>

namespace ZarvoLight {

// The hub keys its listener lists by these values.
enum class EventType {
    KeyPressed = 0,
    KeyReleased = 1,
    KeyRepeat = 2,
    MouseButtonPressed = 3,
    MouseButtonReleased = 4,
    MouseMoved = 5,
    MouseScrolled = 6,
    WindowResized = 7,
    FileDropped = 8,
    KeyTyped = 9,
};

enum class EventCategory {
    Keyboard = 1,
    Mouse = 2,
    Window = 3,
};

// An input or window event. Built on the stack of the window code that publishes it
// (its callbacks, or the hand-over of its queued input after each event poll) and gone
// when that returns: listeners must not keep a reference.
class Event {
public:
    virtual EventCategory getCategory() const = 0;
    virtual EventType getType() const = 0;
    // For diagnostics only.
    virtual std::string toString() const = 0;

protected:
    ~Event() = default;
};

} // namespace ZarvoLight
