#pragma once

#include "core/BoundingBox.h"
#include "scene/Lights.h"

#include <glm/glm.hpp>

namespace ZarvoLight {

// Where a sun's shadow map looks from and what it covers: the light's view and its
// orthographic projection (OpenGL clip depth -1 to 1), and the depths of the near and
// far planes in world units from the eye, which the map's debug view reads.
struct ShadowVolume {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    float nearPlane = 0.0f;
    float farPlane = 0.0f;

    glm::mat4 viewProjection() const { return projection * view; }

    // From `lightPosition` towards the world origin, `box.halfSize` world units to either
    // side of that line.
    static ShadowVolume aimedAtOrigin(glm::vec3 lightPosition, const ShadowBox& box);
    // Looking along `direction` (need not be normalised) at everything in `bounds`
    // (world units), as tightly as the box's outline seen from the light allows. An
    // empty box gets a unit volume about the origin.
    static ShadowVolume fitted(glm::vec3 direction, const BoundingBox& bounds);

    // A view from `eye` at `target`. Up is the world's up unless the light shines
    // (almost) straight down or up, where the view takes -Z as up.
    static glm::mat4 lookAt(glm::vec3 eye, glm::vec3 target);
};

} // namespace ZarvoLight
