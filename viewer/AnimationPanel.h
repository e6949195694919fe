#pragma once

namespace ZarvoLight {
class Animator;
}

namespace ZarvoViewer {

// The GUI window "Animation", for a model that has animations, at the bottom left where
// it hides the least of the model framed above it: the file's animations with their
// durations (a click plays one from its start), Play or Pause, Loop, the speed and the
// time. Dragging the time poses the model where the slider stands; the animation holds
// still meanwhile and, if it was playing, plays on from there once the slider is let go.
// Inside a GUI frame only.
class AnimationPanel {
public:
    void draw(ZarvoLight::Animator& animator);
    // Pauses the animation when it plays, plays it otherwise, and logs which it did.
    static void playOrPause(ZarvoLight::Animator& animator);

private:
    static void drawClips(ZarvoLight::Animator& animator);
    static void drawPlayback(ZarvoLight::Animator& animator);
    void drawTime(ZarvoLight::Animator& animator);

    // Whether the animation was playing when the time slider was taken.
    bool playAfterDrag = false;
};

} // namespace ZarvoViewer
