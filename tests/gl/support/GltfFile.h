#pragma once

#include "scene/MeshData.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// A glTF 2.0 scene written by a test, so that the engine and another renderer can be
// given the same file: meshes with positions, normals and texture coordinates, each
// with one metallic-roughness material, placed at a translation. Written as
// <name>.gltf, <name>.bin and the texture files named by the materials, all in one folder.
class GltfFile {
public:
    struct Material {
        glm::vec4 baseColor{1.0f};
        float metallic = 0.0f;
        float roughness = 1.0f;
        // File names beside the .gltf, or empty: the base colour (sRGB) and the
        // metallic (blue) and roughness (green) texture.
        std::string baseColorTexture;
        std::string metallicRoughnessTexture;
        // A tangent-space normal map beside the .gltf, or empty, and the rotation of its
        // KHR_texture_transform in radians (none when 0).
        std::string normalTexture;
        float normalRotation = 0.0f;
    };

    void add(const ZarvoLight::MeshData& mesh, const Material& material, glm::vec3 translation);
    // Whether <folder>/<name>.gltf and its buffer were written.
    bool write(const std::string& folder, const std::string& name) const;

private:
    struct Part {
        ZarvoLight::MeshData mesh;
        Material material;
        glm::vec3 translation;
    };
    std::vector<Part> parts;
};
