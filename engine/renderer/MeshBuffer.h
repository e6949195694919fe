#pragma once

#include "renderer/VertexBuffer.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace ZarvoLight {

// Scene geometry in three packed buffers: position at attribute 0, normal at 1,
// texture coordinate at 2, with unsigned 32-bit triangle indices.
class MeshBuffer : public VertexBuffer {
public:
    // The three vertex lists have one entry per vertex.
    MeshBuffer(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
               std::vector<glm::vec2> texCoords, std::vector<std::uint32_t> indices);
    MeshBuffer(const MeshBuffer&) = delete;
    MeshBuffer& operator=(const MeshBuffer&) = delete;
    ~MeshBuffer() override;

    GLsizei getCount() const override { return indexCount; }
    GLuint getVertexArray() const override { return vertexArray; }

private:
    GLuint positionBuffer = 0;
    GLuint normalBuffer = 0;
    GLuint texCoordBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint vertexArray = 0;
    GLsizei indexCount = 0;
};

} // namespace ZarvoLight
