#pragma once

#include "core/Layer.h"

namespace ZarvoDemo {

// Puts the engine log on screen in a window titled "Log".
class GUILayer : public ZarvoLight::Layer {
public:
    // Follows new lines. Keeps the lines logged before it, so that what went wrong at
    // start-up (a missing texture, a shader that failed) shows in the window too.
    void onAttach() override;
    void onGuiRender() override;
};

} // namespace ZarvoDemo
