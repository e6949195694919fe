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
#include "scene/MeshData.h"
#include "scene/SceneObject.h"
#include "scene/SceneGraph.h"
#include "scene/Transform.h"
#include "scene/UpAxis.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace ZarvoLight {

namespace {

// Vertical field of view, degrees.
constexpr float cameraFov = 40.0f;
// The ground's radius in model radii; it is opaque out to a share of that radius and
// fades out towards its rim.
constexpr float groundPerRadius = 3.0f;
constexpr float groundOpaqueShare = 0.25f;
// The view cosine below which the ground fades out towards its horizon, so that from a
// level view its far rim, squeezed into a few rows, does not read as a line.
constexpr float groundGrazingFade = 0.3f;
constexpr unsigned groundRings = 16;
constexpr unsigned groundSegments = 96;
constexpr float fullTurn = 6.2831855f;
// The sun stands this many model radii from the origin, up and to the front left, so
// the side the camera first sees is lit and the shadow falls back and to the right.
constexpr float sunDistancePerRadius = 4.0f;
const glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.5f, 1.0f, 0.6f));
// The model fills this share of the picture on its tighter side, which leaves room
// round it for a viewer's GUI windows.
constexpr float framingFill = 0.7f;
// Creases this share of the model's radius deep darken under ambient occlusion.
constexpr float occlusionPerRadius = 0.15f;
constexpr float minFov = 1.0f;
constexpr float maxFov = 170.0f;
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

// A disc of unit radius in the XZ plane facing +Y, white, whose vertex alpha falls
// smoothly from 1 inside `opaqueShare` of the radius to 0 at the rim: no edge shows.
MeshData fadingDisc(float opaqueShare)
{
    MeshData disc;
    auto addVertex = [&disc](const glm::vec3& position, float alpha) {
        disc.positions.push_back(position);
        disc.normals.emplace_back(0.0f, 1.0f, 0.0f);
        disc.texCoords.emplace_back(position.x * 0.5f + 0.5f, position.z * 0.5f + 0.5f);
        disc.colors.emplace_back(1.0f, 1.0f, 1.0f, alpha);
    };
    addVertex(glm::vec3(0.0f), 1.0f);
    for (unsigned ring = 1; ring <= groundRings; ++ring) {
        const float radius = static_cast<float>(ring) / groundRings;
        const float fade = glm::clamp((radius - opaqueShare) / (1.0f - opaqueShare), 0.0f, 1.0f);
        const float alpha = 1.0f - fade * fade * (3.0f - 2.0f * fade);
        for (unsigned segment = 0; segment < groundSegments; ++segment) {
            const float angle = fullTurn * static_cast<float>(segment) / groundSegments;
            addVertex(radius * glm::vec3(std::cos(angle), 0.0f, -std::sin(angle)), alpha);
        }
    }
    // Counter-clockwise seen from above: the angle turns from +X towards -Z.
    auto vertex = [](unsigned ring, unsigned segment) {
        return ring == 0 ? 0u : 1u + (ring - 1) * groundSegments + segment % groundSegments;
    };
    for (unsigned ring = 0; ring < groundRings; ++ring)
        for (unsigned segment = 0; segment < groundSegments; ++segment) {
            disc.indices.insert(disc.indices.end(),
                                {vertex(ring, segment), vertex(ring + 1, segment), vertex(ring + 1, segment + 1)});
            if (ring > 0)
                disc.indices.insert(disc.indices.end(),
                                    {vertex(ring, segment), vertex(ring + 1, segment + 1), vertex(ring, segment + 1)});
        }
    return disc;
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
    fieldOfView = cameraFov;
    auto view = std::make_shared<Camera>(cameraFov, aspectRatio, 0.1f, 100.0f, camera->getTransform());
    orbit = std::make_shared<OrbitController>();
    orbit->angles = viewAngles;
    orbit->fill = framingFill;
    view->setController(orbit);
    camera->setCamera(std::move(view));
    scene.add("camera", camera);
}

// A light grey disc that fades out, scaled to the model by its transform, blended over
// the background.
void ModelStage::createGround()
{
    ground = createObject();
    auto mesh = std::make_shared<Mesh>(fadingDisc(groundOpaqueShare));
    auto material = Material::phong(PhongParameters());
    material->alphaMode = AlphaMode::blend;
    material->grazingFade = groundGrazingFade;
    mesh->setMaterial(std::move(material));
    ground->addMesh(std::move(mesh));
    scene.add("ground", ground);
}

// Under an environment image the sun is the image's own, whose light the environment
// already holds: the stage's adds none, and only casts the shadow from where it is.
void ModelStage::createSun()
{
    sun = createObject();
    auto light = std::make_shared<DirectionalLight>(glm::vec3(1.0f), -sunDirection);
    light->followsEnvironment = true;
    sun->setDirectionalLight(std::move(light));
    scene.add("sun", sun);
}

ModelStage::Loaded ModelStage::load(const std::string& path, const ModelLoader::Progress& progress,
                                    std::optional<std::size_t> scene)
{
    if (std::string reason = unopenable(path); !reason.empty())
        return refused(path, std::move(reason));
    Log::getLogger()->info("Opening {0}", path);
    auto loaded = createObject();
    ModelInfo info = ModelLoader::instance()->loadModel(loaded, path, progress, scene);
    if (!info.imported) {
        std::string reason = info.failure;
        return refused(path, std::move(reason), std::move(info));
    }
    if (info.triangles == 0)
        return refused(path, "the file holds no triangles to show", std::move(info));
    if (!UpAxis::statedByFormat(path))
        loaded->getTransform()->setRotation(UpAxis::uprightRotation(upAxis.value_or(UpAxis::conventional(path))));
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
    // Centred on the origin, where the sun shines and the orbit starts. Its turn is a
    // quarter or half turn (see UpAxis), under which the box's corners stay exact.
    model->getTransform()->setPosition(glm::vec3(0.0f));
    model->getTransform()->setPosition(-bounds.transformed(model->getTransform()->computeModelMatrix()).center());
    scene.add("model", model);
    exactBounds = model->getExactBounds();
    fitStageTo(exactBounds);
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

// The sun switched off stays off, whatever else asks for it.
void ModelStage::useOwnSun(bool on)
{
    on = on && sunShown;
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
    showGroundIfLit();
}

// Lit by the environment alone the ground would only be a disc a little darker than
// the background, with no shadow on it: it shows when a light of its own reaches it.
void ModelStage::showGroundIfLit()
{
    const bool lit = hasOwnSun() || (fileLights && !fileLights->isEmpty());
    if (groundShown && lit)
        scene.add("ground", ground);
    else
        scene.objects.erase("ground");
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
        view->fov = fieldOfView;
        view->setController(orbit);
        lookingThrough.reset();
        aimCamera();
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
    const float radius = groundPerRadius * bounds.radius();
    // At the model's lowest point.
    const glm::vec3 centre = bounds.center();
    ground->getTransform()->setPosition({centre.x, bounds.min.y, centre.z});
    ground->getTransform()->setScale(glm::vec3(radius));
    // Framing the model must not cut off the ground's fading rim.
    orbit->alsoInView = ground->getBounds();
    sun->getTransform()->setPosition(sunDirection * sunDistancePerRadius * bounds.radius());
    renderer.occlusionRadius = occlusionPerRadius * bounds.radius();
}

BoundingBox ModelStage::framedBox() const
{
    return model ? exactBounds : unitBox();
}

BoundingBox ModelStage::modelBounds() const
{
    if (!model)
        return unitBox();
    const glm::vec3 offset = model->getTransform()->position;
    BoundingBox box;
    box.add(exactBounds.min - offset);
    box.add(exactBounds.max - offset);
    return box;
}

void ModelStage::frame()
{
    camera->getCamera()->frame(framedBox());
    frameComplete = false;
}

void ModelStage::aimCamera()
{
    const CameraRequest& request = cameraRequest;
    if (!request.position && !request.target && !request.orbit) {
        frame();
        return;
    }
    const BoundingBox box = framedBox();
    const glm::vec3 offset = model ? model->getTransform()->position : glm::vec3(0.0f);
    const glm::vec3 target = request.target ? *request.target + offset : box.center();
    std::optional<glm::vec3> eye;
    if (request.orbit)
        eye = OrbitController::orbitEye(target, request.orbit->theta, request.orbit->phi, request.orbit->radius);
    else if (request.position)
        eye = *request.position + offset;
    orbit->place(eye, target, box);
    frameComplete = false;
}

void ModelStage::setCameraRequest(const CameraRequest& request)
{
    cameraRequest = request;
    aimCamera();
}

void ModelStage::setFieldOfView(float degrees)
{
    fieldOfView = std::clamp(degrees, minFov, maxFov);
    if (lookingThrough)
        return;
    camera->getCamera()->fov = fieldOfView;
    aimCamera();
}

ModelStage::CameraFigures ModelStage::cameraFigures() const
{
    const glm::vec3 offset = model ? model->getTransform()->position : glm::vec3(0.0f);
    const glm::vec3 eye = OrbitController::eyeFor(orbit->target, orbit->angles, orbit->distance);
    const glm::vec3 arm = eye - orbit->target;
    const float radius = glm::length(arm);
    Orbit figures;
    figures.radius = radius;
    if (radius > 0.0f) {
        figures.phi = glm::degrees(std::acos(glm::clamp(arm.y / radius, -1.0f, 1.0f)));
        figures.theta = glm::degrees(std::atan2(arm.x, arm.z));
    }
    return {eye - offset, orbit->target - offset, camera->getCamera()->fov, figures, upAxis};
}

void ModelStage::setGroundShown(bool shown)
{
    groundShown = shown;
    showGroundIfLit();
}

void ModelStage::setSunShown(bool shown)
{
    sunShown = shown;
    useOwnSun(ownSunAskedFor || !fileLights || fileLights->isEmpty());
}

void ModelStage::setAmbientOcclusion(bool on)
{
    renderer.ambientOcclusion = on;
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
