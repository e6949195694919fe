#pragma once

#include "renderer/PassTimer.h"

#include <array>
#include <vector>

namespace ZarvoDemo {

// The "Frame" window: the frame time with a plot of the last frames, and the GPU time
// of each of the scene's passes, in frame order, with its share of their sum. Shown or
// hidden with `toggle` (F4; hidden at start) and drawn only while the GUI is shown.
// Nothing is measured while it is not on screen; while it is, the frame's calls
// allocate nothing.
class FrameWindow {
public:
    // The passes' names, in the order the frame runs them.
    explicit FrameWindow(std::vector<const char*> passNames);

    void toggle() { shown = !shown; }
    bool isShown() const { return shown; }

    // Around the frame's passes: `beginFrame` first, `endPass` after each pass run.
    void beginFrame(float deltaTime);
    void endPass();
    // Inside the GUI frame.
    void draw();

    const ZarvoLight::PassTimer& getTimer() const { return timer; }

private:
    void restart();
    void drawFrameTime() const;
    void drawPasses() const;

    static constexpr std::size_t plottedFrames = 300;

    std::vector<const char*> passNames;
    ZarvoLight::PassTimer timer;
    std::array<float, plottedFrames> frameMilliseconds{};
    std::size_t nextFrame = 0;
    bool shown = false;
    bool timing = false;
    // The driver's timer queries are known to under-report.
    bool unreliableTimers = false;
};

} // namespace ZarvoDemo
