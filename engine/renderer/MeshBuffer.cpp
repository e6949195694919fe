/*
 * Uploads a mesh's lists into GL buffers and records their layout in one vertex array. The
 * constructor makes the basic attributes and the indices; addSkin() and addMorphTargets() extend
 * the mesh afterwards. Skin attributes become part of the vertex array, but morph deltas do not,
 * so bindMorphTargets() has to run before a draw that reads them.
 */
#include "renderer/MeshBuffer.h"

#include "renderer/BufferUpload.h"

#include <iterator>

namespace ZarvoLight {

namespace {

// The list when it has one entry per vertex, else one `fallback` that every vertex of
// every instance reads: the divisor moves to the next entry only after more instances
// than any draw holds.
GLuint uploadOptional(GLuint location, const std::vector<glm::vec4>& values, std::size_t vertexCount,
                      const glm::vec4& fallback)
{
    // A list of the wrong length counts as missing: 3 colours for 4 vertices give the fallback,
    // not a read past the end.
    if (!values.empty() && values.size() == vertexCount)
        return uploadAttribute(location, values);
    const GLuint buffer = uploadAttribute(location, std::vector<glm::vec4>{fallback});
    // Instance n reads entry n / 0x7fffffff, rounded down, so with a base instance of 0 the first
    // 0x7fffffff instances share entry 0.
    glVertexAttribDivisor(location, 0x7fffffff);
    return buffer;
}

} // namespace

// The two flags repeat uploadOptional's test, so they are true exactly when the mesh's own list
// was uploaded and not the fallback.
MeshBuffer::MeshBuffer(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                       std::vector<glm::vec2> texCoords, std::vector<std::uint32_t> indices,
                       std::vector<glm::vec4> colors, std::vector<glm::vec4> tangents,
                       std::vector<glm::vec2> texCoords1)
    : indexCount(static_cast<GLsizei>(indices.size())),
      vertexCount(static_cast<GLsizei>(positions.size())),
      ownColors(!colors.empty() && colors.size() == positions.size()),
      ownTangents(!tangents.empty() && tangents.size() == positions.size())
{
    glGenVertexArrays(1, &vertexArray);
    // Attribute layouts and the index buffer binding are recorded in the bound vertex array, so it
    // is bound before the uploads.
    glBindVertexArray(vertexArray);
    positionBuffer = uploadAttribute(0, positions);
    normalBuffer = uploadAttribute(1, normals);
    texCoordBuffer = uploadAttribute(2, texCoords);
    colorBuffer = uploadOptional(colorLocation, colors, positions.size(), glm::vec4(1.0f));
    tangentBuffer = uploadOptional(tangentLocation, tangents, positions.size(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // There is no fallback here: the buffer name stays 0, which is what hasTexCoords1() tests.
    if (!texCoords1.empty() && texCoords1.size() == positions.size())
        texCoord1Buffer = uploadAttribute(texCoord1Location, texCoords1);
    indexBuffer = uploadIndices(indices);
    finishVertexArray();
}

MeshBuffer::~MeshBuffer()
{
    const GLuint buffers[] = {positionBuffer, normalBuffer,    texCoordBuffer,   colorBuffer, tangentBuffer,
                              texCoord1Buffer, indexBuffer,    boneIndexBuffer, boneWeightBuffer, morphBuffer};
    // Deleting the name 0 is ignored, so buffers a mesh never made need no test.
    glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
    glDeleteVertexArrays(1, &vertexArray);
}

void MeshBuffer::addSkin(const std::vector<glm::u16vec4>& boneIndices, const std::vector<glm::vec4>& boneWeights)
{
    // The bone attributes must be recorded in this mesh's array, not in whichever one is bound at
    // the call.
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &boneIndexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, boneIndexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(boneIndices.size() * sizeof(glm::u16vec4)),
                 boneIndices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(boneIndexLocation);
    // The integer variant hands the shader the indices unconverted, as its uvec4 input needs;
    // glVertexAttribPointer would turn them into floats.
    glVertexAttribIPointer(boneIndexLocation, 4, GL_UNSIGNED_SHORT, 0, nullptr);
    boneWeightBuffer = uploadAttribute(boneWeightLocation, boneWeights);
    glBindVertexArray(0);
    skinned = true;
}

// The caller's count is stored as given. With 2 targets and 100 vertices, `deltas` holds 400
// entries, or 6400 bytes.
void MeshBuffer::addMorphTargets(const std::vector<glm::vec4>& deltas, std::size_t targets)
{
    glGenBuffers(1, &morphBuffer);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, morphBuffer);
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(deltas.size() * sizeof(glm::vec4)), deltas.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    morphTargets = targets;
}

void MeshBuffer::bindMorphTargets() const
{
    // The indexed binding belongs to the context, so it stays until another buffer takes its
    // place, also across meshes without targets.
    if (morphBuffer)
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, morphBinding, morphBuffer);
}

} // namespace ZarvoLight
