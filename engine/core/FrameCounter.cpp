#include "core/FrameCounter.h"

namespace ZarvoLight {

// Start-up is not time the scene lived through: the first frame's delta counts from
// here, so a camera path or the snow does not leap ahead by the seconds spent loading.
void FrameCounter::start(float time)
{
    lastFrameTime = time;
    secondMark = time;
    frameCount = 0;
}

float FrameCounter::tick(float time)
{
    const float delta = time - lastFrameTime;
    lastFrameTime = time;

    ++frameCount;
    // The mark advances by exactly one second, so after a stall it catches up over
    // several frames instead of jumping to the present.
    if (time - secondMark >= 1.0f) {
        fps = frameCount;
        frameCount = 0;
        secondMark += 1.0f;
    }
    return delta;
}

} // namespace ZarvoLight
