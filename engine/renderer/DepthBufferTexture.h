#pragma once

#include <GL/glew.h>

namespace ZarvoLight {

// The 1024 x 1024 float depth texture of the shadow map: nearest filtering, and a
// border of depth 1.0 so that lookups outside the map are never in shadow.
class DepthBufferTexture {
public:
    DepthBufferTexture();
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
