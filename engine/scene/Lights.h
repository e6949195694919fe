#pragma once

#include <glm/glm.hpp>

#include <optional>

namespace ZarvoLight {

// Plain light records. A light has no position of its own: it is the position of the
// transform of the scene object that carries it. `enabled` is set on creation and
// read by nothing.

// The box a sun's shadow map covers, about the line from the sun to the world origin:
// `halfSize` world units to either side of it, from `nearPlane` to `farPlane` units
// away from the sun.
struct ShadowBox {
    float halfSize;
    float nearPlane;
    float farPlane;
};

// The sun: it shines from the position of the object that carries it towards the world
// origin, and its shadow looks the same way. The scene renderer writes that direction
// into `direction` every frame.
struct DirectionalLight {
    DirectionalLight(const glm::vec3& color, const glm::vec3& direction)
        : color(color), direction(direction) {}

    bool enabled = true;
    glm::vec3 color;
    // The direction the light shines in, world space.
    glm::vec3 direction;
    bool castsShadows = true;
    // The shadow map's box; without one the renderer fits the box to the bounds of
    // everything drawn, near and far planes included.
    std::optional<ShadowBox> shadowBox;
};

struct PointLight {
    PointLight(const glm::vec3& color, const glm::vec3& attenuation)
        : color(color), attenuation(attenuation) {}

    bool enabled = true;
    glm::vec3 color;
    // Three coefficients, handed to the shader unchanged.
    glm::vec3 attenuation;
};

struct SpotLight {
    SpotLight(const glm::vec3& color, const glm::vec3& attenuation, const glm::vec3& direction,
              float innerAngle, float outerAngle)
        : color(color), attenuation(attenuation), direction(direction), innerAngle(innerAngle),
          outerAngle(outerAngle) {}

    bool enabled = true;
    glm::vec3 color;
    glm::vec3 attenuation;
    // The cone axis, world space.
    glm::vec3 direction;
    // Cosines of the inner and outer cone half-angles, not angles.
    float innerAngle;
    float outerAngle;
};

} // namespace ZarvoLight
