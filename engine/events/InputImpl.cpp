#include "events/InputImpl.h"

#include "core/App.h"

#include <GLFW/glfw3.h>

namespace ZarvoLight {

namespace {

GLFWwindow* nativeWindow()
{
    return App::get().getWindow().getNativeWindow();
}

} // namespace

// Headless there is no window and so no input: nothing is held and the cursor rests at
// the origin.
bool InputImpl::isKeyPressedImpl(int keyCode)
{
    if (!nativeWindow())
        return false;
    const int state = glfwGetKey(nativeWindow(), keyCode);
    return state == GLFW_PRESS || state == GLFW_REPEAT;
}

bool InputImpl::isMouseButtonPressedImpl(int button)
{
    if (!nativeWindow())
        return false;
    return glfwGetMouseButton(nativeWindow(), button) == GLFW_PRESS;
}

std::pair<float, float> InputImpl::getMousePositionImpl()
{
    double x = 0.0;
    double y = 0.0;
    if (nativeWindow())
        glfwGetCursorPos(nativeWindow(), &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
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
