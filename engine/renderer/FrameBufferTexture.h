#pragma once

#include <GL/glew.h>

namespace ZarvoLight {

// An empty 2D colour texture (format GL_RGBA, linear, clamped) that attaches itself as
// colour attachment `index` of the frame buffer bound at construction.
class FrameBufferTexture {
public:
    FrameBufferTexture(GLenum internalFormat, GLenum pixelType, int width, int height,
                       unsigned index);
    FrameBufferTexture(const FrameBufferTexture&) = delete;
    FrameBufferTexture& operator=(const FrameBufferTexture&) = delete;
    ~FrameBufferTexture();

    // Binds to GL_TEXTURE0 + unit as GL_TEXTURE_2D.
    void bind(unsigned unit) const;
    GLuint getId() const { return id; }

private:
    GLuint id = 0;
};

} // namespace ZarvoLight
