#pragma once

#include <glm/glm.hpp>

#include <limits>

namespace ZarvoLight {

// An axis-aligned box, in whatever space its owner says (model units for a loaded
// model, world units for a scene object). It starts empty, inside out, so that the
// first point added defines it.
struct BoundingBox {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void add(const glm::vec3& point);
    void add(const BoundingBox& box);

    // Of a box that is not empty.
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    // Corner `index` (0 to 7): bit 0 picks max.x over min.x, bit 1 max.y, bit 2 max.z.
    glm::vec3 corner(int index) const
    {
        return {(index & 1) ? max.x : min.x, (index & 2) ? max.y : min.y, (index & 4) ? max.z : min.z};
    }
    // The radius of the sphere about the centre that holds the box: half its diagonal.
    float radius() const;
    // The box about this box's eight corners carried by `matrix` (for example a model
    // matrix, from model to world space). Empty stays empty.
    BoundingBox transformed(const glm::mat4& matrix) const;
};

} // namespace ZarvoLight
