#pragma once

#include "renderer/StorageBuffer.h"

#include <cstdint>
#include <vector>

namespace ZarvoLight {

// What one view of the scene draws (the camera's, or the sun's for its shadow map),
// as DrawList::cull leaves it: the draws of its opaque, cut-out, transmissive (opaque
// or cut-out meshes whose material lets light through) and blended meshes,
// and the order of the placements they draw, which the GPU reads as the instances'
// list ("InstanceOrder" at binding `orderBinding`). Instance i of a batch is the
// placement at order[first + i].
class DrawView {
public:
    static constexpr unsigned orderBinding = 7;

    // One draw: `count` placements of the draw list's group `group`.
    struct Batch {
        std::uint32_t group;
        std::uint32_t first;
        std::uint32_t count;
        // For a blended batch: the squared distance from the eye to its mesh's centre.
        float distance;
    };

    // In the order they are drawn: by program, material and mesh; blended ones far to near.
    std::vector<Batch> opaque;
    std::vector<Batch> masked;
    std::vector<Batch> transmissive;
    std::vector<Batch> blended;
    std::vector<std::uint32_t> order;

    std::size_t batchCount() const { return opaque.size() + masked.size() + transmissive.size() + blended.size(); }

    // Writes the order to the GPU when it differs from what was written last, and binds
    // it at `orderBinding`.
    void bind();

private:
    StorageBuffer buffer;
    std::vector<std::uint32_t> written;
    bool uploaded = false;
};

} // namespace ZarvoLight
