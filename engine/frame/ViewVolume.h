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

    // The tests bound to one matrix, as PlacementTree::query asks them.
    struct Clip {
        glm::mat4 toClip;
        bool outside(const BoundingBox& box) const { return ViewVolume::outside(box, toClip); }
        bool inside(const BoundingBox& box) const { return ViewVolume::inside(box, toClip); }
    };

    // What may cast a shadow into a slice of the view: a box inside the light's volume
    // (`lightClip`) whose shadow reaches into the slice (`sliceClip`). The shadow is the
    // box swept along the light's `direction` until it leaves `scene`, the bounds of
    // everything drawn, where nothing is left to fall on. A box within another sweeps
    // within that one's sweep, so both tests hold for branches.
    struct Casters {
        glm::mat4 lightClip;
        glm::mat4 sliceClip;
        glm::vec3 direction;
        BoundingBox scene;
        BoundingBox swept(const BoundingBox& box) const;
        bool outside(const BoundingBox& box) const
        {
            return ViewVolume::outside(box, lightClip) || ViewVolume::outside(swept(box), sliceClip);
        }
        bool inside(const BoundingBox& box) const
        {
            return ViewVolume::inside(box, lightClip) && ViewVolume::inside(swept(box), sliceClip);
        }
    };
};

} // namespace ZarvoLight
