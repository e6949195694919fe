#pragma once

#include "scene/SceneObject.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ZarvoLight {

class EnvironmentMap;
struct EnvironmentImage;
class ParticleSystem;
class Skybox;

// What a scene without a sky box shows where nothing is drawn.
struct Background {
    enum class Kind {
        // The environment's image, sharp (the studio's gradient without one).
        environment,
        // The environment as a rough surface reflects it.
        blur,
        // `color`, opaque.
        color,
        // Nothing: the picture's alpha is 0 there (the composite keeps the scene's alpha).
        transparent,
    };
    Kind kind = Kind::color;
    // Linear radiance, before exposure and tone mapping.
    glm::vec3 color{0.1f};
};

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
    // Lights the scene with the equirectangular HDR image at `path` (Radiance .hdr or
    // OpenEXR .exr), turned by `rotationDegrees` about +Y (counter-clockwise seen from
    // above) and scaled by `intensity`. Returns why the file was refused (logged too),
    // leaving the environment as it was; empty once it lights the scene.
    std::string setEnvironment(const std::string& path, float rotationDegrees = 0.0f, float intensity = 1.0f);
    // The same from an image already read and prepared (on a worker thread, say): the
    // upload and the precomputation are all that is left.
    std::string setEnvironment(const EnvironmentImage& prepared, float rotationDegrees = 0.0f,
                               float intensity = 1.0f);

    SceneRegistry objects;
    // Carries the Camera the frame is seen through.
    std::shared_ptr<SceneObject> camera;
    // Carries the DirectionalLight; without one the scene has no sun and no shadows.
    std::shared_ptr<SceneObject> sun;
    std::vector<std::shared_ptr<SceneObject>> pointLights;
    std::vector<std::shared_ptr<SceneObject>> spotLights;
    std::shared_ptr<Skybox> sky;
    std::shared_ptr<ParticleSystem> snow;
    // The light from all around, and with `background` what is seen behind the scene;
    // without it the sky box's light, or without that a neutral studio. Its turn
    // (degrees about +Y) and its factor apply to whichever of them lights the scene.
    std::shared_ptr<EnvironmentMap> environment;
    float environmentRotation = 0.0f;
    float environmentIntensity = 1.0f;
    // Not drawn when there is a sky box: the sky is the background then.
    Background background;
};

} // namespace ZarvoLight
