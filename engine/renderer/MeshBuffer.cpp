#include "renderer/MeshBuffer.h"

#include "renderer/BufferUpload.h"

namespace ZarvoLight {

MeshBuffer::MeshBuffer(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                       std::vector<glm::vec2> texCoords, std::vector<std::uint32_t> indices)
    : indexCount(static_cast<GLsizei>(indices.size()))
{
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    positionBuffer = uploadAttribute(0, positions);
    normalBuffer = uploadAttribute(1, normals);
    texCoordBuffer = uploadAttribute(2, texCoords);
    indexBuffer = uploadIndices(indices);
    finishVertexArray();
}

MeshBuffer::~MeshBuffer()
{
    const GLuint buffers[] = {positionBuffer, normalBuffer, texCoordBuffer, indexBuffer};
    glDeleteBuffers(4, buffers);
    glDeleteVertexArrays(1, &vertexArray);
}

} // namespace ZarvoLight
