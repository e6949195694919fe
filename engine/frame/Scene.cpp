#include "frame/Scene.h"

#include "effects/EnvironmentMap.h"

#include <utility>

namespace ZarvoLight {

void Scene::add(const std::string& name, std::shared_ptr<SceneObject> object)
{
    if (object->getCamera())
        camera = object;
    if (object->getDirectionalLight())
        sun = object;
    if (object->getPointLight())
        pointLights.push_back(object);
    if (object->getSpotLight())
        spotLights.push_back(object);
    objects.insert_or_assign(name, std::move(object));
}

std::string Scene::setEnvironment(const std::string& path, float rotationDegrees, float intensity)
{
    EnvironmentMap::Loaded loaded = EnvironmentMap::load(path);
    if (!loaded.map)
        return loaded.failure;
    environment = std::move(loaded.map);
    environmentRotation = rotationDegrees;
    environmentIntensity = intensity;
    return {};
}

} // namespace ZarvoLight
