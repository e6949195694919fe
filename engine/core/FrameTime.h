#pragma once

namespace ZarvoLight {

// A time stamp or a duration, in seconds.
class FrameTime {
public:
    FrameTime(float seconds = 0.0f) : seconds(seconds) {}

    operator float() const { return seconds; }
    float getSeconds() const { return seconds; }

private:
    float seconds;
};

// Seconds between the previous frame and the current one. Written once per frame by
// App::runFrame before any layer updates; read by any part of the engine.
extern float deltaTime;

} // namespace ZarvoLight
