#pragma once

#include <chrono>
#include <string>

namespace ZarvoViewer {

// Shows how far a model's load has come while it blocks the frame loop: a frame of its
// own with the file's name and a progress bar, swapped onto the window. Called between
// steps of the load, outside any GUI frame, with the default frame buffer bound. It
// polls no events, so nothing can start another load meanwhile; the window still shows
// that the program is at work.
class LoadProgress {
public:
    explicit LoadProgress(std::string fileName);

    // fraction: 0 to 1. Draws the first at once, and each later one only when a tenth of
    // a second has passed since the last was drawn.
    void operator()(float fraction);

    int getFramesDrawn() const { return framesDrawn; }

private:
    // The frames a second a load may spend on showing its progress at most.
    static constexpr double framesPerSecond = 10.0;

    void draw(float fraction) const;

    std::string fileName;
    std::chrono::steady_clock::time_point lastFrame;
    int framesDrawn = 0;
};

} // namespace ZarvoViewer
