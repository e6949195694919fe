// The CPU's cost of a frame: the winter scene stepped as the frame benchmark steps it,
// run by `make bench` under Mesa's no-op driver (GALLIUM_NOOP=true: every GL call is
// accepted and nothing is drawn) without its worker thread (GALLIUM_THREAD=0), so that
// what is timed is the work of the engine and the driver's front end on the main
// thread: what a frame costs the CPU when a GPU does the drawing. Frames are timed on
// the main thread's CPU clock, which other processes on a busy machine do not advance,
// and on the wall clock. Prints
// medians with the GUI hidden, shown, and shown with the "Frame" window, the window's
// cost, and the frame loop's heap allocations with the window shown.
#include "AllocationCounter.h"
#include "BenchApp.h"
#include "LogTimeline.h"
#include "Report.h"

#include "ClientApp.h"
#include "SceneNames.h"

#include "paths/PathFollower.h"
#include "renderer/PassTimer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace ZarvoLight;

constexpr int rounds = 4;
constexpr int framesPerRound = 50;
constexpr int allocationFrames = 100;
// Enough for the GUI's first layouts and the timer's first results after a switch.
constexpr int settleFrames = static_cast<int>(PassTimer::framesLate) + 2;

enum State { guiHidden, guiShown, frameWindowShown, stateCount };

const char* const stateNames[stateCount] = {
    "GUI hidden",
    "GUI shown (control panel, log), Frame window hidden",
    "GUI shown with the Frame window",
};

double milliseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

struct FrameTimes {
    std::vector<double> cpu;
    std::vector<double> wall;
};

// Tab and F4 as a user would press them, until the GUI and the window are as asked.
void enter(State state, App& app)
{
    const bool wantGui = state != guiHidden;
    const bool wantWindow = state == frameWindowShown;
    if (app.isGuiShown() != wantGui)
        releaseKey(GLFW_KEY_TAB);
    if (sceneLayerOf(app).getFrameWindow().isShown() != wantWindow)
        releaseKey(GLFW_KEY_F4);
    for (int frame = 0; frame < settleFrames; ++frame)
        runFrame(app);
}

// The states take turns, so that a slow spell of the machine falls on all of them.
std::vector<FrameTimes> timeStates(App& app)
{
    std::vector<FrameTimes> times(stateCount);
    for (int round = 0; round < rounds; ++round)
        for (int state = 0; state < stateCount; ++state) {
            enter(static_cast<State>(state), app);
            for (int frame = 0; frame < framesPerRound; ++frame) {
                const double cpu = milliseconds(CLOCK_THREAD_CPUTIME_ID);
                const double wall = milliseconds(CLOCK_MONOTONIC);
                runFrame(app);
                times[state].cpu.push_back(milliseconds(CLOCK_THREAD_CPUTIME_ID) - cpu);
                times[state].wall.push_back(milliseconds(CLOCK_MONOTONIC) - wall);
            }
        }
    return times;
}

bool underNoopDriver()
{
    const char* noop = std::getenv("GALLIUM_NOOP");
    return noop && std::string(noop) == "true";
}

} // namespace

int main(int, char** argv)
{
    LogTimeline timeline;
    auto app = std::make_unique<ZarvoDemo::ClientApp>(enterAssetRoot(argv[0]));
    timeline.stopRecording();
    // A playing camera path logs its position every frame.
    sceneLayerOf(*app).getScene().at(ZarvoDemo::SceneNames::camera)->getPathFollower()->pause();

    const std::vector<FrameTimes> times = timeStates(*app);
    enter(frameWindowShown, *app);
    AllocationCounter::start();
    for (int frame = 0; frame < allocationFrames; ++frame)
        runFrame(*app);
    AllocationCounter::stop();

    std::FILE* out = timeline.report();
    std::fprintf(out, "\n# ZarvoLight CPU frame benchmark\n\n%s (%s), camera path paused\n\n",
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                 underNoopDriver() ? "GALLIUM_NOOP=true: nothing is drawn"
                                   : "GALLIUM_NOOP is not set: the times include drawing");
    std::fprintf(out, "## A frame on the main thread (medians of %d frames)\n\n", rounds * framesPerRound);
    Table table({"state", "CPU ms", "wall ms"});
    for (int state = 0; state < stateCount; ++state)
        table.add({stateNames[state], fixed(median(times[state].cpu), 3), fixed(median(times[state].wall), 3)});
    const double shown = median(times[frameWindowShown].cpu);
    const double cost = shown - median(times[guiShown].cpu);
    table.add({"the Frame window's cost", fixed(cost, 3),
               fixed(median(times[frameWindowShown].wall) - median(times[guiShown].wall), 3)});
    table.print(out);

    printTargets(out, {
        {"CPU frame with the Frame window shown <= 1 ms", fixed(shown, 3) + " ms", shown <= 1.0},
        {"the Frame window adds <= 0.5 ms", fixed(cost, 3) + " ms", cost <= 0.5},
        {"no heap allocation in " + std::to_string(allocationFrames) + " frames with the Frame window shown",
         std::to_string(AllocationCounter::calls()), AllocationCounter::calls() == 0},
    });
    std::fflush(out);
    app.reset();
    return 0;
}
