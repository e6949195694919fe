#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace ZarvoLight {

// A camera path: key point i is (positions[i], rotations[i]). The two lists are read
// independently from a path file, so their lengths may differ. Immutable.
class Path {
public:
    Path(std::vector<glm::vec3> positions, std::vector<glm::vec3> rotations);

    // The orientation between key points index and index + 1 for t in [0, 1], taking
    // the shorter arc; both rotations must exist.
    glm::quat interpolateRotation(int index, float t) const;

    // World units.
    const std::vector<glm::vec3> positions;
    // Euler angles in degrees: x = pitch, y = yaw, z = roll, as Transform takes them.
    const std::vector<glm::vec3> rotations;
};

} // namespace ZarvoLight
