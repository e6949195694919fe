/*
 * Uploads a mesh's vertex lists and indices into separate buffers, all recorded in one vertex
 * array that a draw call then binds. Optional colours and tangents go through a helper that
 * substitutes a single shared value, so attributes 3 and 4 have a source either way.
 */
#include "renderer/MeshBuffer.h"

#include "renderer/BufferUpload.h"

namespace ZarvoLight {

namespace {

// The list when it has one entry per vertex, else one `fallback` that every vertex reads.
GLuint uploadOptional(GLuint location, const std::vector<glm::vec4>& values, std::size_t vertexCount,
                      const glm::vec4& fallback)
{
    // A list of the wrong length counts as absent: 3 colours for 4 vertices give the fallback. The
    // constructor sets ownColors and ownTangents by the same test.
    if (!values.empty() && values.size() == vertexCount)
        return uploadAttribute(location, values);
    const GLuint buffer = uploadAttribute(location, std::vector<glm::vec4>{fallback});
    // With divisor 1 the attribute advances per instance, not per vertex, so a non-instanced draw
    // reads element 0 throughout and never runs past the one-entry buffer.
    glVertexAttribDivisor(location, 1);
    return buffer;
}

} // namespace

MeshBuffer::MeshBuffer(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                       std::vector<glm::vec2> texCoords, std::vector<std::uint32_t> indices,
                       std::vector<glm::vec4> colors, std::vector<glm::vec4> tangents)
    : indexCount(static_cast<GLsizei>(indices.size())),
      ownColors(!colors.empty() && colors.size() == positions.size()),
      ownTangents(!tangents.empty() && tangents.size() == positions.size())
{
    glGenVertexArrays(1, &vertexArray);
    // Bound before the uploads because attribute layouts and the index buffer binding are stored
    // in the bound vertex array.
    glBindVertexArray(vertexArray);
    positionBuffer = uploadAttribute(0, positions);
    normalBuffer = uploadAttribute(1, normals);
    texCoordBuffer = uploadAttribute(2, texCoords);
    colorBuffer = uploadOptional(colorLocation, colors, positions.size(), glm::vec4(1.0f));
    tangentBuffer = uploadOptional(tangentLocation, tangents, positions.size(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    indexBuffer = uploadIndices(indices);
    finishVertexArray();
}

MeshBuffer::~MeshBuffer()
{
    const GLuint buffers[] = {positionBuffer, normalBuffer, texCoordBuffer, colorBuffer, tangentBuffer, indexBuffer};
    glDeleteBuffers(6, buffers);
    glDeleteVertexArrays(1, &vertexArray);
}

} // namespace ZarvoLight
