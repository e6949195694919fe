#pragma once

#include <GLFW/glfw3.h>
#include <imgui.h>

namespace ZarvoLight {

// Stands between the window's input callbacks and Dear ImGui's GLFW back end, which
// hears every event and reads the mouse only once a frame:
// - While the GUI is hidden ImGui hears no presses, characters or wheel turns, so
//   nothing done to the scene lands in the GUI when it shows again (a focused text
//   field would take the typed characters, a click would press what lies under the
//   cursor then). Releases still reach it, so that nothing stays held.
// - Mouse buttons reach ImGui one change a frame, each at the cursor position where it
//   happened, and a move made while a button is down gets a frame of its own before
//   the release. At a low frame rate a click (press and release within one event poll)
//   and a move after it then still press the widget clicked on, and a quick drag still
//   drags; the back end alone would see the release wherever the cursor is at the next
//   frame, and the press and release of a quick click both there.
class GuiInput {
public:
    // Replaces the back end's callbacks (installed without its own) on `window`; the
    // window's callbacks still run first. `guiShown` says whether the GUI is shown.
    static void install(GLFWwindow* window, bool (*guiShown)());
    static void uninstall();

    // Between the back end's new frame and ImGui's: the buttons and the cursor as the
    // next of the changes not yet seen leave them; the back end's live cursor when
    // none is waiting.
    static void feed(ImGuiIO& io);

private:
    // A button change, or a move made while changes were waiting (button < 0).
    struct Change {
        int button;
        bool down;
        ImVec2 position;
    };

    static void onMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void onCursorPos(GLFWwindow* window, double x, double y);
    static void onScroll(GLFWwindow* window, double x, double y);
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onChar(GLFWwindow* window, unsigned int character);
    static void push(const Change& change);
    static void apply(const Change& change);
    static bool anyDown();
    static void pop();

    static bool (*guiShown)();
    static GLFWwindow* window;
    // The window's own callbacks, which run first.
    static GLFWmousebuttonfun windowMouseButton;
    static GLFWcursorposfun windowCursorPos;
    static GLFWscrollfun windowScroll;
    static GLFWkeyfun windowKey;
    static GLFWcharfun windowChar;
    // Changes not yet seen by ImGui, oldest at `first`; a ring, so that no event
    // allocates.
    static constexpr int capacity = 64;
    static Change pending[capacity];
    static int first;
    static int count;
    static bool down[ImGuiMouseButton_COUNT];
    // Where the cursor was at the last event, and as the changes applied so far leave
    // it, in window coordinates.
    static ImVec2 cursor;
    static ImVec2 appliedCursor;
};

} // namespace ZarvoLight
