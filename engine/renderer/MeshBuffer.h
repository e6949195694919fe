#pragma once

#include "renderer/VertexBuffer.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace ZarvoLight {

// Scene geometry in packed buffers: position at attribute 0, normal at 1, texture
// coordinate at 2, linear RGBA colour at 3 and tangent (xyz, handedness in w) at 4,
// with unsigned 32-bit triangle indices. A mesh without colours reads white at 3 and
// one without tangents reads (1, 0, 0, 1) at 4, from a buffer of one vertex that every
// vertex shares (attribute divisor 1, drawn as instance 0), so that every program may
// read both whatever the mesh brings.
class MeshBuffer : public VertexBuffer {
public:
    static constexpr GLuint colorLocation = 3;
    static constexpr GLuint tangentLocation = 4;

    // The three vertex lists have one entry per vertex; `colors` and `tangents` too, or
    // are empty.
    MeshBuffer(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
               std::vector<glm::vec2> texCoords, std::vector<std::uint32_t> indices,
               std::vector<glm::vec4> colors = {}, std::vector<glm::vec4> tangents = {});
    MeshBuffer(const MeshBuffer&) = delete;
    MeshBuffer& operator=(const MeshBuffer&) = delete;
    ~MeshBuffer() override;

    GLsizei getCount() const override { return indexCount; }
    GLuint getVertexArray() const override { return vertexArray; }
    bool hasColors() const { return ownColors; }
    bool hasTangents() const { return ownTangents; }

private:
    GLuint positionBuffer = 0;
    GLuint normalBuffer = 0;
    GLuint texCoordBuffer = 0;
    GLuint colorBuffer = 0;
    GLuint tangentBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint vertexArray = 0;
    GLsizei indexCount = 0;
    bool ownColors = false;
    bool ownTangents = false;
};

} // namespace ZarvoLight
