/*
 * Carries keyboard input as small immutable objects. Press, release and repeat share a key code
 * through a common base, while a typed character stands apart with its code point. All four report
 * the keyboard category, so a listener can filter by category first and then by type.
 */
#pragma once

#include "events/Event.h"

namespace ZarvoLight {

// Key codes are GLFW's, unchanged.
class KeyEvent : public Event {
public:
    EventCategory getCategory() const override { return EventCategory::Keyboard; }
    int getKeyCode() const { return keyCode; }

protected:
    explicit KeyEvent(int keyCode) : keyCode(keyCode) {}
    // Protected, so outside code cannot delete an event through a KeyEvent pointer; the concrete
    // events are final.
    ~KeyEvent() = default;

private:
    int keyCode;
};

class KeyPressedEvent final : public KeyEvent {
public:
    KeyPressedEvent(int keyCode, int repeatCount) : KeyEvent(keyCode), repeatCount(repeatCount) {}

    EventType getType() const override { return EventType::KeyPressed; }
    std::string toString() const override;
    int getRepeatCount() const { return repeatCount; }

private:
    int repeatCount;
};

class KeyReleasedEvent final : public KeyEvent {
public:
    explicit KeyReleasedEvent(int keyCode) : KeyEvent(keyCode) {}

    EventType getType() const override { return EventType::KeyReleased; }
    std::string toString() const override;
};

class KeyRepeatEvent final : public KeyEvent {
public:
    explicit KeyRepeatEvent(int keyCode) : KeyEvent(keyCode) {}

    EventType getType() const override { return EventType::KeyRepeat; }
    std::string toString() const override;
};

// A character typed, as the keyboard layout and input method make it from the keys:
// what a text field takes.
class KeyTypedEvent final : public Event {
public:
    explicit KeyTypedEvent(unsigned int character) : character(character) {}

    // Typed text is in the keyboard category although it is no KeyEvent, so the category alone
    // does not justify a cast to KeyEvent.
    EventCategory getCategory() const override { return EventCategory::Keyboard; }
    EventType getType() const override { return EventType::KeyTyped; }
    std::string toString() const override;
    // A Unicode code point.
    unsigned int getCharacter() const { return character; }

private:
    unsigned int character;
};

} // namespace ZarvoLight
