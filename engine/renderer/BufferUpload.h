#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace ZarvoLight {

// Creates a static GL_ARRAY_BUFFER from `data` and points attribute `location` of the
// bound vertex array at it, tightly packed floats.
template <typename Vertex>
GLuint uploadAttribute(GLuint location, const std::vector<Vertex>& data)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vertex)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, sizeof(Vertex) / sizeof(float), GL_FLOAT, GL_FALSE, 0, nullptr);
    return buffer;
}

// Creates a static element buffer; the bound vertex array records it.
inline GLuint uploadIndices(const std::vector<std::uint32_t>& indices)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    return buffer;
}

// Unbinds the vertex array before the element buffer, so the array keeps its indices.
inline void finishVertexArray()
{
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace ZarvoLight
