#pragma once

#include "frame/DrawView.h"
#include "frame/PlacementTree.h"
#include "frame/ViewVolume.h"
#include "frame/Scene.h"
#include "frame/ShaderVariants.h"
#include "renderer/StorageBuffer.h"
#include "scene/Material.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZarvoLight {

class Mesh;

// The scene's meshes as draws. It keeps one slot per placement (a mesh entry of an
// object, the camera's aside) with the placement's world matrix and normal matrix in a
// storage buffer ("Instances" at `instanceBinding`), rewritten only where an object
// moved or its entries changed, and a bounding-volume hierarchy of their world boxes.
// Placements of one mesh (hence one material) that turn their faces the same way form
// a group, drawn with one program; `cull` turns the groups' placements in a view into
// instanced draws, ordered by a 64-bit key of program, material and mesh, so that a
// program and a material are set once for each run of draws that share them.
//
// A skinned or morphing entry forms a group of its own and is never left out: its
// pose moves it out of its box. The programs a group draws with carry the instancing
// vertex feature, and so read their placement from the buffers.
class DrawList {
public:
    static constexpr unsigned instanceBinding = 6;
    // An entry of a view's order: the placement's slot below `cascadeShift`, a cascade above.
    static constexpr std::uint32_t cascadeShift = 30;
    static constexpr std::uint32_t slotMask = (1u << cascadeShift) - 1u;

    // One placement's matrices as the programs read them (std430).
    struct Instance {
        glm::mat4 model;
        // The inverse transpose of the model matrix's upper 3 x 3, in the first three columns.
        glm::mat4 normal;
    };

    struct Group {
        const Mesh* mesh;
        // The entry of a deforming group, whose skin and morph targets its draw sends.
        const SceneObject* object;
        std::size_t entry;
        // A mirroring placement turns the winding: its group's front face is clockwise.
        bool mirrored;
        std::uint8_t vertexFeatures;
        // Refreshed by `update` from the mesh's material and the scene's lights.
        AlphaMode mode;
        // Its material lets light through: drawn after the copy of what lies behind
        // (among the blended ones when it blends).
        bool transmits;
        const ShaderVariants::Variant* lit;
        const ShaderVariants::Variant* depth;
        const ShaderVariants::Variant* shadow;
        // Its material's place among those first seen, for the key.
        std::uint64_t materialId;
        std::uint64_t key;
    };

    DrawList(ShaderVariants& litVariants, ShaderVariants& shadowVariants);

    // Off, every placement is a draw of its own (for comparison: the picture is the same).
    bool instancing = true;
    // Whether the lit programs read the sun's shadow from cascades (ShaderVariants::Key).
    bool cascadedShadows = false;

    // Brings the slots, the hierarchy and the groups' programs up to date with `scene`.
    // Allocates nothing while the scene's objects and their entries stay the same.
    void update(const Scene& scene);
    // Fills `view` with the draws of what is not wholly outside the volume `toClip`
    // carries into clip space; blended ones sorted far to near from `eye`.
    void cull(DrawView& view, const glm::mat4& toClip, const glm::vec3& eye);
    // Fills `view` with the draws of what may cast a shadow into each slice of the
    // camera's view (see ViewVolume::Casters), deforming entries always, every cascade
    // in the same draws: a placement's entry in the order carries its cascade in the
    // top two bits (see Instances.glsl).
    template <std::size_t count>
    void cullCascades(DrawView& view, const std::array<ViewVolume::Casters, count>& casters)
    {
        static_assert(count <= 4, "a cascade's index fits two bits");
        visible.clear();
        for (std::uint32_t cascade = 0; cascade < count; ++cascade)
            cullCasters(casters[cascade], cascade << cascadeShift);
        emit(view, glm::vec3(0.0f));
    }
    // Every group's draws, for a view that leaves nothing out.
    void collectAll(DrawView& view, const glm::vec3& eye);
    // Binds the instances' buffer at `instanceBinding`.
    void bindInstances() const { instances.bind(instanceBinding); }
    // In world units: every placement's, deforming ones in their current pose.
    BoundingBox bounds() const;

    const Group& group(std::uint32_t index) const { return groups[index]; }
    std::size_t placementCount() const { return slots.size(); }
    std::size_t groupCount() const { return groups.size(); }

private:
    struct Slot {
        const SceneObject* object;
        const Mesh* mesh;
        std::uint32_t entry;
        std::uint32_t group;
        bool mirrored;
        std::uint8_t vertexFeatures;
    };
    struct ObjectState {
        const SceneObject* object;
        std::uint64_t id;
        glm::mat4 model;
        std::uint64_t version;
        std::uint32_t firstSlot;
        std::uint32_t entries;
    };

    bool sameObjects(const Scene& scene) const;
    void rebuild(const Scene& scene);
    // Rewrites the object's slots; returns whether a slot's group no longer fits it.
    bool place(ObjectState& state, const glm::mat4& model);
    void regroup();
    void refreshGroups(const Scene& scene);
    void writeInstances();
    void cullCasters(const ViewVolume::Casters& casters, std::uint32_t tag);
    void emit(DrawView& view, const glm::vec3& eye);
    float distanceTo(const Group& group, std::uint32_t slot, const glm::vec3& eye) const;

    ShaderVariants& litVariants;
    ShaderVariants& shadowVariants;
    std::vector<ObjectState> objects;
    std::vector<Slot> slots;
    std::vector<Instance> instanceData;
    std::vector<BoundingBox> worldBoxes;
    // The slots of deforming entries, which every view draws.
    std::vector<std::uint32_t> deforming;
    std::vector<Group> groups;
    // Group indices by key.
    std::vector<std::uint32_t> sortedGroups;
    // Ids for the key, in the order first seen.
    std::vector<const ShaderVariants::Variant*> programIds;
    std::vector<const Material*> materialIds;
    PlacementTree tree;
    StorageBuffer instances;
    // The first and one past the last slot rewritten since the last upload.
    std::size_t dirtyBegin = 0;
    std::size_t dirtyEnd = 0;
    bool treeMoved = false;
    // How many slots the buffer was last given in full; false until then.
    std::size_t uploadedSlots = 0;
    bool uploaded = false;
    // Scratch of `cull`, kept between frames.
    std::vector<std::uint32_t> visible;
    std::vector<std::uint32_t> groupCounts;
    std::vector<std::uint32_t> groupStarts;
};

} // namespace ZarvoLight
