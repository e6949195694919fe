#pragma once

#include "FrameWindow.h"

#include "core/Layer.h"
#include "events/EventListener.h"
#include "frame/Scene.h"
#include "frame/SceneRenderer.h"

#include <memory>
#include <vector>

namespace ZarvoDemo {

using ZarvoLight::SceneRegistry;

// The winter scene: built once when attached, rendered every frame, edited through the
// "Controls" window and timed pass by pass in the "Frame" window. Releasing 1, 2 or 3
// plays, pauses or resets the camera path and says so in the log ("Camera path
// playing", "Camera path paused", "Camera path reset"); F4 shows or hides the "Frame"
// window.
class SceneLayer : public ZarvoLight::Layer, public ZarvoLight::EventListener {
public:
    SceneLayer();

    void onAttach() override;
    void onDetach() override;
    void onUpdate(ZarvoLight::FrameTime frameTime) override;
    void onGuiRender() override;
    void onEvent(ZarvoLight::Event& event) override;

    const SceneRegistry& getScene() const { return scene.objects; }
    const std::vector<std::shared_ptr<ZarvoLight::SceneObject>>& getPointLights() const { return scene.pointLights; }
    const std::vector<std::shared_ptr<ZarvoLight::SceneObject>>& getSpotLights() const { return scene.spotLights; }
    bool& shadowMapShown() { return renderer.showShadowMap; }
    const FrameWindow& getFrameWindow() const { return frameWindow; }
    // The scene as the renderer draws it, and the renderer, so that a benchmark can run
    // the frame's passes (SceneRenderer::passes) one by one.
    ZarvoLight::Scene& getFrameScene() { return scene; }
    ZarvoLight::SceneRenderer& getRenderer() { return renderer; }

private:
    void createSkyAndSnow();
    void createObjects();
    void attachLights();
    void startCameraPath();
    void letSnowFall();

    ZarvoLight::Scene scene;
    ZarvoLight::SceneRenderer renderer;
    FrameWindow frameWindow;
};

} // namespace ZarvoDemo
