/*
 * Stores a camera path's key points and blends neighbouring orientations as quaternions, without
 * checking the index: PathFollower tests it with hasSegment first.
 */
#include "paths/Path.h"

#include <utility>

namespace ZarvoLight {

Path::Path(std::vector<glm::vec3> positions, std::vector<glm::vec3> rotations)
    : positions(std::move(positions)), rotations(std::move(rotations))
{
}

glm::quat Path::interpolateRotation(int index, float t) const
{
    const glm::quat from(glm::radians(rotations[index]));
    const glm::quat to(glm::radians(rotations[index + 1]));
    return glm::slerp(from, to, t);
}

} // namespace ZarvoLight
