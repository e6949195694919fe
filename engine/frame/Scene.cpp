/*
 * Files an object under each role it carries, then under its name.
 */
#include "frame/Scene.h"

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
    // Comes last because the move empties the pointer that the checks above read.
    objects.insert_or_assign(name, std::move(object));
}

} // namespace ZarvoLight
