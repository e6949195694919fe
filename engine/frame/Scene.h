#pragma once

#include "scene/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace ZarvoLight {

class ParticleSystem;
class Skybox;

// What the scene renderer draws: every object under its name, and which of them are
// the camera, the sun and the lit lamps; the sky and the snow are optional. `add`
// files an object by what it carries; the fields stay open for a scene that wants
// otherwise (a light that is carried but not lit, say).
struct Scene {
    // Adds the object under `name` and files it by what it carries now: a camera makes
    // it the scene's camera, a directional light its sun, a point or spot light one of
    // its lamps (once, however often it is added). An object of that name is removed
    // first.
    void add(const std::string& name, std::shared_ptr<SceneObject> object);
    // Takes the object of that name out of the scene and, unless it stands under
    // another name too, out of the camera, the sun and the lamps. Nothing for a name
    // the scene does not hold.
    void remove(const std::string& name);

    SceneRegistry objects;
    // Carries the Camera the frame is seen through.
    std::shared_ptr<SceneObject> camera;
    // Carries the DirectionalLight; without one the scene has no sun and no shadows.
    std::shared_ptr<SceneObject> sun;
    std::vector<std::shared_ptr<SceneObject>> pointLights;
    std::vector<std::shared_ptr<SceneObject>> spotLights;
    std::shared_ptr<Skybox> sky;
    std::shared_ptr<ParticleSystem> snow;
};

} // namespace ZarvoLight
