#pragma once

#include "events/EventListener.h"
#include "events/InputState.h"

struct GLFWwindow;
struct ImGuiIO;

namespace ZarvoLight {

// What Dear ImGui hears of the window's input: the events the window publishes, a
// frame's share at a time and in the order they came (see InputQueue), rather than
// GLFW's callbacks and live state, which run ahead of the frames. So a click, a key
// and a character reach the GUI in the frame after the poll that brought them, a
// press released within the same poll is still seen held for one frame, and a button
// change is seen where the cursor was when it happened.
// - While the GUI is hidden ImGui hears no presses, characters or wheel turns, so
//   nothing done to the scene lands in the GUI when it shows again (a focused text
//   field would take the typed characters, a click would press what lies under the
//   cursor then). Releases still reach it, so that nothing stays held.
// - Focus and the cursor entering or leaving the window go straight to the back end.
class GuiInput : public EventListener {
public:
    // On `window`, whose back end is initialised without callbacks of its own;
    // `guiShown` says whether the GUI is shown.
    GuiInput(GLFWwindow* window, bool (*guiShown)());
    GuiInput(const GuiInput&) = delete;
    GuiInput& operator=(const GuiInput&) = delete;
    ~GuiInput() override;

    void onEvent(Event& event) override;
    // Between the back end's new frame and ImGui's: the keys, buttons and cursor as
    // the events so far leave them, in place of the live ones the back end read.
    void feed(ImGuiIO& io);

private:
    void onKey(int key, bool pressed);
    void onButton(int button, bool pressed);
    // No frame looks while the GUI is hidden: releases take effect at once.
    void settleWhileHidden();

    GLFWwindow* window;
    bool (*guiShown)();
    InputState state;
    // A button changed since the last frame: the cursor is where it happened, even
    // when the cursor has left the window since (and the back end reads no position).
    bool buttonChanged = false;
};

} // namespace ZarvoLight
