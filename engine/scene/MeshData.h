#pragma once

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace ZarvoLight {

// A shape the mesh can blend towards: at weight 1 each vertex moves by its deltas.
struct MorphTarget {
    std::string name;
    // One entry per vertex of the base mesh; `normalDeltas` is empty when the target
    // leaves the normals as they are.
    std::vector<glm::vec3> positionDeltas;
    std::vector<glm::vec3> normalDeltas;
};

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
    // Skinning: up to four bones per vertex, as indices into the Mesh's bone list with
    // weights that sum to 1 (unused slots weigh 0), strongest first. A vertex of a
    // skinned mesh that the file ties to no bone weighs 0 in all four. Both empty for a
    // mesh no bone moves.
    std::vector<glm::u16vec4> boneIndices;
    std::vector<glm::vec4> boneWeights;
    // Empty for a mesh without morph targets.
    std::vector<MorphTarget> morphTargets;
    // A second set of texture coordinates (glTF's TEXCOORD_1), for maps that name it.
    // Empty: none.
    std::vector<glm::vec2> texCoords1;
};

} // namespace ZarvoLight
