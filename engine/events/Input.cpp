#include "events/Input.h"

#include "events/InputImpl.h"

namespace ZarvoLight {

// Never released: the implementation holds no state and lives for the process.
Input* Input::instance = new InputImpl();
GuiCapture (*Input::guiCaptureQuery)() = nullptr;

bool Input::isKeyPressed(int keyCode)
{
    return !isKeyboardCapturedByGui() && instance->isKeyPressedImpl(keyCode);
}

bool Input::isMouseButtonPressed(int button)
{
    return !isMouseCapturedByGui() && instance->isMouseButtonPressedImpl(button);
}

std::pair<float, float> Input::getMousePosition()
{
    return instance->getMousePositionImpl();
}

float Input::getMouseX()
{
    return instance->getMouseXImpl();
}

float Input::getMouseY()
{
    return instance->getMouseYImpl();
}

} // namespace ZarvoLight
