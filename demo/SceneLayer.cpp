#include "SceneLayer.h"

#include "CameraPathFile.h"
#include "ControlPanel.h"
#include "SceneNames.h"

#include "core/App.h"
#include "core/Log.h"
#include "effects/ParticleSystem.h"
#include "effects/ShadowMapping.h"
#include "effects/Skybox.h"
#include "events/EventHub.h"
#include "events/Input.h"
#include "events/KeyEvent.h"
#include "paths/Path.h"
#include "paths/PathFollower.h"
#include "paths/PathGenerator.h"
#include "renderer/Camera.h"
#include "renderer/MaterialTexture.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "import/ModelLoader.h"
#include "scene/SceneObject.h"
#include "scene/Transform.h"

#include <GLFW/glfw3.h>

#include <string>

namespace ZarvoDemo {

using namespace ZarvoLight;

namespace {

// Perspective of the camera: field of view in degrees, near and far planes in units.
constexpr float cameraFov = 40.0f;
constexpr float cameraNear = 0.1f;
constexpr float cameraFar = 120.0f;

const glm::vec3 unitScale(1.0f);

// Seconds of snowfall simulated before the first frame: flakes fall 0.3 to 0.5 units per
// second, so after this the slowest of them have come down from the spawn height to the
// ground and the fall is at its steady density. Simulated in steps of this many seconds.
constexpr float snowHeadStart = 75.0f;
constexpr float snowHeadStartStep = 0.5f;

std::shared_ptr<Material> createSnowMaterial()
{
    PhongParameters look;
    look.color = {1.0f, 0.0f, 0.0f};
    look.ambient = 0.15f;
    look.diffuse = 0.4f;
    look.specular = 0.3f;
    look.shininess = 32.0f;
    auto material = Material::phong(look);
    material->addTexture(std::make_shared<MaterialTexture>("assets/textures/snowflake.png", MaterialTexture::diffuse));
    return material;
}

std::shared_ptr<SceneObject> createObject(glm::vec3 position, glm::vec3 rotation)
{
    return std::make_shared<SceneObject>(position, rotation, unitScale);
}

// The follower moves its transform only from its first step on; until then the camera
// looks from where the path starts, so the first frame already shows what it will.
void placeOnFirstKeyPoint(Transform& transform, const Path& path)
{
    if (path.positions.empty() || path.rotations.empty())
        return;
    transform.setPosition(path.positions.front());
    transform.setRotation(path.rotations.front());
}

std::vector<const char*> framePassNames()
{
    std::vector<const char*> names;
    for (const SceneRenderer::Pass& pass : SceneRenderer::passes())
        names.push_back(pass.name);
    return names;
}

} // namespace

SceneLayer::SceneLayer() : frameWindow(framePassNames())
{
    EventHub::subscribe(EventType::KeyReleased, this);
}

void SceneLayer::onAttach()
{
    createSkyAndSnow();
    createObjects();
    attachLights();
    startCameraPath();
    letSnowFall();
}

void SceneLayer::onDetach() {}

void SceneLayer::createSkyAndSnow()
{
    scene.sky = std::make_shared<Skybox>(std::vector<std::string>{
        "assets/skyboxes/stormy/right.tga", "assets/skyboxes/stormy/left.tga",
        "assets/skyboxes/stormy/top.tga", "assets/skyboxes/stormy/bottom.tga",
        "assets/skyboxes/stormy/back.tga", "assets/skyboxes/stormy/front.tga"});
    scene.snow = std::make_shared<ParticleSystem>(ParticleSystem::createSeedParticles(),
                                                  createSnowMaterial());
}

void SceneLayer::createObjects()
{
    auto camera = createObject({0.0f, 0.0f, 10.0f}, {0.0f, 270.0f, 0.0f});
    auto sunlight = createObject({-4.0f, 7.0f, 4.0f}, glm::vec3(0.0f));
    auto pointLight = createObject({0.0f, 2.0f, 0.0f}, glm::vec3(0.0f));
    auto spotLight = createObject({0.0f, 4.0f, 2.0f}, glm::vec3(0.0f));
    auto model = createObject({0.0f, -4.5f, 0.0f}, glm::vec3(0.0f));

    ModelLoader::instance()->loadModel(model, "assets/scenes/winterWonderland.obj");

    Window& window = App::get().getWindow();
    const float aspectRatio = static_cast<float>(window.getWidth()) / static_cast<float>(window.getHeight());
    camera->setCamera(std::make_shared<Camera>(cameraFov, aspectRatio, cameraNear, cameraFar,
                                               camera->getTransform()));

    scene.camera = camera;
    scene.objects.emplace(SceneNames::camera, camera);
    scene.objects.emplace(SceneNames::model, model);
    scene.objects.emplace(SceneNames::pointLight, pointLight);
    scene.objects.emplace(SceneNames::spotLight, spotLight);
    scene.objects.emplace(SceneNames::sun, sunlight);
}

void SceneLayer::attachLights()
{
    const glm::vec3 white(1.0f);
    const glm::vec3 attenuation(1.0f, 0.4f, 0.1f);
    auto sunlight = std::make_shared<DirectionalLight>(white, glm::normalize(glm::vec3(1.0f, -1.0f, 0.0f)));
    // The winter scene keeps the fixed box about the origin, which holds all of it.
    sunlight->shadowBox = ShadowMapping::fixedBox;
    scene.objects.at(SceneNames::sun)->setDirectionalLight(sunlight);
    scene.objects.at(SceneNames::pointLight)->setPointLight(std::make_shared<PointLight>(white, attenuation));
    scene.objects.at(SceneNames::spotLight)
        ->setSpotLight(SpotLight::withConeDegrees(white, attenuation, glm::vec3(0.0f, 0.0f, -1.0f), 10.5f, 12.5f));

    scene.sun = scene.objects.at(SceneNames::sun);
    scene.pointLights.push_back(scene.objects.at(SceneNames::pointLight));
    // The spot light is carried and listed, but not lit: it stays out of spotLights.
}

void SceneLayer::startCameraPath()
{
    const std::shared_ptr<SceneObject>& camera = scene.objects.at(SceneNames::camera);
    camera->setPathFollower(std::make_shared<PathFollower>(camera->getTransform()));
    std::shared_ptr<PathFollower> follower = camera->getPathFollower();
    follower->path = pathGenerator->loadPath(CameraPathFile::forReading());
    follower->reset();
    follower->play();
    placeOnFirstKeyPoint(*camera->getTransform(), *follower->path);
}

// The snow of a storm that has been falling for a while, so that the first frame shows
// it from the sky to the ground: the simulation runs ahead with its own rules in steps
// of a typical frame here.
void SceneLayer::letSnowFall()
{
    Log::getLogger()->info("Letting snow fall for {0} s", snowHeadStart);
    scene.snow->runAhead(snowHeadStart, snowHeadStartStep);
    Log::getLogger()->info("Snow is falling: {0} flakes", scene.snow->getCount());
}

void SceneLayer::onUpdate(FrameTime frameTime)
{
    const float deltaTime = frameTime;
    frameWindow.beginFrame(deltaTime);
    renderer.render(scene, deltaTime, [this] { frameWindow.endPass(); });
}

void SceneLayer::onGuiRender()
{
    ControlPanel::draw(scene.objects, renderer.showShadowMap);
    frameWindow.draw();
}

void SceneLayer::onEvent(Event& event)
{
    // Digits typed into a GUI text field are the field's.
    if (event.getType() != EventType::KeyReleased || Input::isKeyboardCapturedByGui())
        return;
    const std::shared_ptr<PathFollower> follower = scene.objects.at(SceneNames::camera)->getPathFollower();
    switch (static_cast<KeyReleasedEvent&>(event).getKeyCode()) {
    case GLFW_KEY_1:
        follower->play();
        Log::getLogger()->info("Camera path playing");
        break;
    case GLFW_KEY_2:
        follower->pause();
        Log::getLogger()->info("Camera path paused");
        break;
    case GLFW_KEY_3:
        follower->reset();
        Log::getLogger()->info("Camera path reset");
        break;
    case GLFW_KEY_F4:
        frameWindow.toggle();
        break;
    default:
        break;
    }
}

} // namespace ZarvoDemo
