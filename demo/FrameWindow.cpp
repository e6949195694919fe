/*
 * Shows recent frame times and the GPU time of each render pass. beginFrame decides whether this
 * frame is measured, and endPass follows that decision. Samples go into a ring buffer whose
 * nextFrame marks the oldest entry, and pass names are matched to the timer's results by index, so
 * passes must end in the order of the names. Nothing is recorded while the window or the GUI is
 * hidden, and measuring starts afresh when it returns.
 */
#include "FrameWindow.h"

#include "core/App.h"

#include <GL/glew.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

namespace ZarvoDemo {

namespace {

bool rendererIs(const char* name)
{
    // glGetString gives null without a current OpenGL context, so the window must be constructed
    // after the context for this test to work.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && std::strstr(renderer, name);
}

// A figure of the pass table; "-" for a pass without one.
void cell(float value, const char* format)
{
    // A negative value stands for "no figure", which leaves zero as a real measurement.
    if (value < 0.0f)
        ImGui::Text("-");
    else
        ImGui::Text(format, value);
    ImGui::NextColumn();
}

void headerCell(const char* text)
{
    // Printed through "%s", so a percent sign in the text is not read as a format.
    ImGui::Text("%s", text);
    ImGui::NextColumn();
}

} // namespace

// The parameter hides the member and has been moved from by the time the timer is built, hence
// this->passNames. It also means passNames must be declared before timer in the class.
FrameWindow::FrameWindow(std::vector<const char*> passNames)
    : passNames(std::move(passNames)), timer(this->passNames.size()),
      // llvmpipe's timestamps do not cover the rasterisation it defers, so the passes
      // it defers are under-reported.
      unreliableTimers(rendererIs("llvmpipe"))
{
}

void FrameWindow::beginFrame(float deltaTime)
{
    const bool onScreen = shown && ZarvoLight::App::get().isGuiShown();
    // Coming back into view clears the old samples, so the plot does not join two separate
    // stretches of time.
    if (onScreen && !timing)
        restart();
    timing = onScreen;
    if (!timing)
        return;
    // Seconds to milliseconds: 0.016 is stored as 16. The slot overwritten is the oldest one.
    frameMilliseconds[nextFrame] = deltaTime * 1000.0f;
    nextFrame = (nextFrame + 1) % plottedFrames;
    timer.beginFrame();
}

void FrameWindow::endPass()
{
    if (timing)
        timer.endPass();
}

void FrameWindow::restart()
{
    timer.restart();
    frameMilliseconds.fill(0.0f);
    nextFrame = 0;
}

void FrameWindow::draw()
{
    if (!shown)
        return;
    // At the right edge of the window, clear of the control panel and the log.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x - 440, 20), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 360), ImGuiCond_FirstUseEver);
    // Passing &shown gives the window a close button that clears the flag; beginFrame sees the
    // change on its next call.
    if (ImGui::Begin("Frame", &shown)) {
        drawFrameTime();
        ImGui::Separator();
        drawPasses();
    }
    ImGui::End();
}

void FrameWindow::drawFrameTime() const
{
    // The newest sample lies just before nextFrame. Adding plottedFrames first keeps the unsigned
    // index from wrapping below zero: at nextFrame 0 it gives the last slot.
    const float latest = frameMilliseconds[(nextFrame + plottedFrames - 1) % plottedFrames];
    const float slowest = *std::max_element(frameMilliseconds.begin(), frameMilliseconds.end());
    // The latest time is zero after a restart, so the rate is shown as 0 rather than divided by
    // it.
    ImGui::Text("Frame time: %.2f ms (%.1f frames per second)", latest, latest > 0.0f ? 1000.0f / latest : 0.0f);
    char overlay[48];
    std::snprintf(overlay, sizeof overlay, "last %zu frames, slowest %.1f ms", plottedFrames, slowest);
    // The plot spans the window's width.
    ImGui::PushItemWidth(-1.0f);
    // Starting at nextFrame draws the samples from oldest to newest; FLT_MAX leaves the upper
    // limit for ImGui to take from the data.
    ImGui::PlotLines("##frame times", frameMilliseconds.data(), static_cast<int>(plottedFrames),
                     static_cast<int>(nextFrame), overlay, 0.0f, FLT_MAX, ImVec2(0.0f, 80.0f));
    ImGui::PopItemWidth();
}

void FrameWindow::drawPasses() const
{
    ImGui::Text("GPU time per pass (timer queries, read %zu frames late)", ZarvoLight::PassTimer::framesLate);
    if (unreliableTimers) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.8f, 0.3f, 1.0f));
        ImGui::TextWrapped("llvmpipe: its timer queries under-report the passes it defers, so these "
                           "GPU times are too low.");
        ImGui::PopStyleColor();
    }
    // Passes without a figure count as zero here. Times of 2, -1 and 6 ms total 8, and the shares
    // read 25 %, "-" and 75 %.
    float total = 0.0f;
    for (std::size_t pass = 0; pass < timer.passCount(); ++pass)
        total += std::max(timer.passMilliseconds(pass), 0.0f);

    ImGui::Columns(3, "passes");
    headerCell("pass");
    headerCell("GPU ms");
    headerCell("share");
    ImGui::Separator();
    for (std::size_t pass = 0; pass < timer.passCount(); ++pass) {
        const float time = timer.passMilliseconds(pass);
        headerCell(passNames[pass]);
        cell(time, "%.3f");
        // The -1 makes cell print "-", and testing the total first avoids dividing by zero.
        cell(time < 0.0f || total <= 0.0f ? -1.0f : 100.0f * time / total, "%.1f %%");
    }
    ImGui::Separator();
    headerCell("all passes");
    cell(total, "%.3f");
    // Back to one column, or whatever is drawn next in the window would land in the table.
    ImGui::Columns(1);
}

} // namespace ZarvoDemo
