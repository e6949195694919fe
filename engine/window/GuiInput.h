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
// - Mouse buttons reach ImGui one change per button per frame, each at the cursor
//   position where it happened. At a low frame rate a click (press and release within
//   one event poll) and a move after it then still press the widget clicked on; the
//   back end alone would see the release wherever the cursor is at the next frame.
class GuiInput {
public:
    // Replaces the back end's callbacks (installed without its own) on `window`; the
    // window's callbacks still run first. `guiShown` says whether the GUI is shown.
    static void install(GLFWwindow* window, bool (*guiShown)());
    static void uninstall();

    // Between the back end's new frame and ImGui's: the buttons and, when one changed,
    // the cursor position of the oldest changes not yet seen.
    static void feed(ImGuiIO& io);

private:
    struct ButtonChange {
        int button;
        bool down;
        ImVec2 position;
    };

    static void onMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void onCursorPos(GLFWwindow* window, double x, double y);
    static void onScroll(GLFWwindow* window, double x, double y);
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onChar(GLFWwindow* window, unsigned int character);
    static void push(const ButtonChange& change);
    static void apply(const ButtonChange& change);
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
    static ButtonChange pending[capacity];
    static int first;
    static int count;
    static bool down[ImGuiMouseButton_COUNT];
    // Where the cursor was at the last event, in window coordinates.
    static ImVec2 cursor;
};

} // namespace ZarvoLight
