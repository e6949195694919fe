#pragma once

#include "FrameWindow.h"

#include "core/Layer.h"
#include "events/EventListener.h"
#include "scene/SceneObject.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ZarvoLight {
class ParticleSystem;
class Skybox;
} // namespace ZarvoLight

namespace ZarvoDemo {

using ZarvoLight::SceneRegistry;

// The winter scene: built once when attached, rendered every frame, edited through the
// "Controls" window and timed pass by pass in the "Frame" window. Releasing 1, 2 or 3
// plays, pauses or resets the camera path; F4 shows or hides the "Frame" window.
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
    const FrameWindow& getFrameWindow() const { return frameWindow; }

    // One render pass of the frame; `run` takes the frame's time step in seconds.
    struct FramePass {
        const char* name;
        void (SceneLayer::*run)(float deltaTime);
    };
    // The passes of a frame that shows the scene, in the order onUpdate runs them, so
    // that a benchmark can time each on its own.
    static const std::array<FramePass, 7>& framePasses();

    void renderShadows(float deltaTime);
    // Binds (and clears) the scene frame buffer, then draws every object lit.
    void renderSceneObjects(float deltaTime);
    void computeParticles(float deltaTime);
    void drawParticles(float deltaTime);
    // The sky closes the scene pass: the default frame buffer is bound afterwards.
    void drawSky(float deltaTime);
    void blurBrightParts(float deltaTime);
    void composite(float deltaTime);

private:
    void createSkyAndSnow();
    void createObjects();
    void attachLights();
    void startCameraPath();
    void letSnowFall();

    void renderScene(std::string_view shaderName, float deltaTime);
    void setLightUniforms();

    bool showShadowMap = false;
    SceneRegistry scene;
    std::vector<std::shared_ptr<ZarvoLight::SceneObject>> pointLights;
    std::vector<std::shared_ptr<ZarvoLight::SceneObject>> spotLights;
    std::shared_ptr<ZarvoLight::SceneObject> sun;
    std::shared_ptr<ZarvoLight::Skybox> skybox;
    std::shared_ptr<ZarvoLight::ParticleSystem> particleSystem;
    FrameWindow frameWindow;
};

} // namespace ZarvoDemo
