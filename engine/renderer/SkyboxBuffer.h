/*
 * Owns the GL names of an indexed mesh and hands out its count and vertex array through the
 * VertexBuffer interface.
 */
#pragma once

#include "renderer/VertexBuffer.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace ZarvoLight {

// Positions only, at attribute 0, with unsigned 32-bit triangle indices.
class SkyboxBuffer : public VertexBuffer {
public:
    SkyboxBuffer(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices);
    // Copying is barred because the destructor deletes the names, and a second owner would delete
    // them again.
    SkyboxBuffer(const SkyboxBuffer&) = delete;
    SkyboxBuffer& operator=(const SkyboxBuffer&) = delete;
    ~SkyboxBuffer() override;

    GLsizei getCount() const override { return indexCount; }
    GLuint getVertexArray() const override { return vertexArray; }

private:
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint vertexArray = 0;
    GLsizei indexCount = 0;
};

} // namespace ZarvoLight
