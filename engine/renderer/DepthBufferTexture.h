#pragma once

#include <GL/glew.h>

namespace ZarvoLight {

// A float depth texture: nearest filtering, and a border of depth 1.0 so that lookups
// outside it read the far plane (for the shadow map: never in shadow).
class DepthBufferTexture {
public:
    // 1024 x 1024, the shadow map's.
    DepthBufferTexture();
    // In pixels: a frame buffer's depth that a later pass reads.
    DepthBufferTexture(int width, int height);
    DepthBufferTexture(const DepthBufferTexture&) = delete;
    DepthBufferTexture& operator=(const DepthBufferTexture&) = delete;
    ~DepthBufferTexture();

    // Binds to GL_TEXTURE0 + unit as GL_TEXTURE_2D.
    void bind(unsigned unit) const;
    GLuint getId() const { return id; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    int height = 1024;
    int width = 1024;
    GLuint id = 0;
};

} // namespace ZarvoLight
