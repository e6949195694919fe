#include "renderer/CameraFraming.h"

#include "core/BoundingBox.h"
#include "renderer/Camera.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace ZarvoLight {

namespace {

// The view's half-extent over the framed box's on its tighter side: the box fills
// 1 / 1.1 of the view there.
constexpr float framingMargin = 1.1f;
// Far plane beyond the sphere's farthest point, as a share of that depth.
constexpr float farMargin = 1.25f;
// Near plane as a share of the depth of the sphere's nearest point.
constexpr float nearShare = 0.5f;
// A 24-bit depth buffer keeps a model readable up to about this far / near ratio.
constexpr float maxFarToNear = 1000.0f;
// Floats near a point p lie about |p| * 1.2e-7 apart: a sphere smaller than this share
// of its centre's distance from the origin would put the eye on the centre itself.
constexpr float minRadiusPerCentreDistance = 1e-5f;
constexpr float minFov = 1.0f;
constexpr float maxFov = 170.0f;

bool isFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Tangents of the horizontal and vertical half-angles of the view.
glm::vec2 halfFovTangents(float fovDegrees, float aspectRatio)
{
    const float vertical = std::tan(glm::radians(std::clamp(fovDegrees, minFov, maxFov)) * 0.5f);
    if (!(aspectRatio > 0.0f) || !std::isfinite(aspectRatio))
        return glm::vec2(vertical);
    return {vertical * aspectRatio, vertical};
}

struct Sphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

Sphere boundingSphere(const BoundingBox& box)
{
    Sphere sphere;
    if (!box.isEmpty() && isFinite(box.center()) && std::isfinite(box.radius()))
        sphere = {box.center(), box.radius()};
    const glm::vec3 offset = glm::abs(sphere.centre);
    const float centreDistance = std::max({offset.x, offset.y, offset.z});
    sphere.radius = std::max(sphere.radius, minRadiusPerCentreDistance * centreDistance);
    if (sphere.radius <= 0.0f)
        sphere.radius = 1.0f;
    return sphere;
}

} // namespace

glm::vec3 frontOfAngles(const glm::vec3& degrees)
{
    return glm::quat(glm::radians(degrees)) * glm::vec3(0.0f, 0.0f, -1.0f);
}

// The least distance from the sphere's centre, backing away along `front`, at which every
// corner of the box (the sphere's own box when the box is empty or a point) lies within
// the view shrunk by the margin: a corner at (x, y) across the view and z along it from
// the centre needs max(|x| / tan h, |y| / tan v) - z of it.
float boxDistance(const BoundingBox& box, const Sphere& sphere, const glm::quat& orientation, glm::vec2 tangents)
{
    const bool boxUsable = !box.isEmpty() && isFinite(box.size()) && box.radius() >= sphere.radius;
    const glm::vec3 half = boxUsable ? box.size() * 0.5f : glm::vec3(sphere.radius);
    const glm::vec3 right = orientation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = orientation * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 front = orientation * glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec2 fitted = tangents / framingMargin;
    float distance = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        const glm::vec3 offset = half * sign;
        const float across = std::max(std::abs(glm::dot(offset, right)) / fitted.x,
                                      std::abs(glm::dot(offset, up)) / fitted.y);
        distance = std::max(distance, across - glm::dot(offset, front));
    }
    return distance;
}

CameraFraming frameBox(const BoundingBox& box, float fovDegrees, float aspectRatio,
                       const glm::vec3& lookDirection)
{
    const Sphere sphere = boundingSphere(box);
    const bool hasDirection = isFinite(lookDirection) && glm::length(lookDirection) > 0.0f;
    const glm::vec3 rotation = Camera::anglesLookingAlong(hasDirection ? lookDirection : glm::vec3(0, 0, -1));
    const glm::quat orientation(glm::radians(rotation));
    const float distance = boxDistance(box, sphere, orientation, halfFovTangents(fovDegrees, aspectRatio));
    // The eye backs away along the front of the clamped angles, so that it looks at the
    // centre even where the direction was steeper than the pitch allows.
    const glm::vec3 position = sphere.centre - frontOfAngles(rotation) * distance;
    return {sphere.centre, sphere.radius, distance, {position, rotation, clipPlanesAround(distance, sphere.radius)}};
}

ClipPlanes clipPlanesAround(float centreDepth, float radius)
{
    const float farPlane = (std::max(centreDepth, 0.0f) + radius) * farMargin;
    const float nearPlane = std::max((centreDepth - radius) * nearShare, farPlane / maxFarToNear);
    return {nearPlane, farPlane};
}

} // namespace ZarvoLight
