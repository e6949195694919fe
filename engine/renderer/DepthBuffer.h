#pragma once

#include "renderer/DepthBufferTexture.h"

#include <GL/glew.h>

#include <memory>

namespace ZarvoLight {

// A depth-only target over a DepthBufferTexture; no colour is drawn or read. Binding
// does not change the viewport: set it to the texture's size first.
class DepthBuffer {
public:
    DepthBuffer();
    DepthBuffer(const DepthBuffer&) = delete;
    DepthBuffer& operator=(const DepthBuffer&) = delete;
    ~DepthBuffer();

    // Binds it and clears the depth to 1.0.
    void bind() const;
    // Binds the default frame buffer.
    void unbind() const;
    std::shared_ptr<DepthBufferTexture> getDepthTexture() const { return depthTexture; }

private:
    GLuint id = 0;
    std::shared_ptr<DepthBufferTexture> depthTexture;
};

} // namespace ZarvoLight
