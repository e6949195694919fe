#include "frame/ModelStage.h"

#include "core/App.h"
#include "core/Log.h"
#include "effects/PostProcessing.h"
#include "renderer/Camera.h"
#include "renderer/OrbitController.h"
#include "scene/Animator.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneObject.h"
#include "scene/SceneGraph.h"
#include "scene/Transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace ZarvoLight {

namespace {

// Vertical field of view, degrees.
constexpr float cameraFov = 40.0f;
// The ground's side in model footprints (the larger of width and depth), and its
// thickness as a share of its side.
constexpr float groundPerFootprint = 3.0f;
constexpr float groundThickness = 0.01f;
// The sun stands this many model radii from the origin, up and to the front left, so
// the side the camera first sees is lit and the shadow falls back and to the right.
constexpr float sunDistancePerRadius = 4.0f;
const glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.5f, 1.0f, 0.6f));
// The box framed is the model's grown by this factor about its centre, which leaves room
// round the model for a viewer's GUI windows.
constexpr float framingRoom = 1.35f;
// Looking down a little from the front right, degrees (pitch, yaw, roll).
const glm::vec3 viewAngles(-25.0f, 30.0f, 0.0f);
constexpr float maxPitch = 89.0f;

// An orthographic camera may start at its eye, which the camera's planes do not take:
// its near plane then stands this share of the far one before it.
constexpr float minimumOrthographicNear = 1e-6f;

// The rotation of a node's matrix without its scale (or mirror, which a rotation cannot
// hold): its x and y axes made unit and square to each other, z square to both.
glm::quat orientationOf(const glm::mat3& placement)
{
    const glm::vec3 x = glm::normalize(placement[0]);
    const glm::vec3 y = glm::normalize(placement[1] - x * glm::dot(x, placement[1]));
    return glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
}

// A unit box at the origin when there is nothing to show.
BoundingBox unitBox()
{
    BoundingBox box;
    box.add(glm::vec3(-0.5f));
    box.add(glm::vec3(0.5f));
    return box;
}

BoundingBox grown(const BoundingBox& box, float factor)
{
    const glm::vec3 half = box.size() * (0.5f * factor);
    BoundingBox result;
    result.add(box.center() - half);
    result.add(box.center() + half);
    return result;
}

std::shared_ptr<SceneObject> createObject()
{
    return std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
}

// Why `path` cannot be handed to the importer, or empty when it can.
std::string unopenable(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return "no such file";
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file";
    return {};
}

ModelStage::Loaded refused(const std::string& path, std::string reason, ModelInfo info = {})
{
    Log::getLogger()->error("Could not open {0}: {1}", path, reason);
    return {false, std::move(reason), std::move(info)};
}

} // namespace

ModelStage::ModelStage()
{
    createCamera();
    createGround();
    createSun();
    // Nothing in a viewer's light is bright enough to glow: skip the bloom's blur.
    PostProcessing::bloom = false;
    fitStageTo(unitBox());
    frame();
}

void ModelStage::createCamera()
{
    camera = createObject();
    const Window& window = App::get().getWindow();
    const float aspectRatio = static_cast<float>(window.getWidth()) / static_cast<float>(window.getHeight());
    // The controller sets the clip planes from what it frames.
    auto view = std::make_shared<Camera>(cameraFov, aspectRatio, 0.1f, 100.0f, camera->getTransform());
    orbit = std::make_shared<OrbitController>();
    orbit->angles = viewAngles;
    view->setController(orbit);
    camera->setCamera(std::move(view));
    scene.add("camera", camera);
}

// A light grey box, scaled to the model by its transform.
void ModelStage::createGround()
{
    ground = createObject();
    auto mesh = std::make_shared<Mesh>(createBox(1.0f, 1.0f, 1.0f));
    mesh->setMaterial(Material::phong(PhongParameters()));
    ground->addMesh(std::move(mesh));
    scene.add("ground", ground);
}

void ModelStage::createSun()
{
    sun = createObject();
    sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(1.0f), -sunDirection));
    scene.add("sun", sun);
}

ModelStage::Loaded ModelStage::load(const std::string& path, const ModelLoader::Progress& progress)
{
    if (std::string reason = unopenable(path); !reason.empty())
        return refused(path, std::move(reason));
    Log::getLogger()->info("Opening {0}", path);
    auto loaded = createObject();
    ModelInfo info = ModelLoader::instance()->loadModel(loaded, path, progress);
    if (!info.imported) {
        std::string reason = info.failure;
        return refused(path, std::move(reason), std::move(info));
    }
    if (info.triangles == 0)
        return refused(path, "the file holds no triangles to show", std::move(info));
    shownPath = path;
    show(std::move(loaded), info.bounds);
    Log::getLogger()->info("Opened {0}: {1} meshes, {2} triangles, {3} materials, {4} textures found, {5} missing, "
                           "in {6:.2f} s",
                           path, info.meshes, info.triangles, info.materials, info.texturesFound.size(),
                           info.texturesMissing.size(), info.seconds);
    return {true, {}, std::move(info)};
}

void ModelStage::show(std::shared_ptr<SceneObject> newModel, const BoundingBox& bounds)
{
    model = std::move(newModel);
    // A model that can move is shown moving, round and round, unless the program poses it.
    if (const auto& animator = model->getAnimator(); animator && playsAnimation) {
        animator->setLooping(true);
        animator->play();
    }
    // Centred on the origin, where the sun shines and the orbit starts.
    model->getTransform()->setPosition(-bounds.center());
    scene.add("model", model);
    fitStageTo(model->getBounds());
    lookThrough(std::nullopt);
    showFileLights();
}

// The file's lights replace the stage's sun unless it is asked for; the environment
// lights the model either way.
void ModelStage::showFileLights()
{
    if (fileLights)
        fileLights->removeFrom(scene);
    fileLights = std::make_unique<ModelLights>(model, shownPath.empty() ? "the model" : shownPath);
    fileLights->addTo(scene);
    useOwnSun(fileLights->isEmpty() || ownSunAskedFor);
}

void ModelStage::useOwnSun(bool on)
{
    if (on) {
        // Added last, it takes the scene's one sun from a file's directional light.
        scene.add("sun", sun);
    } else {
        scene.objects.erase("sun");
        if (scene.sun == sun)
            scene.sun = nullptr;
    }
    if (!on && fileLights)
        fileLights->takeSun(scene);
}

bool ModelStage::hasOwnSun() const
{
    return scene.objects.count("sun") > 0;
}

void ModelStage::askForOwnSun(bool on)
{
    ownSunAskedFor = on;
    if (model)
        useOwnSun(on || !fileLights || fileLights->isEmpty());
}

std::size_t ModelStage::cameraCount() const
{
    const auto graph = model ? model->getSceneGraph() : nullptr;
    return graph ? graph->getCameras().size() : 0;
}

bool ModelStage::lookThrough(std::optional<std::size_t> index)
{
    const auto view = camera->getCamera();
    if (!index) {
        view->setPerspective();
        view->fov = cameraFov;
        view->setController(orbit);
        lookingThrough.reset();
        frame();
        return true;
    }
    if (*index >= cameraCount())
        return false;
    const ModelCamera& file = model->getSceneGraph()->getCameras()[*index];
    const glm::mat4 world =
        model->getTransform()->computeModelMatrix() * model->getSceneGraph()->getWorld(file.node);
    view->setController(nullptr);
    camera->getTransform()->setPosition(glm::vec3(world[3]));
    camera->getTransform()->setOrientation(orientationOf(glm::mat3(world)));
    view->setClipPlanes(file.znear > 0.0f ? file.znear : minimumOrthographicNear * file.zfar, file.zfar);
    if (file.orthographic) {
        view->setOrthographic(file.ymag);
    } else {
        view->setPerspective();
        view->fov = glm::degrees(file.yfov);
    }
    lookingThrough = index;
    frameComplete = false;
    return true;
}

void ModelStage::fitStageTo(const BoundingBox& bounds)
{
    // A model with no extent (all its points in one) gets the stage of the unit box.
    if (!(bounds.radius() > 0.0f)) {
        fitStageTo(unitBox());
        return;
    }
    const glm::vec3 size = bounds.size();
    const float side = groundPerFootprint * std::max({size.x, size.z, bounds.radius()});
    const float thickness = groundThickness * side;
    // Its top face at the model's lowest point.
    const glm::vec3 centre = bounds.center();
    ground->getTransform()->setPosition({centre.x, bounds.min.y - 0.5f * thickness, centre.z});
    ground->getTransform()->setScale({side, thickness, side});
    sun->getTransform()->setPosition(sunDirection * sunDistancePerRadius * bounds.radius());
}

void ModelStage::frame()
{
    camera->getCamera()->frame(grown(model ? model->getBounds() : unitBox(), framingRoom));
    frameComplete = false;
}

void ModelStage::setView(float yawDegrees, float pitchDegrees)
{
    orbit->angles = {std::clamp(pitchDegrees, -maxPitch, maxPitch), yawDegrees, 0.0f};
    frame();
}

// The framing asked for is taken by the camera's update inside this render, before
// anything is drawn; the environment's light is computed on the GPU, and the frame
// counts once its work has finished.
void ModelStage::render(float deltaTime)
{
    if (model && model->getAnimator())
        model->getAnimator()->advance(deltaTime);
    if (fileLights)
        fileLights->place();
    renderer.render(scene, deltaTime);
    frameComplete = model && (lookingThrough || !orbit->isFramePending()) && renderer.environmentReady();
}

} // namespace ZarvoLight
