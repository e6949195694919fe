#include "events/Input.h"

#include "events/InputImpl.h"

namespace ZarvoLight {

// Never released: the implementation holds no state and lives for the process.
Input* Input::instance = new InputImpl();

bool Input::isKeyPressed(int keyCode)
{
    return instance->isKeyPressedImpl(keyCode);
}

bool Input::isMouseButtonPressed(int button)
{
    return instance->isMouseButtonPressedImpl(button);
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
