#pragma once

#include "core/BoundingBox.h"
#include "scene/MeshData.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace ZarvoLight {

class Material;
class MeshBuffer;

// One drawable piece of geometry: its buffer on the GPU and the material it is drawn
// with.
class Mesh {
public:
    // A bone that moves a skinned mesh: a node of its object's SceneGraph, and the
    // matrix from the mesh's space into that bone's space in the bind pose (assimp's
    // offset matrix, glTF's inverse bind matrix).
    struct Bone {
        std::size_t node = 0;
        glm::mat4 offset{1.0f};
    };

    // Uploads the data into a MeshBuffer and frees it; the material stays empty. Taken
    // by move only, so that a million vertices are never copied by accident: pass a
    // builder's result or std::move(data), or MeshData(data) to mean a copy.
    explicit Mesh(MeshData&& data);

    void setMaterial(std::shared_ptr<Material> newMaterial);
    const std::shared_ptr<Material>& getMaterial() const { return material; }
    const std::shared_ptr<MeshBuffer>& getBuffer() const { return buffer; }
    // Of its vertex positions, in the units of its data (model space), in the bind pose
    // with no morph target applied.
    const BoundingBox& getBounds() const { return bounds; }
    // The same box grown by where each morph target at weight 1 takes the vertices: what
    // shadows and framing use, since weights change without the bounds being asked.
    const BoundingBox& getMorphedBounds() const { return morphedBounds; }
    // The box of its vertices carried by `matrix` (a placement, say): exact, where the
    // box of its bounds' corners grows under a rotation. One vertex walk per call. A
    // mesh with morph targets gives its morphed bounds carried instead.
    BoundingBox boundsUnder(const glm::mat4& matrix) const;

    // Indexed by the vertices' bone indices; empty for a mesh that is not skinned. A
    // list shorter than the indices need is logged; the bones it lacks stay where the
    // mesh's placement puts them.
    void setBones(std::vector<Bone> newBones);
    const std::vector<Bone>& getBones() const { return bones; }
    // Where a skinned mesh's vertices can go, in boxes like getMorphedBounds: per bone
    // index, the box of the vertices that bone moves with a weight above 0 (empty for a
    // bone that moves none), and the box of those whose weights fall short of 1 and so
    // keep some of the bind pose. Each carried by its own matrix (a bone's skin matrix,
    // the identity for the unbound box), the boxes hold the posed mesh: each posed
    // vertex is a weighted mean of those matrices' images of it.
    struct SkinBounds {
        std::vector<BoundingBox> bones;
        BoundingBox unbound;
    };
    const SkinBounds& getSkinBounds() const { return skinBounds; }
    // Whether its data brought bone weights (the GPU then skins it once it has bones).
    bool isSkinned() const { return !skinBounds.bones.empty() || !skinBounds.unbound.isEmpty(); }

    // One weight per morph target of its data, all 0 at first.
    std::size_t getMorphTargetCount() const { return morphWeights.size(); }
    void setMorphWeight(std::size_t target, float weight) { morphWeights[target] = weight; }
    const std::vector<float>& getMorphWeights() const { return morphWeights; }
    // Sends the active program the morph targets with the largest weights (see
    // ActiveMorphTargets) and binds their deltas; a mesh without targets sends nothing.
    void applyMorphTargets() const;

    // Applies the material (when there is one) to the active shader, then draws the
    // indexed triangles; leaves no vertex array bound.
    void draw() const;

private:
    // Kept for boundsUnder.
    std::vector<glm::vec3> positions;
    BoundingBox bounds;
    BoundingBox morphedBounds;
    SkinBounds skinBounds;
    std::shared_ptr<MeshBuffer> buffer;
    std::shared_ptr<Material> material;
    std::vector<Bone> bones;
    std::vector<float> morphWeights;
};

} // namespace ZarvoLight
