#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A binary glTF (.glb) of plain triangle meshes, metallic-roughness materials (a factor,
// and a PNG base colour map when one is given) and one flat list of nodes, each placing
// one mesh: what the benchmark's generated scenes need, written as the file format
// says (a JSON chunk, then one binary buffer; every view aligned to 4 bytes).
struct GltfMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> texCoords;
    std::vector<std::uint32_t> indices;
    int material = 0;
};

struct GltfMaterial {
    glm::vec4 baseColor{1.0f};
    float metallic = 0.0f;
    float roughness = 0.8f;
    // An encoded PNG, or empty for none.
    std::vector<std::uint8_t> baseColorPng;
};

struct GltfNode {
    int mesh = 0;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

struct GltfScene {
    std::vector<GltfMesh> meshes;
    std::vector<GltfMaterial> materials;
    std::vector<GltfNode> nodes;

    // Bytes of the vertices (position, normal, texture coordinate) and 32-bit indices.
    std::size_t geometryBytes() const;
    std::size_t triangleCount() const;
};

// Whether the file was written.
bool writeGlb(const std::string& path, const GltfScene& scene);
