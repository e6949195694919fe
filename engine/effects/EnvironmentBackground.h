#pragma once

#include "renderer/ScreenQuadBuffer.h"

#include <memory>

namespace ZarvoLight {

class EnvironmentLight;
class EnvironmentMap;
struct Background;

// What a scene without a sky box shows behind its objects: the environment's image, the
// environment blurred, a colour, or nothing (alpha 0, over PostProcessing's stand-in
// grey). One full-screen quad at the far plane, drawn after the lit objects with a
// less-or-equal depth test wherever they left the far depth, into the scene frame
// buffer's colour attachment 0 alone (the bright image keeps its zeros: a background
// never blooms).
class EnvironmentBackground {
public:
    // The environment is blurred as a surface of this perceptual roughness reflects it.
    static constexpr float blurRoughness = 0.5f;

    EnvironmentBackground() = default;
    EnvironmentBackground(const EnvironmentBackground&) = delete;
    EnvironmentBackground& operator=(const EnvironmentBackground&) = delete;

    // Draws `background` seen through the camera of RenderHub's shared uniform data;
    // `map` is the image behind `light`, or null for a light without one (the studio,
    // whose sharpest prefiltered level is then its image). Binds `light`. Sets the
    // depth function to GL_LEQUAL and turns blending off while it draws, and leaves
    // GL_LESS, blending on and every attachment writable.
    void draw(const Background& background, const EnvironmentLight& light, const EnvironmentMap* map);

private:
    std::shared_ptr<ScreenQuadBuffer> quad;
};

} // namespace ZarvoLight
