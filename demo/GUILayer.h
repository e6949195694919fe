#pragma once

#include "core/Layer.h"

namespace ZarvoDemo {

// Puts the engine log on screen in a window titled "Log".
class GUILayer : public ZarvoLight::Layer {
public:
    // Discards the start-up lines (the console keeps them) and follows new lines.
    void onAttach() override;
    void onGuiRender() override;
};

} // namespace ZarvoDemo
