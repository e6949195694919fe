#pragma once

#include "core/Layer.h"
#include "events/Input.h"

#include <filesystem>
#include <string>

namespace ZarvoLight {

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

    // Needs the window's own input callbacks installed first: the back end chains to
    // them.
    void onAttach() override;
    void onDetach() override;

    // Starts the GUI frame and with it ImGui's view of the input: the capture flags
    // are those of the input polled so far.
    void begin();
    void end();

    // ImGui's own flags while the GUI is shown (WantCaptureMouse, WantTextInput);
    // nothing while it is hidden.
    static GuiCapture capture();

private:
    static void addFont();
    void placeSettingsFile();

    // ImGui keeps the pointer to its text.
    std::string settingsFile;
};

} // namespace ZarvoLight
