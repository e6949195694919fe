#include "core/FrameCounter.h"

namespace ZarvoLight {

void FrameCounter::start(float time)
{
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
