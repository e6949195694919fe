#pragma once

#include "core/BoundingBox.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZarvoLight {

class Camera;
class Mesh;
class PathFollower;
class Transform;
struct DirectionalLight;
struct PointLight;
struct SpotLight;

// One entry of a scene: a transform, meshes drawn in order, and optional attachments.
// The transform is shared with an attached camera and path follower, which move the
// object by writing to it. Lights are only carried; the frame code reads them.
class SceneObject {
public:
    // rotation: Euler angles in degrees (pitch, yaw, roll).
    SceneObject(const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale);

    const std::shared_ptr<Transform>& getTransform() const { return transform; }

    void addMesh(std::shared_ptr<Mesh> mesh);
    // Empty when there is no mesh at that index (always for an object without meshes).
    std::shared_ptr<Mesh> getMesh(std::size_t index) const;
    std::size_t getMeshCount() const { return meshes.size(); }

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
    // The drawing part of `update` alone: sends the transform, draws every mesh.
    void draw();
    // The follower's part of `update` alone. deltaTime in seconds.
    void advancePath(float deltaTime);

    // Of its meshes, in world units at the transform's current pose; empty without meshes.
    BoundingBox getBounds() const;

private:
    std::shared_ptr<Transform> transform;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<DirectionalLight> directionalLight;
    std::shared_ptr<PointLight> pointLight;
    std::shared_ptr<SpotLight> spotLight;
    std::shared_ptr<PathFollower> pathFollower;
};

// A scene: every object under its name. Updated in the map's order.
using SceneRegistry = std::unordered_map<std::string, std::shared_ptr<SceneObject>>;

} // namespace ZarvoLight
