/*
 * Carries mouse input as four event types, all in the Mouse category. Press and release share a
 * base that holds the button number; move and scroll derive from Event directly and hold a pair of
 * floats each. The constructors fill the values and there are no setters, so the listeners that
 * the hub calls in turn for one event all read the same numbers.
 */
#pragma once

#include "events/Event.h"

namespace ZarvoLight {

// Button numbers are GLFW's: 0 left, 1 right, 2 middle.
class MouseButtonEvent : public Event {
public:
    EventCategory getCategory() const override { return EventCategory::Mouse; }
    int getButton() const { return button; }

protected:
    explicit MouseButtonEvent(int button) : button(button) {}
    // Protected, so code outside the hierarchy cannot destroy an event through a MouseButtonEvent
    // pointer.
    ~MouseButtonEvent() = default;

private:
    int button;
};

class MouseButtonPressedEvent final : public MouseButtonEvent {
public:
    explicit MouseButtonPressedEvent(int button) : MouseButtonEvent(button) {}

    EventType getType() const override { return EventType::MouseButtonPressed; }
    std::string toString() const override;
};

class MouseButtonReleasedEvent final : public MouseButtonEvent {
public:
    explicit MouseButtonReleasedEvent(int button) : MouseButtonEvent(button) {}

    EventType getType() const override { return EventType::MouseButtonReleased; }
    std::string toString() const override;
};

// Cursor position in screen coordinates relative to the window's client area.
class MouseMovedEvent final : public Event {
public:
    // In x(x) the outer name is the member and the inner one the parameter, which hides the member
    // here.
    MouseMovedEvent(float x, float y) : x(x), y(y) {}

    EventCategory getCategory() const override { return EventCategory::Mouse; }
    EventType getType() const override { return EventType::MouseMoved; }
    std::string toString() const override;
    float getX() const { return x; }
    float getY() const { return y; }

private:
    float x;
    float y;
};

// Scroll offsets as GLFW reports them.
class MouseScrolledEvent final : public Event {
public:
    MouseScrolledEvent(float xOffset, float yOffset) : xOffset(xOffset), yOffset(yOffset) {}

    EventCategory getCategory() const override { return EventCategory::Mouse; }
    EventType getType() const override { return EventType::MouseScrolled; }
    std::string toString() const override;
    float getXOffset() const { return xOffset; }
    float getYOffset() const { return yOffset; }

private:
    float xOffset;
    float yOffset;
};

} // namespace ZarvoLight
