#pragma once

namespace ZarvoLight {

// One input event as the window received it from GLFW, kept until a frame takes it.
struct InputRecord {
    enum class Kind { Key, Character, Button, Move, Scroll };

    Kind kind;
    // The GLFW key code, mouse-button number or Unicode code point.
    int code = 0;
    // GLFW_PRESS, GLFW_RELEASE or GLFW_REPEAT, for keys and buttons.
    int action = 0;
    // The cursor in window coordinates (y downwards), or the wheel's offsets.
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace ZarvoLight
