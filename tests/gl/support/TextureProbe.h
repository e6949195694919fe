#pragma once

#include "GlTest.h"

#include "renderer/ScreenQuadBuffer.h"
#include "renderer/Shader.h"

#include <glm/glm.hpp>

#include <memory>

// Reads what a shader sees: samples the 2D texture bound to unit 0 with its own
// filtering and wrapping by drawing one pixel into a float target of its own.
class TextureProbe {
public:
    TextureProbe();
    ~TextureProbe();
    TextureProbe(const TextureProbe&) = delete;
    TextureProbe& operator=(const TextureProbe&) = delete;

    // Leaves the default frame buffer bound and the viewport and blending as they were.
    Rgba sample(glm::vec2 coordinate) const;

private:
    std::shared_ptr<ZarvoLight::Shader> shader;
    std::shared_ptr<ZarvoLight::ScreenQuadBuffer> quad;
    GLuint frameBuffer = 0;
    GLuint target = 0;
};
