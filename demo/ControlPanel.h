#pragma once

#include "SceneLayer.h"

#include <memory>

namespace ZarvoLight {
class Camera;
class Material;
class PathFollower;
class SceneObject;
class Transform;
} // namespace ZarvoLight

namespace ZarvoDemo {

// The "Controls" window: pick a scene object and edit its transform, camera and first
// material; play, load and record the camera path; switch the post-processing effects
// and the shadow-map view. Widgets edit the live objects; changes show next frame.
class ControlPanel {
public:
    static void draw(const SceneRegistry& scene, bool& showShadowMap);

    // The registry name chosen in the object combo; empty for none.
    static std::string selectedObjectName;

private:
    static void drawObjectInspector(const SceneRegistry& scene);
    static void drawObjectCombo(const SceneRegistry& scene);
    static void drawTransformSection(ZarvoLight::Transform& transform);
    static void drawCameraSection(ZarvoLight::Camera& camera);
    static void drawMaterialSection(ZarvoLight::Material& material);
    static void drawPathSection(ZarvoLight::PathFollower& follower);
    static void drawPathGeneratorSection(const ZarvoLight::SceneObject& cameraObject);
    static void drawDeletePopup();
    static void drawShaderSection(bool& showShadowMap);
    static void drawBloomThreshold();
};

} // namespace ZarvoDemo
