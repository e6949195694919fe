#pragma once

namespace ZarvoLight {

// The frame loop's clock arithmetic, kept apart from the window so it can be tested
// with made-up time stamps. All times are seconds since the windowing library started.
class FrameCounter {
public:
    // Starts counting frames for the fps figure, and the first frame's delta, at `time`.
    void start(float time);

    // Registers a frame at `time` and returns the seconds since the previous frame (for
    // the first frame, since `start`).
    float tick(float time);

    // Frames counted in the last whole second; 0 until one second has passed.
    int getFps() const { return fps; }

private:
    float lastFrameTime = 0.0f;
    float secondMark = 0.0f;
    int frameCount = 0;
    int fps = 0;
};

} // namespace ZarvoLight
