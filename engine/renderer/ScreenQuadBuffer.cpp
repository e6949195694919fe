/*
 * Uploads a fixed full-screen quad as one interleaved buffer and describes its two attributes in a
 * vertex array, ready for a non-indexed draw of six vertices.
 */
#include "renderer/ScreenQuadBuffer.h"

#include "renderer/BufferUpload.h"

namespace ZarvoLight {

namespace {

// x, y, u, v per vertex.
const float quadVertices[] = {
    -1.0f, 1.0f,  0.0f, 1.0f,
    -1.0f, -1.0f, 0.0f, 0.0f,
    1.0f,  -1.0f, 1.0f, 0.0f,
    -1.0f, 1.0f,  0.0f, 1.0f,
    1.0f,  -1.0f, 1.0f, 0.0f,
    1.0f,  1.0f,  1.0f, 1.0f,
};

} // namespace

ScreenQuadBuffer::ScreenQuadBuffer()
{
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quadVertices), quadVertices, GL_STATIC_DRAW);
    // Each vertex takes 16 bytes: the position at offset 0 and the texture coordinate at offset 8.
    // Changing the table's layout means changing the stride and both pointers.
    const GLsizei stride = 4 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    finishVertexArray();
}

ScreenQuadBuffer::~ScreenQuadBuffer()
{
    // The vertex array refers to this buffer but does not own it, so both need deleting.
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

} // namespace ZarvoLight
