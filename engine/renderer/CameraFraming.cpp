#include "renderer/CameraFraming.h"

#include "core/BoundingBox.h"
#include "renderer/Camera.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZarvoLight {

namespace {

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

// Where the eye stands for a box: `distance` back along the view from the point
// `centre + shift.x * right + shift.y * up`, which it looks at.
struct BoxFit {
    float distance;
    glm::vec2 shift;
};

// The nearest eye, for a view turned by `orientation`, from which every corner of the box
// (the sphere's own box when the box is empty or a point) lies within the view shrunk by
// the margin, its projection centred on the tighter axis. A corner at (x, y) across the
// view and z along it from the box's centre stays under the top edge while
// shift.y + t * distance >= y - t * z (t: the margin's tangent), and over the bottom while
// -shift.y + t * distance >= -y - t * z; the tightest of each pair fixes both unknowns.
BoxFit fitBox(const BoundingBox& box, const Sphere& sphere, const glm::quat& orientation, glm::vec2 tangents,
             float fill)
{
    const bool boxUsable = !box.isEmpty() && isFinite(box.size()) && box.radius() >= sphere.radius;
    const glm::vec3 half = boxUsable ? box.size() * 0.5f : glm::vec3(sphere.radius);
    const glm::vec3 right = orientation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = orientation * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 front = orientation * glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec2 fitted = tangents * fill;
    // The largest of (across - tangent * along) and of (-across - tangent * along), per axis.
    glm::vec2 upper(-std::numeric_limits<float>::max());
    glm::vec2 lower(-std::numeric_limits<float>::max());
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        const glm::vec3 offset = half * sign;
        const glm::vec2 across(glm::dot(offset, right), glm::dot(offset, up));
        const glm::vec2 along = fitted * glm::dot(offset, front);
        upper = glm::max(upper, across - along);
        lower = glm::max(lower, -across - along);
    }
    const glm::vec2 distances = (upper + lower) / (2.0f * fitted);
    return {std::max(distances.x, distances.y), (upper - lower) * 0.5f};
}

} // namespace

glm::vec3 frontOfAngles(const glm::vec3& degrees)
{
    return glm::quat(glm::radians(degrees)) * glm::vec3(0.0f, 0.0f, -1.0f);
}

CameraFraming frameBox(const BoundingBox& box, float fovDegrees, float aspectRatio,
                       const glm::vec3& lookDirection, float fill)
{
    const Sphere sphere = boundingSphere(box);
    const bool hasDirection = isFinite(lookDirection) && glm::length(lookDirection) > 0.0f;
    const glm::vec3 rotation = Camera::anglesLookingAlong(hasDirection ? lookDirection : glm::vec3(0, 0, -1));
    const glm::quat orientation(glm::radians(rotation));
    const float share = fill > 0.0f && fill <= 1.0f ? fill : defaultFramingFill;
    const BoxFit fit = fitBox(box, sphere, orientation, halfFovTangents(fovDegrees, aspectRatio), share);
    // Across the view from the centre: the depth of the sphere's centre stays `distance`.
    const glm::vec3 target = sphere.centre + orientation * glm::vec3(fit.shift, 0.0f);
    // The eye backs away along the front of the clamped angles, so that it looks at the
    // target even where the direction was steeper than the pitch allows.
    const glm::vec3 position = target - frontOfAngles(rotation) * fit.distance;
    return {target, sphere.radius, fit.distance,
            {position, rotation, clipPlanesAround(fit.distance, sphere.radius)}};
}

ClipPlanes clipPlanesAround(float centreDepth, float radius)
{
    const float farPlane = (std::max(centreDepth, 0.0f) + radius) * farMargin;
    const float nearPlane = std::max((centreDepth - radius) * nearShare, farPlane / maxFarToNear);
    return {nearPlane, farPlane};
}

} // namespace ZarvoLight
