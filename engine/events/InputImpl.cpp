#include "events/InputImpl.h"

#include "core/App.h"

namespace ZarvoLight {

namespace {

const InputState& state()
{
    return App::get().getWindow().getInputState();
}

} // namespace

// Headless there is no window input: nothing is held and the cursor rests at the
// origin.
bool InputImpl::isKeyPressedImpl(int keyCode)
{
    return state().isKeyDown(keyCode);
}

bool InputImpl::isMouseButtonPressedImpl(int button)
{
    return state().isButtonDown(button);
}

std::pair<float, float> InputImpl::getMousePositionImpl()
{
    return state().getCursor();
}

float InputImpl::getMouseXImpl()
{
    return getMousePositionImpl().first;
}

float InputImpl::getMouseYImpl()
{
    return getMousePositionImpl().second;
}

} // namespace ZarvoLight
