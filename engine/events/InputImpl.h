#pragma once

#include "events/Input.h"

namespace ZarvoLight {

// Input over GLFW, read from the application's window on every call.
class InputImpl : public Input {
protected:
    bool isKeyPressedImpl(int keyCode) override;
    bool isMouseButtonPressedImpl(int button) override;
    std::pair<float, float> getMousePositionImpl() override;
    // Each queries GLFW once, so two calls in a row may see different positions.
    float getMouseXImpl() override;
    float getMouseYImpl() override;
};

} // namespace ZarvoLight
