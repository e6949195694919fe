#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace ZarvoLight {

// Geometry on the CPU, moved into a Mesh. The three vertex lists have one entry per
// vertex; the indices list triangles, counter-clockwise seen from the front. The two
// optional lists are either empty or have one entry per vertex too.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> texCoords;
    std::vector<std::uint32_t> indices;
    // Linear RGBA per vertex (glTF's COLOR_0), multiplying the material's colour;
    // empty: white.
    std::vector<glm::vec4> colors;
    // Tangent (x, y, z) along increasing u, and in w the sign (+1 or -1) that turns
    // cross(normal, tangent) into the bitangent; for normal maps. Empty: none.
    std::vector<glm::vec4> tangents;
};

} // namespace ZarvoLight
