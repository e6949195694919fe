#pragma once

#include "core/BoundingBox.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZarvoLight {

class Animator;
class MaterialVariants;
class Camera;
class Mesh;
class PathFollower;
class SceneGraph;
class StorageBuffer;
class Transform;
struct DirectionalLight;
struct PointLight;
struct SpotLight;

// One entry of a scene: a transform, meshes drawn in order, and optional attachments.
// The transform is shared with an attached camera and path follower, which move the
// object by writing to it. Lights are only carried; the frame code reads them.
//
// Each entry of the mesh list has a placement, a matrix from the mesh's own space into
// the object's model space (a loaded model's node transform): the mesh is drawn with
// the transform's model matrix times its placement. One Mesh may be listed several
// times, once for each place it is drawn.
class SceneObject {
public:
    // rotation: Euler angles in degrees (pitch, yaw, roll).
    SceneObject(const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale);
    ~SceneObject();

    const std::shared_ptr<Transform>& getTransform() const { return transform; }

    // At the identity placement.
    void addMesh(std::shared_ptr<Mesh> mesh);
    void addMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& placement);
    // Empty when there is no mesh at that index (always for an object without meshes).
    std::shared_ptr<Mesh> getMesh(std::size_t index) const;
    // Of the entry at an index below getMeshCount.
    const glm::mat4& getPlacement(std::size_t index) const { return meshes[index].placement; }
    void setPlacement(std::size_t index, const glm::mat4& placement);
    // Counts the changes to the entries (adding one, a placement, a skin's edit), so
    // that whoever keeps what they place can tell whether it still holds.
    std::uint64_t getPlacementVersion() const { return placementVersion; }
    // Unique among every object the process makes, where an address is not: a new
    // object may take a removed one's place.
    std::uint64_t getId() const { return id; }
    // Entries, counting a mesh once for each place it is drawn.
    std::size_t getMeshCount() const { return meshes.size(); }

    // The skin matrices of an entry whose mesh has bones: matrix k takes a bind-pose
    // vertex from the mesh's space to where bone k puts it, in the entry's placement
    // space (so that model x placement x skin k places it in the world). Empty for other
    // entries. Editing marks them for upload before the entry's next draw; the list keeps
    // its storage, so posing again allocates nothing.
    std::vector<glm::mat4>& editSkin(std::size_t index);
    const std::vector<glm::mat4>& getSkin(std::size_t index) const { return meshes[index].skin; }
    // What a program made for a deforming mesh reads besides its vertices: the entry's
    // skin matrices (uploaded first when they changed) at MeshBuffer::skinBinding, and
    // its mesh's morph targets (Mesh::applyMorphTargets). Nothing for a still mesh.
    void applyDeformation(std::size_t index) const;

    // The node hierarchy of the models loaded into it, when there is one; it places
    // their meshes.
    void setSceneGraph(std::shared_ptr<SceneGraph> graph);
    const std::shared_ptr<SceneGraph>& getSceneGraph() const { return sceneGraph; }
    // Plays the animations of the model loaded into it; empty for a model without any.
    // The object only carries it: whoever runs the frame advances it.
    void setAnimator(std::shared_ptr<Animator> newAnimator);
    const std::shared_ptr<Animator>& getAnimator() const { return animator; }
    // The material variants of the model loaded into it (glTF's KHR_materials_variants);
    // empty for a model without any.
    void setMaterialVariants(std::shared_ptr<MaterialVariants> variants) { materialVariants = std::move(variants); }
    const std::shared_ptr<MaterialVariants>& getMaterialVariants() const { return materialVariants; }

    void setCamera(std::shared_ptr<Camera> newCamera);
    std::shared_ptr<Camera> getCamera() const { return camera; }
    void setDirectionalLight(std::shared_ptr<DirectionalLight> light);
    std::shared_ptr<DirectionalLight> getDirectionalLight() const { return directionalLight; }
    void setPointLight(std::shared_ptr<PointLight> light);
    std::shared_ptr<PointLight> getPointLight() const { return pointLight; }
    void setSpotLight(std::shared_ptr<SpotLight> light);
    std::shared_ptr<SpotLight> getSpotLight() const { return spotLight; }
    void setPathFollower(std::shared_ptr<PathFollower> follower);
    std::shared_ptr<PathFollower> getPathFollower() const { return pathFollower; }

    // One pass with the active shader: sends the transform, updates the camera, draws
    // every mesh, advances the path follower. A pose change made by the camera or the
    // follower therefore shows in the next pass. deltaTime in seconds.
    void update(float deltaTime);
    // The drawing part of `update` alone: sends the transform, draws every mesh. Both
    // draw with the active program as it is and send each deforming entry's skin and
    // morph targets (applyDeformation), so a skinned or morphing mesh shows its pose
    // when that program deforms (SceneRenderer picks programs that do), else its bind pose.
    void draw();
    // Sends "u_ModelMatrix" (the model matrix times the entry's placement) and
    // "u_NormalMatrix" (its inverse transpose) to the active shader, and makes the
    // winding that stays counter-clockwise on screen the front one: clockwise
    // (glFrontFace) when the two mirror, so that culling keeps the outward faces. The
    // caller restores GL_CCW when its pass ends.
    void applyPlacement(std::size_t index) const;
    // The follower's part of `update` alone. deltaTime in seconds.
    void advancePath(float deltaTime);

    // Of its meshes at their placements, in world units at the transform's current
    // pose; empty without meshes. A skinned entry counts in its current pose (its bones'
    // boxes through their skin matrices, see Mesh::getSkinBounds) and a morphing one with
    // every target at weight 1 (Mesh::getMorphedBounds), so that shadows and framing
    // hold the mesh however it moves.
    // Cheap enough for every frame: a still entry counts as its mesh's box carried by its
    // placement, which a rotation grows.
    BoundingBox getBounds() const;
    // The same, but a still entry counts as the box of its vertices as placed, exact
    // (Mesh::boundsUnder): for framing, at the cost of a walk over every vertex.
    BoundingBox getExactBounds() const;
    // The exact box of one entry, in model space (without the transform).
    BoundingBox getModelBounds(std::size_t index) const;

private:
    struct MeshEntry {
        std::shared_ptr<Mesh> mesh;
        glm::mat4 placement;
        std::vector<glm::mat4> skin;
        // Made with the first skin; the GPU's copy of `skin` once it is uploaded.
        std::unique_ptr<StorageBuffer> skinBuffer;
        bool skinChanged = false;
    };

    BoundingBox boundsOf(const MeshEntry& entry, const glm::mat4& model) const;
    BoundingBox exactBoundsOf(const MeshEntry& entry, const glm::mat4& model) const;

    // Sends each entry's placement where it differs from the previous one's, and
    // draws it; leaves the front face counter-clockwise.
    void drawMeshes() const;

    std::shared_ptr<Transform> transform;
    std::uint64_t id;
    std::uint64_t placementVersion = 0;
    // Mutable for the skins' uploads, which drawing (a const call) makes when they are due.
    mutable std::vector<MeshEntry> meshes;
    std::shared_ptr<SceneGraph> sceneGraph;
    std::shared_ptr<Animator> animator;
    std::shared_ptr<MaterialVariants> materialVariants;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<DirectionalLight> directionalLight;
    std::shared_ptr<PointLight> pointLight;
    std::shared_ptr<SpotLight> spotLight;
    std::shared_ptr<PathFollower> pathFollower;
};

// A scene: every object under its name. Updated in the map's order.
using SceneRegistry = std::unordered_map<std::string, std::shared_ptr<SceneObject>>;

} // namespace ZarvoLight
