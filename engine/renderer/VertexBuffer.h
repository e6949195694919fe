#pragma once

#include <GL/glew.h>

namespace ZarvoLight {

// Geometry uploaded once to the GPU: one vertex array object with its buffers.
class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;

    // Indices to draw, or vertices for a non-indexed buffer.
    virtual GLsizei getCount() const = 0;
    virtual GLuint getVertexArray() const = 0;
};

} // namespace ZarvoLight
