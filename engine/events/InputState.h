#pragma once

#include <bitset>
#include <cstddef>
#include <utility>

namespace ZarvoLight {

// Which keys and mouse buttons are held and where the cursor is, as the input given to
// it so far leaves them, for a reader that looks once a frame. A key or button
// pressed and released before any frame looked reads held until one has:
// `frameSeen` ends such a press, so that no press is missed by polling.
// Codes are GLFW's; other codes read released and change nothing.
class InputState {
public:
    static constexpr int keyCount = 349;
    static constexpr int buttonCount = 8;

    void pressKey(int key) { keys.press(key); }
    void releaseKey(int key) { keys.release(key); }
    void pressButton(int button) { buttons.press(button); }
    void releaseButton(int button) { buttons.release(button); }
    // Window coordinates, y downwards.
    void moveCursor(float x, float y) { cursor = {x, y}; }
    // A frame has read the state: what was released since then now reads released.
    void frameSeen();

    bool isKeyDown(int key) const { return keys.isDown(key); }
    bool isButtonDown(int button) const { return buttons.isDown(button); }
    std::pair<float, float> getCursor() const { return cursor; }

private:
    template <std::size_t count>
    class Switches {
    public:
        void press(int code);
        void release(int code);
        void frameSeen();
        bool isDown(int code) const { return valid(code) && down[static_cast<std::size_t>(code)]; }

    private:
        static bool valid(int code) { return code >= 0 && static_cast<std::size_t>(code) < count; }

        std::bitset<count> down;
        // Pressed since a frame last looked, and released since then too.
        std::bitset<count> unseen;
        std::bitset<count> releasedUnseen;
    };

    Switches<keyCount> keys;
    Switches<buttonCount> buttons;
    std::pair<float, float> cursor{0.0f, 0.0f};
};

} // namespace ZarvoLight
