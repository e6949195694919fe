#pragma once

#include "core/Layer.h"
#include "events/Input.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ZarvoLight {

class GuiInput;

// Dear ImGui on the application's window with its GLFW and OpenGL 3 back ends. The
// frame loop brackets each GUI frame with begin and end; end draws the GUI into the
// frame buffer bound at that moment, on top of the finished image. While attached it
// tells Input what the GUI is using, and ImGui hears the window's input through
// GuiInput.
class ImGuiLayer : public Layer {
public:
    // `settingsFile` is where ImGui keeps its windows' places between runs; its folder
    // is made when the layer attaches.
    explicit ImGuiLayer(std::filesystem::path settingsFile = "imgui.ini");
    // Stops the GUI's input when this is the layer that attached it, which the
    // application destroys without detaching.
    ~ImGuiLayer() override;

    // The back end installs no callbacks of its own: ImGui hears the input the window
    // publishes through the event hub (GuiInput).
    void onAttach() override;
    void onDetach() override;

    // Starts the GUI frame and with it ImGui's view of the input: the capture flags
    // are those of the input polled so far.
    void begin();
    void end();

    // While the GUI is shown: the mouse as ImGui's WantCaptureMouse says, and the
    // keyboard while a text field is being edited, as the last GUI frame left it: the
    // input the window publishes next, which the next GUI frame takes, then goes to the
    // field that will take it (ImGui's WantTextInput would only say so a frame later).
    // Nothing while the GUI is hidden.
    static GuiCapture capture();

private:
    static void addFont();
    void placeSettingsFile();

    // ImGui keeps the pointer to its text.
    std::string settingsFile;
    bool attached = false;
    // ImGui's context is the process's: so are what it hears and what it edits, and
    // any second layer brackets GUI frames alike.
    static std::unique_ptr<GuiInput> input;
};

} // namespace ZarvoLight
