#pragma once

#include "events/Input.h"

namespace ZarvoLight {

// Input as the application's window has handed it to the frames so far (its
// InputState), never GLFW's live state: the cursor and the buttons a frame reads
// belong to the same moment, and a key pressed and released within one event poll
// still reads pressed for one frame.
class InputImpl : public Input {
protected:
    bool isKeyPressedImpl(int keyCode) override;
    bool isMouseButtonPressedImpl(int button) override;
    std::pair<float, float> getMousePositionImpl() override;
    float getMouseXImpl() override;
    float getMouseYImpl() override;
};

} // namespace ZarvoLight
