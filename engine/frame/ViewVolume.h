#pragma once

#include "core/BoundingBox.h"

#include <glm/glm.hpp>

namespace ZarvoLight {

// Where a box lies against the volume a matrix carries into clip space (a camera's
// projection x view, or a shadow map's), tested at the box's eight corners.
//
// Both tests are exact for every box inside the tested one: the points beyond a plane
// (with the margin below) and the points inside every plane each form a convex set, so
// a box whose corners all lie in one holds only such points. A hierarchy of boxes can
// therefore leave out or take in a whole branch on its box alone.
class ViewVolume {
public:
    // Whether the box lies wholly beyond one plane of the volume: then no triangle
    // inside it can show a pixel. An empty box is never outside.
    static bool outside(const BoundingBox& box, const glm::mat4& toClip);
    // Whether the box lies wholly within every plane of the volume.
    static bool inside(const BoundingBox& box, const glm::mat4& toClip);
};

} // namespace ZarvoLight
