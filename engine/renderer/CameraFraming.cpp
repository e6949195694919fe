#include "renderer/CameraFraming.h"

#include "core/BoundingBox.h"
#include "renderer/Camera.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace ZarvoLight {

namespace {

// Distance over the distance at which the sphere would touch the edges of the view.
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

// The half-angle of the narrower of the vertical and horizontal fields of view, radians.
float narrowerHalfFov(float fovDegrees, float aspectRatio)
{
    const float halfVertical = glm::radians(std::clamp(fovDegrees, minFov, maxFov)) * 0.5f;
    if (!(aspectRatio > 0.0f) || !std::isfinite(aspectRatio))
        return halfVertical;
    return std::min(halfVertical, std::atan(std::tan(halfVertical) * aspectRatio));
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

CameraFraming frameBox(const BoundingBox& box, float fovDegrees, float aspectRatio,
                       const glm::vec3& lookDirection)
{
    const Sphere sphere = boundingSphere(box);
    const bool hasDirection = isFinite(lookDirection) && glm::length(lookDirection) > 0.0f;
    const glm::vec3 rotation = Camera::anglesLookingAlong(hasDirection ? lookDirection : glm::vec3(0, 0, -1));
    const float distance = framingMargin * sphere.radius / std::sin(narrowerHalfFov(fovDegrees, aspectRatio));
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
