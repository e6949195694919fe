#pragma once

namespace ZarvoLight {

// Reloads the shader library's programs whose files were written since they were
// built, looking at most once a second, on the thread that calls it.
class ShaderWatcher {
public:
    // `time`: seconds on the frame loop's clock. Allocates nothing while no file changed.
    void poll(float time);

private:
    float nextLook = 0.0f;
};

} // namespace ZarvoLight
