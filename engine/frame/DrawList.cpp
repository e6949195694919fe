/*
 * Turns a scene into sorted, instanced draws in two stages. `update` runs first: it rebuilds the
 * slots when the objects differ or else re-places those that moved, then refits the box hierarchy,
 * chooses the groups' programs and uploads changed matrices. The calls that fill a view then
 * gather slot indices in the scratch list `visible`, and `emit` sorts these by group and splits
 * them into the view's batches. Slots, matrices and world boxes share one index, so their arrays
 * must change size together. Since the scratch is shared, one view has to be finished before the
 * next begins.
 */
#include "frame/DrawList.h"

#include "renderer/MeshBuffer.h"
#include "scene/Mesh.h"
#include "scene/Transform.h"

#include <algorithm>
#include <unordered_map>

namespace ZarvoLight {

namespace {

constexpr std::uint8_t deformingFeatures = ShaderVariants::skinning | ShaderVariants::morphing;

bool isDeforming(std::uint8_t vertexFeatures)
{
    return (vertexFeatures & deformingFeatures) != 0;
}

std::uint8_t vertexFeaturesOf(const SceneObject& object, std::size_t entry)
{
    const std::uint8_t deforms = ShaderVariants::vertexFeaturesOf(
        !object.getSkin(entry).empty(), object.getMesh(entry)->getBuffer()->getMorphTargetCount());
    return static_cast<std::uint8_t>(deforms | ShaderVariants::instanced);
}

DrawList::Instance instanceOf(const glm::mat4& placed)
{
    // Normals need the inverse transpose to stay perpendicular to the surface under uneven scale:
    // a model scale of (2, 1, 1) scales normals by (0.5, 1, 1).
    return {placed, glm::mat4(glm::transpose(glm::mat3(glm::inverse(placed))))};
}

bool operator!=(const DrawList::Instance& a, const DrawList::Instance& b)
{
    return a.model != b.model || a.normal != b.normal;
}

// The index of `item` in `ids`, added at the end the first time.
template <typename T>
std::uint64_t idOf(std::vector<T>& ids, T item)
{
    // A linear search over distinct programs or materials. An id holds until its list is cleared.
    const auto found = std::find(ids.begin(), ids.end(), item);
    if (found != ids.end())
        return static_cast<std::uint64_t>(found - ids.begin());
    ids.push_back(item);
    return ids.size() - 1;
}

} // namespace

DrawList::DrawList(ShaderVariants& litVariants, ShaderVariants& shadowVariants)
    : litVariants(litVariants), shadowVariants(shadowVariants)
{
}

void DrawList::update(const Scene& scene)
{
    if (!sameObjects(scene)) {
        rebuild(scene);
    } else {
        bool regroupNeeded = false;
        for (ObjectState& state : objects) {
            // The matrix is computed afresh and compared, so a moved transform needs to give no
            // notice; the version covers changes that the model matrix does not show.
            const glm::mat4 model = state.object->getTransform()->computeModelMatrix();
            if (model != state.model || state.object->getPlacementVersion() != state.version)
                regroupNeeded |= place(state, model);
        }
        if (regroupNeeded)
            regroup();
    }
    if (treeMoved)
        tree.refit(worldBoxes);
    treeMoved = false;
    refreshGroups(scene);
    writeInstances();
}

// The camera is seen through, never drawn.
bool DrawList::sameObjects(const Scene& scene) const
{
    std::size_t index = 0;
    for (const auto& [name, object] : scene.objects) {
        if (object == scene.camera)
            continue;
        // Compares the stored id and does not follow the kept object pointer, which may belong to
        // an object the scene has since dropped. Order counts: the same objects in another order
        // lead to a rebuild.
        if (index >= objects.size() || objects[index].id != object->getId() ||
            objects[index].entries != object->getMeshCount())
            return false;
        ++index;
    }
    return index == objects.size();
}

void DrawList::rebuild(const Scene& scene)
{
    objects.clear();
    slots.clear();
    for (const auto& [name, object] : scene.objects) {
        if (object == scene.camera)
            continue;
        const auto entries = static_cast<std::uint32_t>(object->getMeshCount());
        objects.push_back({object.get(), object->getId(), glm::mat4(0.0f), 0, static_cast<std::uint32_t>(slots.size()),
                           entries});
        for (std::uint32_t entry = 0; entry < entries; ++entry)
            slots.push_back({object.get(), object->getMesh(entry).get(), entry, 0, false, 0});
    }
    instanceData.assign(slots.size(), Instance{glm::mat4(0.0f), glm::mat4(0.0f)});
    worldBoxes.assign(slots.size(), BoundingBox{});
    // `place` writes by slot index, so the arrays above must already have their full size. Its
    // result is dropped because `regroup` follows anyway.
    for (ObjectState& state : objects)
        place(state, state.object->getTransform()->computeModelMatrix());
    regroup();
    tree.build(worldBoxes);
    // Forces a full upload even when the new slots are as many as the old ones.
    uploaded = false;
}

bool DrawList::place(ObjectState& state, const glm::mat4& model)
{
    state.model = model;
    state.version = state.object->getPlacementVersion();
    bool regroupNeeded = false;
    for (std::uint32_t entry = 0; entry < state.entries; ++entry) {
        const std::uint32_t index = state.firstSlot + entry;
        Slot& slot = slots[index];
        const glm::mat4 placed = model * state.object->getPlacement(entry);
        const Instance instance = instanceOf(placed);
        if (instance != instanceData[index]) {
            instanceData[index] = instance;
            // Widens a single range over the changed slots: changes in slots 3 and 7 give begin 3
            // and end 8, so slots 4 to 6 are sent again unchanged.
            dirtyBegin = std::min<std::size_t>(dirtyBegin, index);
            dirtyEnd = std::max<std::size_t>(dirtyEnd, index + 1);
        }
        const Mesh* mesh = state.object->getMesh(entry).get();
        const std::uint8_t vertexFeatures = vertexFeaturesOf(*state.object, entry);
        // A negative determinant means the placement flips the winding: scale (-1, 1, 1) gives -1
        // and mirrors, while (-1, -1, 1) gives 1 and does not.
        const bool mirrored = glm::determinant(glm::mat3(placed)) < 0.0f;
        regroupNeeded |= slot.mesh != mesh || slot.vertexFeatures != vertexFeatures || slot.mirrored != mirrored;
        slot.mesh = mesh;
        slot.vertexFeatures = vertexFeatures;
        slot.mirrored = mirrored;
        // A deforming entry gets a default box, since its pose can leave the mesh's bounds;
        // culling and `bounds` reach it through `deforming` instead.
        worldBoxes[index] = isDeforming(vertexFeatures) ? BoundingBox{} : mesh->getBounds().transformed(placed);
        treeMoved = true;
    }
    return regroupNeeded;
}

// Still placements of one mesh that wind alike share a group; a deforming one has its own.
void DrawList::regroup()
{
    groups.clear();
    deforming.clear();
    materialIds.clear();
    // One map per winding, so a mesh placed both plainly and mirrored gets two groups.
    std::unordered_map<const Mesh*, std::uint32_t> byMesh[2];
    for (std::uint32_t index = 0; index < slots.size(); ++index) {
        Slot& slot = slots[index];
        const bool deforms = isDeforming(slot.vertexFeatures);
        auto& sameWinding = byMesh[slot.mirrored ? 1 : 0];
        // Treating a deforming entry as not found gives it a new group, and as it is not put in
        // the map below, no later slot can join it.
        const auto found = deforms ? sameWinding.end() : sameWinding.find(slot.mesh);
        if (found != sameWinding.end()) {
            slot.group = found->second;
            continue;
        }
        slot.group = static_cast<std::uint32_t>(groups.size());
        const Material* material = slot.mesh->getMaterial().get();
        groups.push_back({slot.mesh, slot.object, slot.entry, slot.mirrored, slot.vertexFeatures, AlphaMode::opaque, false,
                          nullptr, nullptr, nullptr, idOf(materialIds, material), 0});
        if (deforms)
            deforming.push_back(index);
        else
            sameWinding.emplace(slot.mesh, slot.group);
    }
    sortedGroups.resize(groups.size());
    groupCounts.resize(groups.size());
    groupStarts.resize(groups.size());
}

// A group's programs follow its material's features and the scene's lights, which may
// change from one frame to the next; its key then sorts it among the others.
void DrawList::refreshGroups(const Scene& scene)
{
    const std::uint8_t pointLights = ShaderVariants::lightCount(scene.pointLights.size());
    const std::uint8_t spotLights = ShaderVariants::lightCount(scene.spotLights.size());
    for (std::uint32_t index = 0; index < groups.size(); ++index) {
        Group& group = groups[index];
        const Material* material = group.mesh->getMaterial().get();
        const auto shininess = static_cast<std::uint16_t>(material ? ShaderVariants::shininessOf(material->alpha) : 0);
        const ShaderVariants::Key key{material ? material->features() : 0u, pointLights, spotLights, shininess,
                                      !scene.sky, group.vertexFeatures, cascadedShadows};
        group.lit = &litVariants.get(key);
        group.depth = &litVariants.depthOnly(group.vertexFeatures);
        group.shadow = &shadowVariants.withVertexFeatures(
            static_cast<std::uint8_t>(group.vertexFeatures | (cascadedShadows ? ShaderVariants::cascades : 0)));
        group.mode = material ? material->alphaMode : AlphaMode::opaque;
        group.transmits = (key.features & transmission) != 0;
        // Program, then material, then the group itself (its mesh and winding): 16, 16, 32 bits.
        group.key = idOf(programIds, group.lit) << 48 | (group.materialId & 0xffff) << 32 | index;
        sortedGroups[index] = index;
    }
    // Program 1, material 2 and group 5 give the key 1 << 48 | 2 << 32 | 5. The group index in the
    // low bits keeps keys distinct, so materials whose ids agree in their low 16 bits merely sort
    // together and their groups stay apart.
    std::sort(sortedGroups.begin(), sortedGroups.end(),
              [this](std::uint32_t a, std::uint32_t b) { return groups[a].key < groups[b].key; });
}

// A scene without placements still binds one instance, for the programs' sake.
void DrawList::writeInstances()
{
    if (!uploaded || uploadedSlots != slots.size()) {
        const Instance none{glm::mat4(1.0f), glm::mat4(1.0f)};
        instances.upload(slots.empty() ? &none : instanceData.data(),
                         std::max<std::size_t>(slots.size(), 1) * sizeof(Instance));
        uploadedSlots = slots.size();
        uploaded = true;
    } else if (dirtyEnd > dirtyBegin) {
        instances.write(dirtyBegin * sizeof(Instance), instanceData.data() + dirtyBegin,
                        (dirtyEnd - dirtyBegin) * sizeof(Instance));
    }
    // Leaves an empty range for the next `std::min` and `std::max` to widen: begin past the last
    // slot, end at 0.
    dirtyBegin = slots.size();
    dirtyEnd = 0;
}

BoundingBox DrawList::bounds() const
{
    // The hierarchy holds only default boxes for deforming entries, so their posed bounds are
    // added here, carried to the world by the object's matrix.
    BoundingBox box = tree.bounds();
    for (const std::uint32_t index : deforming) {
        const Slot& slot = slots[index];
        box.add(slot.object->getModelBounds(slot.entry).transformed(slot.object->getTransform()->computeModelMatrix()));
    }
    return box;
}

void DrawList::cull(DrawView& view, const glm::mat4& toClip, const glm::vec3& eye)
{
    visible.clear();
    tree.query(ViewVolume::Clip{toClip}, [this, &toClip](std::uint32_t index, bool certain) {
        const Slot& slot = slots[index];
        if (isDeforming(slot.vertexFeatures))
            return;
        // Where the hierarchy is not certain, the mesh's own box is tested under the full matrix,
        // which fits a rotated placement more tightly than its world box.
        if (!certain && ViewVolume::outside(slot.mesh->getBounds(), toClip * instanceData[index].model))
            return;
        visible.push_back(index);
    });
    // The callback skipped the deforming entries, so adding them here lists each of them once.
    visible.insert(visible.end(), deforming.begin(), deforming.end());
    emit(view, eye);
}

// Appends the placements that may cast into the casters' slice, each entry tagged.
void DrawList::cullCasters(const ViewVolume::Casters& casters, std::uint32_t tag)
{
    tree.query(casters, [this, &casters, tag](std::uint32_t index, bool certain) {
        if (isDeforming(slots[index].vertexFeatures))
            return;
        if (!certain && casters.outside(worldBoxes[index]))
            return;
        // For cascade 2 and slot 5 the entry is 2 << 30 | 5; `emit` masks the tag off to find the
        // slot. A placement may be listed once for each cascade.
        visible.push_back(index | tag);
    });
    for (const std::uint32_t index : deforming)
        visible.push_back(index | tag);
}

void DrawList::collectAll(DrawView& view, const glm::vec3& eye)
{
    visible.resize(slots.size());
    for (std::uint32_t index = 0; index < slots.size(); ++index)
        visible[index] = index;
    emit(view, eye);
}

// The visible placements sorted by their groups' keys (a counting sort: each group's
// run of the order starts after those of the groups before it), then one draw per run.
void DrawList::emit(DrawView& view, const glm::vec3& eye)
{
    std::fill(groupCounts.begin(), groupCounts.end(), 0u);
    for (const std::uint32_t entry : visible)
        ++groupCounts[slots[entry & slotMask].group];
    std::uint32_t start = 0;
    for (const std::uint32_t group : sortedGroups) {
        groupStarts[group] = start;
        start += groupCounts[group];
    }
    view.order.resize(visible.size());
    // Writing an entry advances its group's start, which therefore finishes at the end of the run:
    // with runs of 2 and 3 entries the starts go from 0 and 2 to 2 and 5. Hence a run's first
    // entry is found below as start minus count.
    for (const std::uint32_t entry : visible)
        view.order[groupStarts[slots[entry & slotMask].group]++] = entry;
    view.opaque.clear();
    view.masked.clear();
    view.transmissive.clear();
    view.blended.clear();
    for (const std::uint32_t group : sortedGroups) {
        const std::uint32_t count = groupCounts[group];
        const std::uint32_t first = groupStarts[group] - count;
        // Blended placements become single draws even with instancing on, because they are ordered
        // by distance one by one. This test comes first, so a group that both blends and transmits
        // lands here.
        if (groups[group].mode == AlphaMode::blend) {
            for (std::uint32_t i = first; i < first + count; ++i)
                view.blended.push_back({group, i, 1, distanceTo(groups[group], view.order[i] & slotMask, eye)});
            continue;
        }
        auto& batches = groups[group].transmits                 ? view.transmissive
                        : groups[group].mode == AlphaMode::mask ? view.masked
                                                                : view.opaque;
        // An empty group adds no batch: the loop in the other branch runs zero times for it.
        if (instancing && count > 0)
            batches.push_back({group, first, count, 0.0f});
        else
            for (std::uint32_t i = first; i < first + count; ++i)
                batches.push_back({group, i, 1, 0.0f});
    }
    std::sort(view.blended.begin(), view.blended.end(),
              [](const DrawView::Batch& a, const DrawView::Batch& b) { return a.distance > b.distance; });
}

// To the mesh's centre; a deforming mesh is where its pose puts it, which its
// placement alone does not say.
float DrawList::distanceTo(const Group& group, std::uint32_t index, const glm::vec3& eye) const
{
    const Slot& slot = slots[index];
    const glm::vec3 centre =
        isDeforming(slot.vertexFeatures)
            ? glm::vec3(slot.object->getTransform()->computeModelMatrix() *
                        glm::vec4(slot.object->getModelBounds(slot.entry).center(), 1.0f))
            : glm::vec3(instanceData[index].model * glm::vec4(group.mesh->getBounds().center(), 1.0f));
    const glm::vec3 offset = centre - eye;
    // The squared distance is enough for ordering: an offset of (3, 4, 0) gives 25.
    return glm::dot(offset, offset);
}

} // namespace ZarvoLight
