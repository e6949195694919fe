#pragma once

#include "renderer/SamplerParameters.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>

namespace ZarvoLight {

class MaterialTexture;

// KHR_texture_transform on one texture slot: the slot's UVs are scaled, then rotated,
// then offset (uv' = T R S uv). Rotation in radians; a positive one turns the image
// clockwise (the UVs counter-clockwise with v pointing down the image).
struct TextureTransform {
    glm::vec2 offset{0.0f};
    float rotation = 0.0f;
    glm::vec2 scale{1.0f};
    // The UV set this slot reads instead of its own `texCoord`, when the transform says so.
    std::optional<int> texCoord;

    bool isIdentity() const { return offset == glm::vec2(0.0f) && rotation == 0.0f && scale == glm::vec2(1.0f); }
    // The 3 x 3 matrix that takes (u, v, 1) to the transformed UVs (column-major).
    glm::mat3 matrix() const;
};

// One map of a material: the image, how it is sampled, which UV set it reads (0:
// TEXCOORD_0, 1: TEXCOORD_1) and how those UVs are transformed first. An empty slot, or
// one whose texture holds no image, counts as absent: its factor alone applies.
struct TextureSlot {
    std::shared_ptr<MaterialTexture> texture;
    SamplerParameters sampler;
    int texCoord = 0;
    TextureTransform transform;

    // Whether the slot has an image to read.
    bool isLoaded() const;
    // The UV set read, after the transform's override: 0 or 1 (any other counts as 0).
    int uvSet() const;
    // Whether reading it needs more than TEXCOORD_0 as it is.
    bool needsUvTransform() const { return !transform.isIdentity(); }
};

} // namespace ZarvoLight
