#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace ZarvoLight {

// Geometry on the CPU, moved into a Mesh. The three vertex lists have one entry per
// vertex; the indices list triangles, counter-clockwise seen from the front.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> texCoords;
    std::vector<std::uint32_t> indices;
};

} // namespace ZarvoLight
