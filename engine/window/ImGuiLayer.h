#pragma once

#include "core/Layer.h"

namespace ZarvoLight {

// Dear ImGui on the application's window with its GLFW and OpenGL 3 back ends. The
// frame loop brackets each GUI frame with begin and end; end draws the GUI into the
// frame buffer bound at that moment, on top of the finished image.
class ImGuiLayer : public Layer {
public:
    // Needs the window's own input callbacks installed first: the back end chains to
    // them.
    void onAttach() override;
    void onDetach() override;

    void begin();
    void end();

private:
    static void addFont();
};

} // namespace ZarvoLight
