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

    // What may cast a shadow into a slice of the view (`sliceClip` carries it into clip
    // space): a box whose shadow, the box swept along the light's `direction` until it
    // leaves `scene` (the bounds of everything drawn, where nothing is left to fall on),
    // reaches into the slice. Tested against the slice's six planes at the swept box's
    // nearest and farthest corner; a box within another sweeps within that one's sweep,
    // so both tests hold for branches. Whatever the sun's volume leaves out of the map
    // is clipped there.
    class Casters {
    public:
        Casters() = default;
        Casters(const glm::mat4& sliceClip, const glm::vec3& direction, const BoundingBox& scene);
        BoundingBox swept(const BoundingBox& box) const;
        bool outside(const BoundingBox& box) const;
        bool inside(const BoundingBox& box) const;

    private:
        int planesHeld(const BoundingBox& box, float reach) const;

        // xyz the inward normal, w the offset: inside where dot(normal, p) + w >= 0.
        glm::vec4 planes[6];
        glm::vec3 direction{0.0f};
        BoundingBox scene;
    };
};

} // namespace ZarvoLight
