/*
 * Uploads positions and triangle indices into one vertex array on construction and deletes the GL
 * objects on destruction.
 */
#include "renderer/SkyboxBuffer.h"

#include "renderer/BufferUpload.h"

namespace ZarvoLight {

SkyboxBuffer::SkyboxBuffer(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices)
    : indexCount(static_cast<GLsizei>(indices.size()))
{
    glGenVertexArrays(1, &vertexArray);
    // Bound before the uploads, because attribute and index buffer bindings are recorded in the
    // bound vertex array.
    glBindVertexArray(vertexArray);
    vertexBuffer = uploadAttribute(0, positions);
    indexBuffer = uploadIndices(indices);
    finishVertexArray();
}

SkyboxBuffer::~SkyboxBuffer()
{
    const GLuint buffers[] = {vertexBuffer, indexBuffer};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vertexArray);
}

} // namespace ZarvoLight
