#include "effects/ShadowVolume.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace ZarvoLight {

namespace {

// Above this cosine between the light's direction and the vertical, the view takes -Z as up.
constexpr float verticalCosine = 0.9999f;
// World units: a light nearer the origin than this is taken this far above it.
constexpr float minimumLightDistance = 1e-3f;
// The fitted box reaches this share of its size beyond the bounds on every side, so
// that the outermost casters do not sit on the map's last texels or on its clip planes.
constexpr float fitMargin = 0.02f;

} // namespace

glm::mat4 ShadowVolume::lookAt(glm::vec3 eye, glm::vec3 target)
{
    const bool vertical = std::abs(glm::normalize(target - eye).y) > verticalCosine;
    const glm::vec3 up = vertical ? glm::vec3(0.0f, 0.0f, -1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::lookAt(eye, target, up);
}

ShadowVolume ShadowVolume::aimedAtOrigin(glm::vec3 lightPosition, const ShadowBox& box)
{
    // A light at the origin itself looks straight down.
    if (glm::length(lightPosition) < minimumLightDistance)
        lightPosition = glm::vec3(0.0f, minimumLightDistance, 0.0f);
    ShadowVolume volume;
    volume.view = lookAt(lightPosition, glm::vec3(0.0f));
    volume.projection = glm::ortho(-box.halfSize, box.halfSize, -box.halfSize, box.halfSize,
                                   box.nearPlane, box.farPlane);
    volume.nearPlane = box.nearPlane;
    volume.farPlane = box.farPlane;
    return volume;
}

// The eye stands back from the bounds' centre by twice their radius, so every corner
// lies in front of it; the box is then the bounds' outline in the light's view.
ShadowVolume ShadowVolume::fitted(glm::vec3 direction, const BoundingBox& bounds)
{
    BoundingBox world = bounds;
    if (world.isEmpty()) {
        world.add(glm::vec3(-1.0f));
        world.add(glm::vec3(1.0f));
    }
    const float radius = std::max(world.radius(), 1e-6f);
    const glm::vec3 eye = world.center() - glm::normalize(direction) * (2.0f * radius);

    ShadowVolume volume;
    volume.view = lookAt(eye, world.center());
    const BoundingBox seen = world.transformed(volume.view);
    const glm::vec3 margin = glm::max(seen.size(), glm::vec3(radius * 1e-3f)) * fitMargin;
    const glm::vec3 low = seen.min - margin;
    const glm::vec3 high = seen.max + margin;
    // The view looks down its -Z axis: the nearest depth is the largest z.
    volume.nearPlane = -high.z;
    volume.farPlane = -low.z;
    volume.projection = glm::ortho(low.x, high.x, low.y, high.y, volume.nearPlane, volume.farPlane);
    return volume;
}

} // namespace ZarvoLight
