#pragma once

#include "renderer/VertexBuffer.h"

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/glm.hpp>

#include <cstddef>

#include <cstdint>
#include <vector>

namespace ZarvoLight {

// Scene geometry in packed buffers: position at attribute 0, normal at 1, texture
// coordinate at 2, linear RGBA colour at 3 and tangent (xyz, handedness in w) at 4,
// with unsigned 32-bit triangle indices. A mesh without colours reads white at 3 and
// one without tangents reads (1, 0, 0, 1) at 4, from a buffer of one vertex that every
// vertex of every instance shares (an attribute divisor past any instance count), so that every program may
// read both whatever the mesh brings.
//
// A mesh with a second set of texture coordinates (glTF's TEXCOORD_1) has them at 7;
// one without leaves 7 disabled, where it reads (0, 0), and only programs made for
// materials that use the second set read it.
//
// A skinned mesh adds its bone indices (unsigned integers, uvec4) at 5 and their weights
// at 6; a mesh with morph targets adds their deltas in a shader storage buffer. Only the
// programs made for such meshes read either, so other meshes carry neither.
class MeshBuffer : public VertexBuffer {
public:
    static constexpr GLuint colorLocation = 3;
    static constexpr GLuint tangentLocation = 4;
    static constexpr GLuint boneIndexLocation = 5;
    static constexpr GLuint boneWeightLocation = 6;
    static constexpr GLuint texCoord1Location = 7;
    // The shader storage bindings a skinned mesh's matrices and the morph deltas are
    // read from while a mesh is drawn.
    static constexpr GLuint skinBinding = 4;
    static constexpr GLuint morphBinding = 5;

    // The three vertex lists have one entry per vertex; `colors`, `tangents` and
    // `texCoords1` too, or are empty.
    MeshBuffer(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
               std::vector<glm::vec2> texCoords, std::vector<std::uint32_t> indices,
               std::vector<glm::vec4> colors = {}, std::vector<glm::vec4> tangents = {},
               std::vector<glm::vec2> texCoords1 = {});
    MeshBuffer(const MeshBuffer&) = delete;
    MeshBuffer& operator=(const MeshBuffer&) = delete;
    ~MeshBuffer() override;

    GLsizei getCount() const override { return indexCount; }
    GLsizei getVertexCount() const { return vertexCount; }
    GLuint getVertexArray() const override { return vertexArray; }
    bool hasColors() const { return ownColors; }
    bool hasTangents() const { return ownTangents; }
    bool hasTexCoords1() const { return texCoord1Buffer != 0; }

    // Up to four bones per vertex: one entry of each list per vertex.
    void addSkin(const std::vector<glm::u16vec4>& boneIndices, const std::vector<glm::vec4>& boneWeights);
    bool isSkinned() const { return skinned; }
    // `deltas` holds, target after target and vertex after vertex, the position delta
    // and then the normal delta (xyz; w unused) of each vertex: 2 x targets x vertices.
    void addMorphTargets(const std::vector<glm::vec4>& deltas, std::size_t targets);
    std::size_t getMorphTargetCount() const { return morphTargets; }
    // Binds the deltas to `morphBinding`; a mesh without targets binds nothing.
    void bindMorphTargets() const;

private:
    GLuint positionBuffer = 0;
    GLuint normalBuffer = 0;
    GLuint texCoordBuffer = 0;
    GLuint colorBuffer = 0;
    GLuint tangentBuffer = 0;
    GLuint texCoord1Buffer = 0;
    GLuint indexBuffer = 0;
    GLuint boneIndexBuffer = 0;
    GLuint boneWeightBuffer = 0;
    GLuint morphBuffer = 0;
    GLuint vertexArray = 0;
    GLsizei indexCount = 0;
    GLsizei vertexCount = 0;
    bool ownColors = false;
    bool ownTangents = false;
    bool skinned = false;
    std::size_t morphTargets = 0;
};

} // namespace ZarvoLight
