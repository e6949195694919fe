#pragma once

#include "core/BoundingBox.h"
#include "effects/ShadowVolume.h"

#include <glm/glm.hpp>

#include <array>

namespace ZarvoLight {

// The sun's shadow over a scene larger than the view, split into cascades along the
// view's depth: each covers one slice of the camera's view (the splits a mix of
// logarithmic and uniform ones) in a square tile of the shadow map. A cascade is fitted
// to its slice's bounding sphere, whose radius depends only on the camera's shape and
// the split depths, so its texels keep their size as the camera moves and turns; its
// origin is snapped to whole texels of the light's fixed view, so a still shadow's edge
// stays on the same texels frame after frame. Each slice reaches back into the one before
// it by `blendShare` of that one's depth range, where the lit pass blends the two.
class ShadowCascades {
public:
    static constexpr int count = 3;
    // The logarithmic splits' weight against the uniform ones.
    static constexpr float logarithmicWeight = 0.75f;
    static constexpr float blendShare = 0.1f;

    struct Cascade {
        // The light's view and orthographic projection of the cascade's tile.
        ShadowVolume volume;
        // View depths (world units along the camera's axis) the cascade serves: from
        // `nearDepth`, blended with the one before it up to `blendDepth`, alone up to
        // where the next one starts blending, and to `farDepth`.
        float nearDepth;
        float farDepth;
        // The camera's projection cut to the slice, times its view: what the cascade's
        // receivers lie in.
        glm::mat4 sliceToClip;
        glm::vec3 sphereCentre;
        float sphereRadius;
    };

    // The camera: its view and projection matrices (a perspective one) and its near
    // plane; the shadows reach `distance` world units along its axis. `direction` is the
    // light's; `bounds`, of everything that casts, set the depth range of every cascade.
    // `tileTexels` across each cascade's tile.
    static std::array<Cascade, count> fit(const glm::mat4& view, const glm::mat4& projection, float nearPlane,
                                          float distance, glm::vec3 direction, const BoundingBox& bounds,
                                          int tileTexels);
    // The depth where slice `index` (0 to count) begins; 0 gives `nearPlane`.
    static float split(int index, float nearPlane, float farPlane);
};

} // namespace ZarvoLight
