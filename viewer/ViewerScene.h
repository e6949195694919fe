#pragma once

#include "core/BoundingBox.h"
#include "frame/Scene.h"
#include "frame/SceneRenderer.h"

#include <memory>

namespace ZarvoLight {
class OrbitController;
}

namespace ZarvoViewer {

// The stage a model is shown on: the model centred on the origin, a neutral ground
// under it, a sun that lights it and casts its shadow on the ground, and a camera that
// orbits it. Sizes follow the model, so a model in millimetres looks as one in metres.
// Needs the application's window when made.
class ViewerScene {
public:
    ViewerScene();

    // Shows `model` (loaded, at the identity pose, whose meshes span `bounds` in model
    // units) in place of the one shown, on a ground and under a sun fitted to it, and
    // frames it.
    void show(std::shared_ptr<ZarvoLight::SceneObject> model, const ZarvoLight::BoundingBox& bounds);
    // Frames the model again (the unit box about the origin while there is none) at the
    // next render.
    void frame();
    // One frame on the default frame buffer; deltaTime in seconds.
    void render(float deltaTime);

    ZarvoLight::Scene& getScene() { return scene; }
    const std::shared_ptr<ZarvoLight::SceneObject>& getModel() const { return model; }
    const std::shared_ptr<ZarvoLight::SceneObject>& getGround() const { return ground; }
    const std::shared_ptr<ZarvoLight::OrbitController>& getOrbit() const { return orbit; }

private:
    void createCamera();
    void createGround();
    void createSun();
    // World bounds of the model: the ground spreads under them and the sun stands off.
    void fitStageTo(const ZarvoLight::BoundingBox& bounds);

    ZarvoLight::Scene scene;
    ZarvoLight::SceneRenderer renderer;
    std::shared_ptr<ZarvoLight::SceneObject> model;
    std::shared_ptr<ZarvoLight::SceneObject> ground;
    std::shared_ptr<ZarvoLight::SceneObject> sun;
    std::shared_ptr<ZarvoLight::SceneObject> camera;
    std::shared_ptr<ZarvoLight::OrbitController> orbit;
};

} // namespace ZarvoViewer
