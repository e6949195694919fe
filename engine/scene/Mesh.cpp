/*
 * Turns CPU geometry into something drawable and keeps what is asked of it afterwards. The
 * constructor first measures boxes for the bind pose, the morph targets and the bones, then moves
 * the vertex lists into a MeshBuffer, so everything derived from the data has to be read before
 * that step. A morph target with the wrong number of deltas is skipped by both the boxes and the
 * upload but keeps its index, so weights still line up with targets. For a frame, the caller runs
 * applyMorphTargets with the shader already active, and draw then applies the material and issues
 * the triangles.
 */
#include "scene/Mesh.h"

#include "core/App.h"
#include "core/Log.h"
#include "renderer/MeshBuffer.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "scene/ActiveMorphTargets.h"
#include "scene/Material.h"

#include <algorithm>
#include <utility>

namespace ZarvoLight {

namespace {

BoundingBox boundsOf(const std::vector<glm::vec3>& positions)
{
    BoundingBox box;
    for (const glm::vec3& position : positions)
        box.add(position);
    return box;
}

bool isPerVertex(const std::vector<glm::vec3>& deltas, std::size_t vertices)
{
    return deltas.size() == vertices;
}

// Targets whose position deltas do not match the vertices are left out of the data
// (and logged once, when the mesh is built); their weights then move nothing.
bool usable(const MorphTarget& target, std::size_t vertices)
{
    // Normal deltas may be missing, but a wrong number of them drops the whole target, its
    // position deltas included.
    return isPerVertex(target.positionDeltas, vertices) &&
           (target.normalDeltas.empty() || isPerVertex(target.normalDeltas, vertices));
}

// The box of each vertex and of where every target at weight 1 moves it, per vertex.
std::vector<BoundingBox> vertexReach(const MeshData& data)
{
    std::vector<BoundingBox> reach(data.positions.size());
    for (std::size_t v = 0; v < reach.size(); ++v)
        reach[v].add(data.positions[v]);
    // Each target is added to the base position by itself, not on top of the others: a vertex at x
    // = 1 with deltas 2 and -3 gets a box from -2 to 3.
    for (const MorphTarget& target : data.morphTargets)
        if (usable(target, reach.size()))
            for (std::size_t v = 0; v < reach.size(); ++v)
                reach[v].add(data.positions[v] + target.positionDeltas[v]);
    return reach;
}

// Without a box per vertex: a large mesh would hold twice its positions' size meanwhile.
BoundingBox morphedBoundsOf(const MeshData& data)
{
    BoundingBox box;
    for (const glm::vec3& position : data.positions)
        box.add(position);
    for (const MorphTarget& target : data.morphTargets)
        if (usable(target, data.positions.size()))
            for (std::size_t v = 0; v < data.positions.size(); ++v)
                box.add(data.positions[v] + target.positionDeltas[v]);
    return box;
}

bool hasSkin(const MeshData& data)
{
    // Lists that disagree with the vertex count make the whole mesh unskinned, because the loops
    // over them index both by vertex without checking.
    return !data.boneIndices.empty() && data.boneIndices.size() == data.positions.size() &&
           data.boneWeights.size() == data.positions.size();
}

// Vertices whose weights fall short of 1 keep that share of the bind pose (see the
// skinning vertex stage), so they count in the unbound box too.
constexpr float fullWeight = 1.0f - 1e-3f;

Mesh::SkinBounds skinBoundsOf(const MeshData& data)
{
    Mesh::SkinBounds boxes;
    if (!hasSkin(data))
        return boxes;
    // Uses the morphed reach rather than the bare positions, so a bone's box still holds its
    // vertices when a morph target moves them.
    const std::vector<BoundingBox> reach = vertexReach(data);
    for (std::size_t v = 0; v < reach.size(); ++v) {
        const glm::vec4 weights = data.boneWeights[v];
        for (int slot = 0; slot < 4; ++slot) {
            // Unused slots weigh 0 and may name bone 0, whose box they would otherwise inflate.
            // Written as a negation so that a NaN weight is skipped too.
            if (!(weights[slot] > 0.0f))
                continue;
            const std::size_t bone = data.boneIndices[v][slot];
            // The list ends at the highest bone index in use: vertices naming only bones 0 and 5
            // give six boxes, with 1 to 4 left empty. setBones relies on this size to tell how
            // many bones are needed.
            if (bone >= boxes.bones.size())
                boxes.bones.resize(bone + 1);
            boxes.bones[bone].add(reach[v]);
        }
        // Weights of 0.5 and 0.4 sum to 0.9, so the vertex counts in both bones' boxes and in the
        // unbound one; a sum of 0.9995 passes as full. A NaN sum counts as unbound.
        if (!(weights.x + weights.y + weights.z + weights.w >= fullWeight))
            boxes.unbound.add(reach[v]);
    }
    return boxes;
}

// Two vec4 per target and vertex: the position delta, then the normal delta.
std::vector<glm::vec4> packedDeltas(const MeshData& data)
{
    const std::size_t vertices = data.positions.size();
    // Starts as zeros, so a skipped target, or one without normal deltas, adds nothing wherever it
    // is read.
    std::vector<glm::vec4> deltas(2 * vertices * data.morphTargets.size(), glm::vec4(0.0f));
    for (std::size_t t = 0; t < data.morphTargets.size(); ++t) {
        const MorphTarget& target = data.morphTargets[t];
        if (!usable(target, vertices)) {
            Log::getLogger()->error("Morph target {0} \"{1}\" has {2} position and {3} normal deltas for {4} vertices; "
                                    "it moves nothing",
                                    t, target.name, target.positionDeltas.size(), target.normalDeltas.size(),
                                    vertices);
            continue;
        }
        // With 3 vertices, target 1 starts at element 6, and its vertex 2 has the position delta
        // at 10 and the normal delta at 11.
        glm::vec4* out = &deltas[2 * vertices * t];
        for (std::size_t v = 0; v < vertices; ++v) {
            out[2 * v] = glm::vec4(target.positionDeltas[v], 0.0f);
            if (!target.normalDeltas.empty())
                out[2 * v + 1] = glm::vec4(target.normalDeltas[v], 0.0f);
        }
    }
    return deltas;
}

std::shared_ptr<MeshBuffer> bufferOf(MeshData& data)
{
    // The deltas and the skin check both depend on the number of positions, so they come before
    // the moves below, after which that list can no longer be relied on.
    std::vector<glm::vec4> deltas = packedDeltas(data);
    const bool skinned = hasSkin(data);
    if (!skinned && (!data.boneIndices.empty() || !data.boneWeights.empty()))
        Log::getLogger()->error("Mesh has {0} bone indices and {1} bone weights for {2} vertices; drawn unskinned",
                                data.boneIndices.size(), data.boneWeights.size(), data.positions.size());
    auto buffer = std::make_shared<MeshBuffer>(std::move(data.positions), std::move(data.normals),
                                               std::move(data.texCoords), std::move(data.indices),
                                               std::move(data.colors), std::move(data.tangents),
                                               std::move(data.texCoords1));
    if (skinned)
        buffer->addSkin(data.boneIndices, data.boneWeights);
    // The count includes skipped targets, matching both the packed layout and the length of
    // morphWeights.
    if (!data.morphTargets.empty())
        buffer->addMorphTargets(deltas, data.morphTargets.size());
    return buffer;
}

} // namespace

// The initialisers only read the data, and positions is a copy because bufferOf, in the body,
// moves the original away.
Mesh::Mesh(MeshData&& data)
    : positions(data.positions),
      bounds(boundsOf(data.positions)),
      morphedBounds(morphedBoundsOf(data)),
      skinBounds(skinBoundsOf(data)),
      morphWeights(data.morphTargets.size(), 0.0f)
{
    App::requireMade("a Mesh");
    buffer = bufferOf(data);
}

BoundingBox Mesh::boundsUnder(const glm::mat4& matrix) const
{
    // The deltas are not kept on the CPU, so a walk over the positions would miss what the morph
    // targets do.
    if (!morphWeights.empty())
        return morphedBounds.transformed(matrix);
    BoundingBox box;
    // The resulting w is dropped without a divide, so the matrix has to be affine. A mesh without
    // vertices gives an empty box.
    for (const glm::vec3& position : positions)
        box.add(glm::vec3(matrix * glm::vec4(position, 1.0f)));
    return box;
}

void Mesh::setBones(std::vector<Bone> newBones)
{
    bones = std::move(newBones);
    // A short list is stored all the same. The number needed is the highest bone index in use plus
    // one, so it is 0 for an unskinned mesh, which never logs here.
    if (bones.size() < skinBounds.bones.size())
        Log::getLogger()->error("Mesh has {0} bones, but its vertices name {1}; the others stay unposed",
                                bones.size(), skinBounds.bones.size());
}

void Mesh::setMaterial(std::shared_ptr<Material> newMaterial)
{
    material = std::move(newMaterial);
}

void Mesh::applyMorphTargets() const
{
    if (morphWeights.empty())
        return;
    // Chosen afresh on each call, so a changed weight shows at the next call while the deltas in
    // the buffer stay as they are.
    const ActiveMorphTargets active = ActiveMorphTargets::choose(morphWeights);
    const auto shader = ShaderLibrary::activeShader();
    // Where a target's deltas begin depends on the vertex count, as packedDeltas lays them out
    // target by target.
    shader->setInt("u_MorphVertexCount", static_cast<int>(buffer->getVertexCount()));
    shader->setInt("u_MorphTargetCount", active.count);
    shader->setInts("u_MorphTargets", active.targets.data(), static_cast<int>(active.targets.size()));
    shader->setFloats("u_MorphWeights", active.weights.data(), static_cast<int>(active.weights.size()));
    buffer->bindMorphTargets();
}

void Mesh::draw() const
{
    // Without a material nothing is reset, so the shader keeps the values it was last given. Morph
    // weights are not sent here either; applyMorphTargets has to run beforehand.
    if (material)
        material->applyToShader();
    RenderHub::drawElements(buffer);
}

} // namespace ZarvoLight
