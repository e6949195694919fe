#include "frame/ViewVolume.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZarvoLight {

bool ViewVolume::outside(const BoundingBox& box, const glm::mat4& toClip)
{
    if (box.isEmpty())
        return false;
    // Corners this far past a plane (relative to their size in clip space) count as
    // beyond it, whatever rounding the GPU applies to the vertices inside the box.
    constexpr float margin = 1e-4f;
    unsigned beyondAll = 0x3f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 clip = toClip * glm::vec4(box.corner(corner), 1.0f);
        unsigned beyond = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const float slack = margin * (std::abs(clip[axis]) + std::abs(clip.w));
            beyond |= (clip[axis] - clip.w > slack ? 1u : 0u) << (2 * axis);
            beyond |= (-clip[axis] - clip.w > slack ? 1u : 0u) << (2 * axis + 1);
        }
        beyondAll &= beyond;
        if (!beyondAll)
            return false;
    }
    return true;
}

bool ViewVolume::inside(const BoundingBox& box, const glm::mat4& toClip)
{
    if (box.isEmpty())
        return false;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 clip = toClip * glm::vec4(box.corner(corner), 1.0f);
        for (int axis = 0; axis < 3; ++axis)
            if (std::abs(clip[axis]) > clip.w)
                return false;
    }
    return true;
}

// The planes from the matrix's rows: each of -w <= x, y, z <= w.
ViewVolume::Casters::Casters(const glm::mat4& sliceClip, const glm::vec3& direction, const BoundingBox& scene)
    : direction(direction), scene(scene)
{
    const glm::mat4 rows = glm::transpose(sliceClip);
    for (int axis = 0; axis < 3; ++axis) {
        planes[2 * axis] = rows[3] + rows[axis];
        planes[2 * axis + 1] = rows[3] - rows[axis];
    }
}

// The planes that the swept box's corner farthest along each plane's normal (`reach`
// +1) or its nearest (-1) lies on the inner side of.
int ViewVolume::Casters::planesHeld(const BoundingBox& box, float reach) const
{
    const BoundingBox shadow = swept(box);
    const glm::vec3 centre = shadow.center();
    const glm::vec3 half = shadow.size() * 0.5f;
    int held = 0;
    for (const glm::vec4& plane : planes) {
        const glm::vec3 normal(plane);
        held += glm::dot(normal, centre) + reach * glm::dot(glm::abs(normal), half) + plane.w >= 0.0f ? 1 : 0;
    }
    return held;
}

bool ViewVolume::Casters::outside(const BoundingBox& box) const
{
    return !box.isEmpty() && planesHeld(box, 1.0f) < 6;
}

bool ViewVolume::Casters::inside(const BoundingBox& box) const
{
    return !box.isEmpty() && planesHeld(box, -1.0f) == 6;
}

// The farthest any point of the box travels along the light before it leaves the scene's
// bounds: the least, over the axes the light moves along, of the way out through that
// axis' far side from the box's side farthest from it.
BoundingBox ViewVolume::Casters::swept(const BoundingBox& box) const
{
    if (box.isEmpty() || scene.isEmpty())
        return box;
    float length = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float d = direction[axis];
        if (d > 1e-6f)
            length = std::min(length, std::max(scene.max[axis] - box.min[axis], 0.0f) / d);
        else if (d < -1e-6f)
            length = std::min(length, std::max(box.max[axis] - scene.min[axis], 0.0f) / -d);
    }
    BoundingBox result = box;
    result.add(box.min + direction * length);
    result.add(box.max + direction * length);
    return result;
}

} // namespace ZarvoLight
