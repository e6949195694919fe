#pragma once

#include <glm/glm.hpp>

#include <cmath>
#include <memory>
#include <optional>

namespace ZarvoLight {

// Plain light records. A light has no position of its own: it is the position of the
// transform of the scene object that carries it. `enabled` is set on creation and
// read by nothing.

// The box a sun's shadow map covers, about the line from the sun to the world origin:
// `halfSize` world units to either side of it, from `nearPlane` to `farPlane` units
// away from the sun. A sun with a direction of its own counts as standing halfway
// between the two planes back from the origin, so that the box's depth is centred on it.
struct ShadowBox {
    float halfSize;
    float nearPlane;
    float farPlane;
};

// The sun, in one of two ways; its shadow looks the way it shines either way.
// - Made with the constructor, it shines from the position of the object that carries
//   it towards the world origin; the scene renderer writes that direction into
//   `direction` every frame (the constructor's `direction` is only its first value). Its
//   object at the origin gives no direction: it then shines straight down, and a
//   warning says so once.
// - Made with `along`, it shines along its own `direction` wherever its object stands
//   (`ownDirection` is set), as a directional light does; the renderer only reads it.
//
//     sun->setDirectionalLight(DirectionalLight::along(glm::vec3(1.0f), {-1.0f, -2.0f, -1.0f}));
struct DirectionalLight {
    DirectionalLight(const glm::vec3& color, const glm::vec3& direction)
        : color(color), direction(direction) {}

    // A sun shining along `direction` (world space, need not be normalised).
    static std::shared_ptr<DirectionalLight> along(const glm::vec3& color, const glm::vec3& direction)
    {
        auto light = std::make_shared<DirectionalLight>(color, direction);
        light->ownDirection = true;
        return light;
    }

    bool enabled = true;
    glm::vec3 color;
    // The direction the light shines in, world space.
    glm::vec3 direction;
    // Whether `direction` is the light's own (see `along`) rather than taken from its
    // object's position. A zero direction of its own shines straight down, with a
    // warning once.
    bool ownDirection = false;
    bool castsShadows = true;
    // Under an environment from an image (Scene::setEnvironment), the sun stands for the
    // image's own sun: it shines from where that sun is (turned with the environment),
    // with that sun's light in place of `color`, and casts its shadow; the light is
    // counted once, for the environment's light leaves it out. An image without a sun
    // (an overcast sky) leaves it dark and without a shadow. Under a sky box or the
    // studio it is an ordinary sun.
    bool followsEnvironment = false;
    // The shadow map's box; without one the renderer fits the box to the bounds of
    // everything drawn, near and far planes included.
    std::optional<ShadowBox> shadowBox;
};

struct PointLight {
    PointLight(const glm::vec3& color, const glm::vec3& attenuation)
        : color(color), attenuation(attenuation) {}

    bool enabled = true;
    glm::vec3 color;
    // Three coefficients c, l, q: the light falls off as 1 / (c + l d + q d^2) at a
    // distance d (world units); (0, 0, 1) is the inverse square.
    glm::vec3 attenuation;
    // World units; 0 for none. Within its range the light fades smoothly to nothing, by
    // a window of 1 - (d / range)^4, and beyond it lights nothing.
    float range = 0.0f;
};

struct SpotLight {
    SpotLight(const glm::vec3& color, const glm::vec3& attenuation, const glm::vec3& direction,
              float innerAngle, float outerAngle)
        : color(color), attenuation(attenuation), direction(direction), innerAngle(innerAngle),
          outerAngle(outerAngle) {}

    // The same with the cone's half-angles in degrees, as people give them: full light
    // within `innerDegrees` of `direction`, none beyond `outerDegrees`.
    static std::shared_ptr<SpotLight> withConeDegrees(const glm::vec3& color, const glm::vec3& attenuation,
                                                      const glm::vec3& direction, float innerDegrees,
                                                      float outerDegrees)
    {
        return std::make_shared<SpotLight>(color, attenuation, direction, std::cos(glm::radians(innerDegrees)),
                                           std::cos(glm::radians(outerDegrees)));
    }

    bool enabled = true;
    glm::vec3 color;
    // As a point light's.
    glm::vec3 attenuation;
    // The cone axis, world space.
    glm::vec3 direction;
    // Cosines of the inner and outer cone half-angles, not angles: full light inside the
    // inner cone, none outside the outer, and between them the square of the way from
    // the outer cosine to the inner.
    float innerAngle;
    float outerAngle;
    // As a point light's.
    float range = 0.0f;
};

} // namespace ZarvoLight
