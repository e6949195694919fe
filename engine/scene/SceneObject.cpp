/*
 * Draws a list of meshes under one transform and computes the box they fill. Each entry pairs a
 * mesh with its placement and, once posed, its skin matrices; a SceneGraph may write both between
 * draws. Drawing sends the transform with the entry's placement, then uploads a changed skin, then
 * draws the mesh. Bounds follow the same chain of transform, placement and skin, so they match the
 * pose that is drawn. Changes to placements or skins raise one shared version number.
 */
#include "scene/SceneObject.h"

#include "paths/PathFollower.h"
#include "scene/Animator.h"
#include "renderer/Camera.h"
#include "renderer/MeshBuffer.h"
#include "renderer/StorageBuffer.h"
#include "scene/Lights.h"
#include "scene/Mesh.h"
#include "scene/SceneGraph.h"
#include "scene/Transform.h"

#include <GL/glew.h>

#include <atomic>
#include <utility>

namespace ZarvoLight {

namespace {

// The increment comes before the read, so ids start at 1; being atomic, it gives objects built on
// different threads different ids.
std::atomic<std::uint64_t> lastId{0};

} // namespace

SceneObject::SceneObject(const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale)
    : transform(std::make_shared<Transform>(position, rotation, scale)), id(++lastId)
{
}

SceneObject::~SceneObject() = default;

void SceneObject::addMesh(std::shared_ptr<Mesh> mesh)
{
    addMesh(std::move(mesh), glm::mat4(1.0f));
}

void SceneObject::addMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& placement)
{
    meshes.push_back({std::move(mesh), placement, {}, nullptr, false});
    ++placementVersion;
}

std::shared_ptr<Mesh> SceneObject::getMesh(std::size_t index) const
{
    // Only this lookup accepts an index past the end; setPlacement and editSkin need a valid one.
    if (index >= meshes.size())
        return nullptr;
    return meshes[index].mesh;
}

void SceneObject::setPlacement(std::size_t index, const glm::mat4& placement)
{
    meshes[index].placement = placement;
    ++placementVersion;
}

std::vector<glm::mat4>& SceneObject::editSkin(std::size_t index)
{
    // Marked before the caller writes through the returned reference. Call this again for each new
    // pose: a draw clears the mark, and writes through a kept reference would not be uploaded.
    meshes[index].skinChanged = true;
    ++placementVersion;
    return meshes[index].skin;
}

void SceneObject::applyDeformation(std::size_t index) const
{
    MeshEntry& entry = meshes[index];
    if (!entry.skin.empty()) {
        if (!entry.skinBuffer)
            entry.skinBuffer = std::make_unique<StorageBuffer>();
        // Uploads once per edit, however often the entry is drawn; 10 matrices of 16 floats take
        // 640 bytes.
        if (entry.skinChanged) {
            entry.skinBuffer->upload(entry.skin.data(), entry.skin.size() * sizeof(glm::mat4));
            entry.skinChanged = false;
        }
        // Bound for each draw, changed or not, because another skinned entry puts its own buffer
        // at the same binding.
        entry.skinBuffer->bind(MeshBuffer::skinBinding);
    }
    entry.mesh->applyMorphTargets();
}

void SceneObject::setSceneGraph(std::shared_ptr<SceneGraph> graph)
{
    sceneGraph = std::move(graph);
}

void SceneObject::setAnimator(std::shared_ptr<Animator> newAnimator)
{
    animator = std::move(newAnimator);
}

void SceneObject::setCamera(std::shared_ptr<Camera> newCamera)
{
    camera = std::move(newCamera);
}

void SceneObject::setDirectionalLight(std::shared_ptr<DirectionalLight> light)
{
    directionalLight = std::move(light);
}

void SceneObject::setPointLight(std::shared_ptr<PointLight> light)
{
    pointLight = std::move(light);
}

void SceneObject::setSpotLight(std::shared_ptr<SpotLight> light)
{
    spotLight = std::move(light);
}

void SceneObject::setPathFollower(std::shared_ptr<PathFollower> follower)
{
    pathFollower = std::move(follower);
}

void SceneObject::update(float deltaTime)
{
    transform->applyToShader();
    if (camera)
        camera->update(deltaTime);
    drawMeshes();
    // Runs after drawing, so whatever the follower changes shows from the next draw on.
    advancePath(deltaTime);
}

void SceneObject::draw()
{
    transform->applyToShader();
    drawMeshes();
}

void SceneObject::applyPlacement(std::size_t index) const
{
    const bool mirrored = transform->applyToShader(meshes[index].placement);
    // Mirroring reverses the winding of triangles on screen, so clockwise ones then count as front
    // faces.
    glFrontFace(mirrored ? GL_CW : GL_CCW);
}

// The transform's own matrices were sent with the identity placement, but they may
// mirror, so the first entry sends its own in any case.
void SceneObject::drawMeshes() const
{
    // Points to the placement last sent, so a run of equal ones is sent once: placements A, A, B
    // need two sends, but A, B, A three.
    const glm::mat4* sent = nullptr;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (!sent || meshes[i].placement != *sent) {
            applyPlacement(i);
            sent = &meshes[i].placement;
        }
        applyDeformation(i);
        meshes[i].mesh->draw();
    }
    // Leaves OpenGL's default winding for whatever is drawn next, even if the last entry was
    // mirrored.
    glFrontFace(GL_CCW);
}

void SceneObject::advancePath(float deltaTime)
{
    if (pathFollower)
        pathFollower->update(deltaTime);
}

BoundingBox SceneObject::getBounds() const
{
    const glm::mat4 model = transform->computeModelMatrix();
    BoundingBox world;
    for (const MeshEntry& entry : meshes)
        world.add(boundsOf(entry, model));
    return world;
}

BoundingBox SceneObject::getExactBounds() const
{
    const glm::mat4 model = transform->computeModelMatrix();
    BoundingBox world;
    for (const MeshEntry& entry : meshes)
        world.add(exactBoundsOf(entry, model));
    return world;
}

BoundingBox SceneObject::getModelBounds(std::size_t index) const
{
    // With the identity as model matrix, the box stays in model space but still includes the
    // entry's placement.
    return exactBoundsOf(meshes[index], glm::mat4(1.0f));
}

BoundingBox SceneObject::exactBoundsOf(const MeshEntry& entry, const glm::mat4& model) const
{
    // A skinned entry has no single matrix for the whole mesh, so its bounds come from the bone
    // boxes instead.
    if (!entry.skin.empty())
        return boundsOf(entry, model);
    return entry.mesh->boundsUnder(model * entry.placement);
}

BoundingBox SceneObject::boundsOf(const MeshEntry& entry, const glm::mat4& model) const
{
    const glm::mat4 placed = model * entry.placement;
    if (entry.skin.empty())
        return entry.mesh->getMorphedBounds().transformed(placed);
    const Mesh::SkinBounds& skinBounds = entry.mesh->getSkinBounds();
    BoundingBox box = skinBounds.unbound.transformed(placed);
    // Stops at the shorter list: 5 bone boxes and 3 skin matrices add 3 boxes. Each box moves with
    // its own bone, and a blend of bone positions whose weights sum to 1 stays inside the box
    // around them all.
    for (std::size_t k = 0; k < skinBounds.bones.size() && k < entry.skin.size(); ++k)
        box.add(skinBounds.bones[k].transformed(placed * entry.skin[k]));
    return box;
}

} // namespace ZarvoLight
