#pragma once

#include "core/Layer.h"
#include "events/EventListener.h"
#include "scene/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace ZarvoLight {
class ParticleSystem;
class Skybox;
} // namespace ZarvoLight

namespace ZarvoDemo {

using ZarvoLight::SceneRegistry;

// The winter scene: built once when attached, rendered every frame, edited through the
// "Controls" window. Releasing 1, 2 or 3 plays, pauses or resets the camera path.
class SceneLayer : public ZarvoLight::Layer, public ZarvoLight::EventListener {
public:
    SceneLayer();

    void onAttach() override;
    void onDetach() override;
    void onUpdate(ZarvoLight::FrameTime frameTime) override;
    void onGuiRender() override;
    void onEvent(ZarvoLight::Event& event) override;

    const SceneRegistry& getScene() const { return scene; }
    const std::vector<std::shared_ptr<ZarvoLight::SceneObject>>& getPointLights() const { return pointLights; }
    const std::vector<std::shared_ptr<ZarvoLight::SceneObject>>& getSpotLights() const { return spotLights; }
    bool& shadowMapShown() { return showShadowMap; }

private:
    void createSkyAndSnow();
    void createObjects();
    void attachLights();
    void startCameraPath();

    void renderScene(const std::string& shaderName, float deltaTime);
    void setLightUniforms();

    bool showShadowMap = false;
    SceneRegistry scene;
    std::vector<std::shared_ptr<ZarvoLight::SceneObject>> pointLights;
    std::vector<std::shared_ptr<ZarvoLight::SceneObject>> spotLights;
    std::shared_ptr<ZarvoLight::SceneObject> sun;
    std::shared_ptr<ZarvoLight::Skybox> skybox;
    std::shared_ptr<ZarvoLight::ParticleSystem> particleSystem;
};

} // namespace ZarvoDemo
