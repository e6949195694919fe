#pragma once

#include "core/BoundingBox.h"
#include "scene/MeshData.h"

#include <memory>

namespace ZarvoLight {

class Material;
class MeshBuffer;

// One drawable piece of geometry: its buffer on the GPU and the material it is drawn
// with.
class Mesh {
public:
    // Uploads the data into a MeshBuffer; the material stays empty.
    explicit Mesh(MeshData data);

    void setMaterial(std::shared_ptr<Material> newMaterial);
    const std::shared_ptr<Material>& getMaterial() const { return material; }
    const std::shared_ptr<MeshBuffer>& getBuffer() const { return buffer; }
    // Of its vertex positions, in the units of its data (model space).
    const BoundingBox& getBounds() const { return bounds; }

    // Applies the material (when there is one) to the active shader, then draws the
    // indexed triangles; leaves no vertex array bound.
    void draw() const;

private:
    BoundingBox bounds;
    std::shared_ptr<MeshBuffer> buffer;
    std::shared_ptr<Material> material;
};

} // namespace ZarvoLight
