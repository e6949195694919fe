#include "effects/ShadowCascades.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace ZarvoLight {

namespace {

// Texels kept free inside each edge of a tile: the lit pass's filter reads up to two
// beyond the receiver's own, and never into the next tile.
constexpr float edgeTexels = 3.0f;

} // namespace

float ShadowCascades::split(int index, float nearPlane, float farPlane)
{
    const float share = static_cast<float>(index) / static_cast<float>(count);
    const float logarithmic = nearPlane * std::pow(farPlane / nearPlane, share);
    const float uniform = nearPlane + (farPlane - nearPlane) * share;
    return logarithmicWeight * logarithmic + (1.0f - logarithmicWeight) * uniform;
}

std::array<ShadowCascades::Cascade, ShadowCascades::count>
ShadowCascades::fit(const glm::mat4& view, const glm::mat4& projection, float nearPlane, float distance,
                    glm::vec3 direction, const BoundingBox& bounds, int tileTexels)
{
    const float tanHalfY = 1.0f / projection[1][1];
    const float tanHalfX = 1.0f / projection[0][0];
    // The slice's corners stand off the axis by `spread` times their depth.
    const float spread = std::sqrt(tanHalfX * tanHalfX + tanHalfY * tanHalfY);
    const glm::mat4 toWorld = glm::inverse(view);
    const glm::vec3 eye(toWorld[3]);
    const glm::vec3 forward = -glm::normalize(glm::vec3(toWorld[2]));
    // The light's view turns the world and moves it along the light alone, so that
    // snapping in it is the same snap whatever the camera does.
    const glm::vec3 light = glm::normalize(direction);
    const glm::mat4 lightView = ShadowVolume::lookAt(-light, glm::vec3(0.0f));
    const BoundingBox castersSeen = bounds.transformed(lightView);
    const float fieldOfView = 2.0f * std::atan(tanHalfY);
    const float aspect = tanHalfX > 0.0f ? tanHalfX / tanHalfY : 1.0f;

    std::array<Cascade, count> cascades{};
    float previousNear = nearPlane;
    for (int i = 0; i < count; ++i) {
        const float start = split(i, nearPlane, distance);
        const float end = split(i + 1, nearPlane, distance);
        const float from = i == 0 ? start : std::max(nearPlane, start - blendShare * (start - previousNear));
        previousNear = start;
        // The smallest sphere about the slice whose centre lies on the axis.
        const float centreDepth = std::min(end, 0.5f * (end + from) * (1.0f + spread * spread));
        const float radius = std::sqrt((end - centreDepth) * (end - centreDepth) + end * end * spread * spread);
        const glm::vec3 centre = eye + forward * centreDepth;

        const float half = radius * static_cast<float>(tileTexels) / (static_cast<float>(tileTexels) - 2.0f * edgeTexels);
        const float texel = 2.0f * half / static_cast<float>(tileTexels);
        glm::vec3 seen(lightView * glm::vec4(centre, 1.0f));
        seen.x = std::floor(seen.x / texel) * texel;
        seen.y = std::floor(seen.y / texel) * texel;
        // The view looks down -z: casters nearer the light than the slice count too.
        const float nearest = std::max(castersSeen.isEmpty() ? seen.z : castersSeen.max.z, seen.z + radius);
        const float farthest = std::min(castersSeen.isEmpty() ? seen.z : castersSeen.min.z, seen.z - radius);
        const float depthMargin = 0.01f * (nearest - farthest) + 1e-3f;

        Cascade& cascade = cascades[static_cast<std::size_t>(i)];
        cascade.volume.view = lightView;
        cascade.volume.nearPlane = -nearest - depthMargin;
        cascade.volume.farPlane = -farthest + depthMargin;
        cascade.volume.projection = glm::ortho(seen.x - half, seen.x + half, seen.y - half, seen.y + half,
                                               cascade.volume.nearPlane, cascade.volume.farPlane);
        cascade.nearDepth = from;
        cascade.farDepth = end;
        cascade.sliceToClip = glm::perspective(fieldOfView, aspect, from, end) * view;
        cascade.sphereCentre = centre;
        cascade.sphereRadius = radius;
    }
    return cascades;
}

} // namespace ZarvoLight
