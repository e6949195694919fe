// A bounded soak run of the real demo: the winter scene, the control panel and the log
// window for a fixed number of frames (1000 unless given), the camera path looped by
// releasing 3 and 1 whenever it finishes, the shaders reloaded (F5) every 50 frames.
// Fails when resident memory grows faster than the log text (which the log window keeps
// by design) or when any kind of GL object grows in number. Prints its samples and
// figures on standard error.
#include "AssetRoot.h"
#include "GlCensus.h"
#include "GUILayer.h"
#include "SceneLayer.h"
#include "SceneNames.h"

#include "core/App.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "paths/PathFollower.h"
#include "window/LogWindow.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

using namespace ZarvoLight;
using namespace ZarvoDemo;

namespace {

// Frames before the first sample: start-up caches and the GUI's first layouts settle.
constexpr int warmUpFrames = 20;
constexpr int sampleEvery = 100;
constexpr int reloadEvery = 50;
// The log text's buffer doubles its capacity as it grows and its line offsets add
// four bytes a line, so memory may grow by twice the text; the fixed slack covers the
// allocator and the driver settling into their pools.
constexpr long logGrowthFactor = 2;
constexpr long slackBytes = 16L << 20;

struct Sample {
    int frame = 0;
    long logBytes = 0;
    GlCensus census;
};

Sample takeSample(int frame)
{
    Sample sample;
    sample.frame = frame;
    sample.logBytes = LogWindow::getSize();
    sample.census = GlCensus::take();
    return sample;
}

void print(const Sample& s)
{
    std::fprintf(stderr, "soak: frame %5d  resident %7.1f MiB  log %8ld bytes  live GL objects:", s.frame,
                 static_cast<double>(s.census.resident) / (1 << 20), s.logBytes);
    for (std::size_t k = 0; k < GlCensus::kindCount; ++k)
        std::fprintf(stderr, " %s %u", GlCensus::kindName(k), s.census.live[k]);
    std::fprintf(stderr, "\n");
}

void releaseKey(int key)
{
    KeyReleasedEvent event(key);
    EventHub::publish(event);
}

// Rides the frame loop as the last overlay: loops the camera path, samples, and
// releases Escape after the last frame.
class SoakMonitor : public Layer {
public:
    SoakMonitor(const SceneLayer& scene, int frames, std::vector<Sample>& samples)
        : scene(scene), frames(frames), samples(samples)
    {
    }

    void onUpdate(FrameTime) override
    {
        ++frame;
        if (scene.getScene().at(SceneNames::camera)->getPathFollower()->isFinished()) {
            releaseKey(GLFW_KEY_3);
            releaseKey(GLFW_KEY_1);
            ++loops;
        }
        if (frame == warmUpFrames || (frame > warmUpFrames && frame % sampleEvery == 0) || frame == frames) {
            samples.push_back(takeSample(frame));
            print(samples.back());
        }
        // After the sample: the driver may keep the program last current at a stage that
        // later programs lack (Mesa does, for the compute and geometry stages) until the
        // next frame makes a program with that stage current, so straight after a reload
        // the programs it replaced can still count as live.
        if (frame % reloadEvery == 0)
            releaseKey(GLFW_KEY_F5);
        if (frame == frames)
            releaseKey(GLFW_KEY_ESCAPE);
    }

    int getLoops() const { return loops; }

private:
    const SceneLayer& scene;
    const int frames;
    std::vector<Sample>& samples;
    int frame = 0;
    int loops = 0;
};

// The demo's own application, with the monitor on top.
class SoakApp : public App {
public:
    SoakApp(int frames, std::vector<Sample>& samples)
    {
        auto* scene = new SceneLayer();
        pushLayer(scene);
        pushOverlay(new GUILayer());
        monitor = new SoakMonitor(*scene, frames, samples);
        pushOverlay(monitor);
    }

    SoakMonitor* monitor;
};

bool verdict(const Sample& first, const Sample& last)
{
    bool passed = true;
    const long residentGrowth = last.census.resident - first.census.resident;
    const long logGrowth = last.logBytes - first.logBytes;
    std::fprintf(stderr, "soak: resident memory grew %ld bytes while the log text grew %ld bytes\n",
                 residentGrowth, logGrowth);
    if (residentGrowth > logGrowthFactor * logGrowth + slackBytes) {
        std::fprintf(stderr, "soak: FAIL: resident memory grows faster than the log text\n");
        passed = false;
    }
    for (std::size_t k = 0; k < GlCensus::kindCount; ++k) {
        const GlCensus& from = first.census;
        const GlCensus& to = last.census;
        std::fprintf(stderr, "soak: %s: %u live, next name %u -> %u live, next name %u\n", GlCensus::kindName(k),
                     from.live[k], from.next[k], to.live[k], to.next[k]);
        if (to.live[k] > from.live[k]) {
            std::fprintf(stderr, "soak: FAIL: the number of %s grew\n", GlCensus::kindName(k));
            passed = false;
        }
    }
    return passed;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (frames <= warmUpFrames) {
        std::fprintf(stderr, "usage: %s [FRAMES > %d]\n", argv[0], warmUpFrames);
        return 2;
    }
    std::error_code error;
    const std::filesystem::path root = findAssetRoot(std::filesystem::read_symlink("/proc/self/exe", error));
    if (!root.empty())
        std::filesystem::current_path(root, error);

    std::vector<Sample> samples;
    auto* app = new SoakApp(frames, samples);
    releaseKey(GLFW_KEY_TAB);
    app->run();
    const int loops = app->monitor->getLoops();
    delete app;

    std::fprintf(stderr, "soak: %d frames, the camera path restarted %d times\n", frames, loops);
    const bool passed = verdict(samples.front(), samples.back());
    std::fprintf(stderr, "soak: %s\n", passed ? "PASS" : "FAIL");
    return passed ? 0 : 1;
}
