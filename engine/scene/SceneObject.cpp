#include "scene/SceneObject.h"

#include "paths/PathFollower.h"
#include "renderer/Camera.h"
#include "scene/Lights.h"
#include "scene/Mesh.h"
#include "scene/Transform.h"

#include <utility>

namespace ZarvoLight {

SceneObject::SceneObject(const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale)
    : transform(std::make_shared<Transform>(position, rotation, scale))
{
}

void SceneObject::addMesh(std::shared_ptr<Mesh> mesh)
{
    meshes.push_back(std::move(mesh));
}

std::shared_ptr<Mesh> SceneObject::getMesh(std::size_t index) const
{
    if (index >= meshes.size())
        return nullptr;
    return meshes[index];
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
    for (const auto& mesh : meshes)
        mesh->draw();
    advancePath(deltaTime);
}

void SceneObject::draw()
{
    transform->applyToShader();
    for (const auto& mesh : meshes)
        mesh->draw();
}

void SceneObject::advancePath(float deltaTime)
{
    if (pathFollower)
        pathFollower->update(deltaTime);
}

BoundingBox SceneObject::getBounds() const
{
    BoundingBox local;
    for (const auto& mesh : meshes)
        local.add(mesh->getBounds());
    return local.transformed(transform->computeModelMatrix());
}

} // namespace ZarvoLight
