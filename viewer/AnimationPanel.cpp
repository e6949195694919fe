/*
 * Shows a Dear ImGui window for picking a clip, playing or pausing it, and changing its looping,
 * speed and time. The Animator holds the playback state: the widgets read it on each draw and
 * write back only when used. Clips are drawn first, so the controls below act on a newly picked
 * one in the same frame. The Animator's current index must name an existing clip.
 */
#include "AnimationPanel.h"

#include "core/Log.h"
#include "scene/Animator.h"

#include <imgui.h>

#include <cstdio>

namespace ZarvoViewer {

using namespace ZarvoLight;

namespace {

// The sliders' widths in pixels: the window sizes itself to its content.
constexpr float speedWidth = 120.0f;
constexpr float timeWidth = 420.0f;
// The speed slider's range; a typed value (Ctrl+click) may go beyond it.
constexpr float maxSpeed = 4.0f;

} // namespace

void AnimationPanel::playOrPause(Animator& animator)
{
    const Animator::Clip& clip = animator.getClips()[animator.getAnimation()];
    if (animator.isPlaying()) {
        animator.pause();
        Log::getLogger()->info("Paused animation {0} '{1}' at {2:.2f} s", animator.getAnimation(), clip.name,
                               animator.getTime());
        return;
    }
    animator.play();
    Log::getLogger()->info("Playing animation {0} '{1}' from {2:.2f} s", animator.getAnimation(), clip.name,
                           animator.getTime());
}

void AnimationPanel::draw(Animator& animator)
{
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot (0, 1) puts the window's bottom-left corner at this point, so it grows upwards as
    // clips are added.
    ImGui::SetNextWindowPos(ImVec2(10.0f, io.DisplaySize.y - 10.0f), ImGuiCond_FirstUseEver, ImVec2(0.0f, 1.0f));
    ImGui::Begin("Animation", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    drawClips(animator);
    drawPlayback(animator);
    drawTime(animator);
    ImGui::End();
}

// The widgets' IDs follow "###", so that they stay the same while their labels change.
void AnimationPanel::drawClips(Animator& animator)
{
    const auto& clips = animator.getClips();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        char label[160];
        const char* name = clips[i].name.empty() ? "(no name)" : clips[i].name.c_str();
        // Clip 2, "Walk", lasting 1.5 s, reads "2  Walk  1.50 s" and has the ID "###clip2".
        std::snprintf(label, sizeof(label), "%zu  %s  %.2f s###clip%zu", i, name, clips[i].duration, i);
        if (!ImGui::Selectable(label, animator.getAnimation() == i))
            continue;
        animator.setAnimation(i);
        animator.play();
    }
}

void AnimationPanel::drawPlayback(Animator& animator)
{
    if (ImGui::Button(animator.isPlaying() ? "Pause###play" : "Play###play"))
        playOrPause(animator);
    ImGui::SameLine();
    bool looping = animator.isLooping();
    if (ImGui::Checkbox("Loop###loop", &looping))
        animator.setLooping(looping);
    ImGui::SameLine();
    float speed = animator.getSpeed();
    ImGui::SetNextItemWidth(speedWidth);
    if (ImGui::SliderFloat("Speed###speed", &speed, 0.0f, maxSpeed, "%.2f x"))
        animator.setSpeed(speed);
}

void AnimationPanel::drawTime(Animator& animator)
{
    float time = animator.getTime();
    const float duration = animator.getClips()[animator.getAnimation()].duration;
    ImGui::SetNextItemWidth(timeWidth);
    const bool moved = ImGui::SliderFloat("Time###time", &time, 0.0f, duration, "%.2f s");
    // True only in the frame the slider is grabbed. The playing state is read before pausing,
    // which would lose it, and kept in a member because a drag spans many frames.
    if (ImGui::IsItemActivated()) {
        playAfterDrag = animator.isPlaying();
        animator.pause();
    }
    if (moved)
        animator.setTime(time);
    // This asks about the last widget submitted, so no other may come between it and the slider.
    if (ImGui::IsItemDeactivated() && playAfterDrag)
        animator.play();
}

} // namespace ZarvoViewer
