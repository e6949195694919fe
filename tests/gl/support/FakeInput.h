#pragma once

#include "events/Input.h"

#include <GLFW/glfw3.h>

#include <set>
#include <utility>

// Key, button and cursor states a test sets, fed to the engine through the Input seam
// while it lives; the real input comes back when it goes.
class FakeInput : public ZarvoLight::Input {
public:
    FakeInput() : real(instance) { instance = this; }
    ~FakeInput() { instance = real; }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    std::set<int> keys;
    bool leftButton = false;
    float x = 0.0f;
    float y = 0.0f;

protected:
    bool isKeyPressedImpl(int keyCode) override { return keys.count(keyCode) > 0; }
    bool isMouseButtonPressedImpl(int button) override { return button == GLFW_MOUSE_BUTTON_LEFT && leftButton; }
    std::pair<float, float> getMousePositionImpl() override { return {x, y}; }
    float getMouseXImpl() override { return x; }
    float getMouseYImpl() override { return y; }

private:
    Input* real;
};
