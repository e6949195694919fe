/*
 * Keeps the named objects in step with the camera, sun and lamp roles they fill, and replaces the
 * environment light. Adding starts with a removal under the same name, and a removal gives up the
 * roles only once no other name holds the object.
 */
#include "frame/Scene.h"

#include "core/App.h"
#include "effects/EnvironmentImage.h"
#include "effects/EnvironmentMap.h"

#include <algorithm>
#include <utility>

namespace ZarvoLight {

namespace {

using Lamps = std::vector<std::shared_ptr<SceneObject>>;

void fileOnce(Lamps& lamps, const std::shared_ptr<SceneObject>& object)
{
    if (std::find(lamps.begin(), lamps.end(), object) == lamps.end())
        lamps.push_back(object);
}

void unfile(Lamps& lamps, const std::shared_ptr<SceneObject>& object)
{
    lamps.erase(std::remove(lamps.begin(), lamps.end(), object), lamps.end());
}

} // namespace

void Scene::add(const std::string& name, std::shared_ptr<SceneObject> object)
{
    // Must precede the filing: re-adding an object under its only name would otherwise strip the
    // roles just given to it.
    remove(name);
    if (object->getCamera())
        camera = object;
    if (object->getDirectionalLight())
        sun = object;
    if (object->getPointLight())
        fileOnce(pointLights, object);
    if (object->getSpotLight())
        fileOnce(spotLights, object);
    // Moved from last, as every check above still reads `object`.
    objects.emplace(name, std::move(object));
}

void Scene::remove(const std::string& name)
{
    const auto found = objects.find(name);
    if (found == objects.end())
        return;
    // Taken out before the erase, which destroys the entry; the comparisons below still need the
    // pointer.
    const std::shared_ptr<SceneObject> object = std::move(found->second);
    objects.erase(found);
    if (std::any_of(objects.begin(), objects.end(), [&](const auto& entry) { return entry.second == object; }))
        return;
    // The role is left vacant: a camera or sun that this one displaced does not come back.
    if (camera == object)
        camera = nullptr;
    if (sun == object)
        sun = nullptr;
    unfile(pointLights, object);
    unfile(spotLights, object);
}

std::string Scene::setEnvironment(const std::string& path, float rotationDegrees, float intensity)
{
    // Before the file is read: without a context it could not be used.
    App::requireMade("Scene::setEnvironment");
    return setEnvironment(EnvironmentImage::prepare(path), rotationDegrees, intensity);
}

std::string Scene::setEnvironment(const EnvironmentImage& prepared, float rotationDegrees, float intensity)
{
    App::requireMade("Scene::setEnvironment");
    EnvironmentMap::Loaded loaded = EnvironmentMap::load(prepared);
    // Returns before any field is assigned, so a failed load keeps the old map, rotation and
    // intensity together.
    if (!loaded.map)
        return loaded.failure;
    environment = std::move(loaded.map);
    environmentRotation = rotationDegrees;
    environmentIntensity = intensity;
    return {};
}

} // namespace ZarvoLight
