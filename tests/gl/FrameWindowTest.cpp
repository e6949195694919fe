/*
 * Drives the demo's scene and GUI through real frames, with key releases published as events, and
 * checks when the Frame window appears, what its pass timer reports and that the frame loop
 * allocates nothing. The test is one sequence: each key release toggles the state the previous
 * steps left, so moving one changes what the later checks mean.
 */
#include "AllocationCounter.h"

#include "GUILayer.h"
#include "SceneLayer.h"
#include "SceneNames.h"

#include "core/App.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "frame/SceneRenderer.h"
#include "paths/PathFollower.h"
#include "renderer/RenderHub.h"

#include "GlTest.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

using namespace ZarvoLight;
using namespace ZarvoDemo;

namespace {

using FrameWindowTest = GlTest;

void releaseKey(int key)
{
    KeyReleasedEvent event(key);
    EventHub::publish(event);
}

void runFrames(int count)
{
    for (int frame = 0; frame < count; ++frame) {
        RenderHub::clear();
        App::get().runFrame(1.0f / 60.0f);
    }
}

// Heap allocations of the frame loop over a few frames.
std::uint64_t allocationsIn(int frames)
{
    AllocationCounter::start();
    runFrames(frames);
    AllocationCounter::stop();
    return AllocationCounter::calls();
}

bool frameWindowDrawn()
{
    // ImGui keeps a window's record after it is no longer drawn, so finding it is not enough:
    // Active tells whether it is in use now. Before its first appearance the lookup gives null.
    const ImGuiWindow* window = ImGui::FindWindowByName("Frame");
    return window && window->Active;
}

TEST_F(FrameWindowTest, F4ShowsItOnlyWithTheGuiItTimesEveryPassAndTheFrameLoopStillAllocatesNothing)
{
    auto* scene = new SceneLayer();
    App::get().pushLayer(scene);
    App::get().pushOverlay(new GUILayer());
    // A playing camera path logs its position every frame.
    scene->getScene().at(SceneNames::camera)->getPathFollower()->pause();
    const FrameWindow& window = scene->getFrameWindow();
    const PassTimer& timer = window.getTimer();
    // The loops below use the timer's index to look up pass names, so the two counts must agree
    // before going on.
    ASSERT_EQ(timer.passCount(), SceneRenderer::passes().size());

    // F4 with the GUI hidden: shown once the GUI is.
    releaseKey(GLFW_KEY_F4);
    runFrames(1);
    EXPECT_TRUE(window.isShown());
    EXPECT_FALSE(frameWindowDrawn());
    releaseKey(GLFW_KEY_TAB);
    runFrames(1);
    EXPECT_TRUE(frameWindowDrawn());
    releaseKey(GLFW_KEY_F4);
    runFrames(2);
    EXPECT_FALSE(frameWindowDrawn());
    EXPECT_EQ(allocationsIn(2), 0u) << "GUI shown, Frame window hidden";

    releaseKey(GLFW_KEY_F4);
    // A pass without a figure reads as negative. These frames, and the two counted for
    // allocations, give each pass time to get one.
    runFrames(static_cast<int>(PassTimer::framesLate));
    EXPECT_TRUE(frameWindowDrawn());
    EXPECT_EQ(allocationsIn(2), 0u) << "Frame window shown";
    for (std::size_t pass = 0; pass < timer.passCount(); ++pass)
        EXPECT_GE(timer.passMilliseconds(pass), 0.0f) << SceneRenderer::passes()[pass].name;

    // The shadow map's view runs the shadow pass alone.
    scene->shadowMapShown() = true;
    // Runs one frame beyond the delay, so the figures read next belong to the shadow map's view
    // and not to the full frames before it.
    runFrames(static_cast<int>(PassTimer::framesLate) + 1);
    scene->shadowMapShown() = false;
    EXPECT_GE(timer.passMilliseconds(0), 0.0f);
    for (std::size_t pass = 1; pass < timer.passCount(); ++pass)
        EXPECT_LT(timer.passMilliseconds(pass), 0.0f) << SceneRenderer::passes()[pass].name;

    // Shown again after the GUI was hidden, it starts with no figures.
    releaseKey(GLFW_KEY_TAB);
    runFrames(1);
    releaseKey(GLFW_KEY_TAB);
    runFrames(1);
    for (std::size_t pass = 0; pass < timer.passCount(); ++pass)
        EXPECT_LT(timer.passMilliseconds(pass), 0.0f) << SceneRenderer::passes()[pass].name;
    // The fourth Tab of the test, which leaves the GUI hidden as it was at the start.
    releaseKey(GLFW_KEY_TAB);
}

} // namespace
