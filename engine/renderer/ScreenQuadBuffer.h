#pragma once

#include "renderer/VertexBuffer.h"

namespace ZarvoLight {

// Two counter-clockwise triangles covering the screen, drawn without indices:
// attribute 0 is the position in normalised device coordinates, attribute 1 the
// texture coordinate ((0, 0) at the lower-left corner, (1, 1) at the upper right).
class ScreenQuadBuffer : public VertexBuffer {
public:
    ScreenQuadBuffer();
    ScreenQuadBuffer(const ScreenQuadBuffer&) = delete;
    ScreenQuadBuffer& operator=(const ScreenQuadBuffer&) = delete;
    ~ScreenQuadBuffer() override;

    GLsizei getCount() const override { return vertexCount; }
    GLuint getVertexArray() const override { return vertexArray; }

private:
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLsizei vertexCount = 6;
};

} // namespace ZarvoLight
