#pragma once

#include <glm/glm.hpp>

namespace ZarvoLight {

struct BoundingBox;

// Near and far plane distances in world units, 0 < near < far.
struct ClipPlanes {
    float nearPlane;
    float farPlane;
};

// Where a camera stands, which way it looks and what depth range it draws.
struct CameraPose {
    glm::vec3 position;
    // Euler angles in degrees (x pitch within [-89, 89], y yaw within [0, 360), no roll),
    // as Transform::setRotation takes them.
    glm::vec3 rotation;
    ClipPlanes clip;
};

// A box seen whole: the camera looks at `target` from `distance` away. The target lies
// across the view from the box's centre, by as much as centres the box's projection in
// perspective; `radius` is the box's bounding sphere's, for clip planes and dolly ranges.
struct CameraFraming {
    glm::vec3 target;
    float radius;
    float distance;
    CameraPose pose;
};

// The share of the view a framed box fills on its tighter axis unless asked otherwise.
constexpr float defaultFramingFill = 1.0f / 1.1f;

// Frames `box` (world units) for a vertical field of view `fovDegrees` and an aspect
// ratio width / height, looking along `lookDirection` (any length). The box's projection
// (its eight corners, in perspective) fits within the view with a margin, centred and
// filling the share `fill` (in (0, 1]) of the view on its tighter axis, so a tall model fills most of the height, a
// wide one most of the width, and a tall window or a wide model still fits; everything
// scales with the box. A box with no size or
// no contents still gives a finite pose: a point gets a small sphere of its own, nothing
// at all the unit sphere at the origin.
CameraFraming frameBox(const BoundingBox& box, float fovDegrees, float aspectRatio,
                       const glm::vec3& lookDirection, float fill = defaultFramingFill);

// Planes for a sphere of `radius` (> 0) whose centre lies `centreDepth` ahead of the eye
// along the view: the near plane well before the sphere's nearest point, the far plane
// beyond its farthest, and never more than a thousandfold apart, for depth precision.
// With the eye inside the sphere the near plane keeps the ratio and cuts into it.
ClipPlanes clipPlanesAround(float centreDepth, float radius);

// (0, 0, -1) turned by Euler angles in degrees, as a transform with those angles sees it.
glm::vec3 frontOfAngles(const glm::vec3& degrees);

} // namespace ZarvoLight
