#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <cstddef>
#include <string>

namespace ZarvoLight {

// A light as a model file gives it (glTF's KHR_lights_punctual), at one of the model's
// nodes: it shines from the node's world position and, when it has a direction, down
// the node's -z axis. The node's scale changes neither its intensity nor its range.
struct PunctualLight {
    enum class Type { directional, point, spot };

    Type type = Type::point;
    std::string name;
    // Its node in the model's SceneGraph.
    std::size_t node = 0;
    // Linear colour times intensity: candela (lumens per steradian) for point and spot
    // lights, lux (lumens per square metre) for a directional one.
    glm::vec3 intensity{1.0f};
    // Model units; 0 for none, for point and spot lights.
    float range = 0.0f;
    // Radians from a spot light's axis: full light within the inner angle, none beyond
    // the outer.
    float innerConeAngle = 0.0f;
    float outerConeAngle = glm::quarter_pi<float>();
};

} // namespace ZarvoLight
