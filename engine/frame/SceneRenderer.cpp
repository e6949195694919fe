#include "frame/SceneRenderer.h"

#include "core/App.h"
#include "core/Log.h"
#include "effects/EnvironmentMap.h"
#include "effects/ParticleSystem.h"
#include "effects/PostProcessing.h"
#include "effects/ShadowCascades.h"
#include "effects/ShadowMapping.h"
#include "effects/Skybox.h"
#include "renderer/Camera.h"
#include "renderer/MeshBuffer.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "renderer/TextureSampler.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/Transform.h"

#include <GL/glew.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ZarvoLight {

namespace {

// The uniform name of a field of element `index` of a GLSL light array.
std::string lightField(const char* array, std::size_t index, const char* field)
{
    return std::string(array) + "[" + std::to_string(index) + "]." + field;
}

struct PointLightNames {
    std::string color, position, attenuation, inverseRange;
};

struct SpotLightNames {
    std::string color, position, attenuation, inverseRange, direction, innerAngle, outerAngle;
};

// What the shader takes for a range: its inverse, 0 for none.
float inverseRange(float range)
{
    return range > 0.0f ? 1.0f / range : 0.0f;
}

// The names of light i's fields, built the first time a frame has that many lights and
// kept, so that sending the lights allocates nothing from then on.
const PointLightNames& pointLightNames(std::size_t index)
{
    static std::vector<PointLightNames> names;
    for (std::size_t i = names.size(); i <= index; ++i)
        names.push_back({lightField("pointL", i, "color"), lightField("pointL", i, "position"),
                         lightField("pointL", i, "attenuation"), lightField("pointL", i, "inverseRange")});
    return names[index];
}

const SpotLightNames& spotLightNames(std::size_t index)
{
    static std::vector<SpotLightNames> names;
    for (std::size_t i = names.size(); i <= index; ++i)
        names.push_back({lightField("spotL", i, "color"), lightField("spotL", i, "position"),
                         lightField("spotL", i, "attenuation"), lightField("spotL", i, "inverseRange"),
                         lightField("spotL", i, "direction"),
                         lightField("spotL", i, "innerAngle"), lightField("spotL", i, "outerAngle")});
    return names[index];
}

BoundingBox boundsOf(const SceneRegistry& objects)
{
    BoundingBox bounds;
    for (const auto& [name, object] : objects)
        bounds.add(object->getBounds());
    return bounds;
}

constexpr const char* litProgram = "DefaultShader";
constexpr const char* shadowProgram = "ShadowMappingShader";

// A variant that could not be built leaves the general program to draw its meshes.
void useProgramOf(const ShaderVariants::Variant& variant, const char* general = litProgram)
{
    ShaderLibrary::use(variant.shader ? std::string_view(variant.name) : std::string_view(general));
}

// Runs `drawCall` for `mesh` with face culling off when its material is double-sided and
// culling is on, and leaves culling as it was.
template <typename DrawCall>
void drawSides(const Mesh& mesh, bool culling, DrawCall&& drawCall)
{
    const bool bothSides = culling && mesh.getMaterial() && mesh.getMaterial()->doubleSided;
    if (bothSides)
        glDisable(GL_CULL_FACE);
    drawCall();
    if (bothSides)
        glEnable(GL_CULL_FACE);
}

} // namespace

SceneRenderer::SceneRenderer() : litVariants(litProgram, "PhysicallyBasedShader"), shadowVariants(shadowProgram)
{
}

const std::array<SceneRenderer::Pass, 8>& SceneRenderer::passes()
{
    static const std::array<Pass, 8> frame{{
        {"shadow", &SceneRenderer::renderShadows},
        {"scene", &SceneRenderer::renderObjects},
        {"ambient occlusion", &SceneRenderer::occludeAmbient},
        {"sky box", &SceneRenderer::drawSky},
        {"particle compute", &SceneRenderer::computeParticles},
        {"particle draw", &SceneRenderer::drawParticles},
        {"blur", &SceneRenderer::blurBrightParts},
        {"composite", &SceneRenderer::composite},
    }};
    return frame;
}

void SceneRenderer::render(Scene& scene, float deltaTime, const std::function<void()>& afterPass)
{
    for (const Pass& pass : passes()) {
        (this->*pass.run)(scene, deltaTime);
        if (afterPass)
            afterPass();
        // The shadow map's view replaces everything after the shadow pass.
        if (showShadowMap) {
            ShadowMapping::renderDebugQuad();
            return;
        }
    }
}

bool SceneRenderer::sunStandsForEnvironment(const Scene& scene)
{
    const auto light = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    return light && light->followsEnvironment && scene.environment;
}

// The image's frame is the world's turned by the environment's rotation about +Y (see
// environmentFrame in Environment.glsl): its sun comes back by the opposite turn.
std::optional<glm::vec3> SceneRenderer::environmentSun(const Scene& scene)
{
    if (!scene.environment)
        return std::nullopt;
    const glm::vec3 towards = scene.environment->getLight().sunDirection();
    if (glm::length(towards) < 0.5f)
        return std::nullopt;
    return glm::angleAxis(glm::radians(scene.environmentRotation), glm::vec3(0.0f, 1.0f, 0.0f)) * towards;
}

bool SceneRenderer::isEnvironmentSun(const Scene& scene)
{
    return sunStandsForEnvironment(scene) && environmentSun(scene).has_value();
}

// One that stands for the environment's has that sun's light, or none without one.
glm::vec3 SceneRenderer::sunColor(const Scene& scene)
{
    const auto light = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    if (!light)
        return glm::vec3(0.0f);
    if (!sunStandsForEnvironment(scene))
        return light->color;
    if (!isEnvironmentSun(scene))
        return glm::vec3(0.0f);
    return scene.environment->getLight().sunIrradiance() * scene.environmentIntensity;
}

glm::vec3 SceneRenderer::sunPosition(const Scene& scene)
{
    const auto light = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    if (light && (light->ownDirection || isEnvironmentSun(scene))) {
        const float standOff = light->shadowBox ? 0.5f * (light->shadowBox->nearPlane + light->shadowBox->farPlane) : 1.0f;
        return -sunDirection(scene) * standOff;
    }
    const glm::vec3 position = scene.sun ? scene.sun->getTransform()->position : glm::vec3(0.0f);
    // A sun at the origin shines straight down, as its shadow then looks.
    return glm::length(position) < minimumSunDistance ? glm::vec3(0.0f, minimumSunDistance, 0.0f) : position;
}

glm::vec3 SceneRenderer::sunDirection(const Scene& scene)
{
    if (sunStandsForEnvironment(scene))
        if (const auto towards = environmentSun(scene))
            return -*towards;
    const auto light = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    if (!light || !light->ownDirection)
        return glm::normalize(-sunPosition(scene));
    if (glm::length(light->direction) < minimumSunDistance)
        return glm::vec3(0.0f, -1.0f, 0.0f);
    return glm::normalize(light->direction);
}

ShadowVolume SceneRenderer::shadowVolume(const Scene& scene)
{
    const auto light = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    if (light && light->shadowBox)
        return ShadowVolume::aimedAtOrigin(sunPosition(scene), *light->shadowBox);
    return ShadowVolume::fitted(sunDirection(scene), boundsOf(scene.objects));
}

void SceneRenderer::warnOfUnlitLamps(const Scene& scene)
{
    const std::pair<std::size_t, std::size_t*> kinds[] = {{scene.pointLights.size(), &warnedPointLights},
                                                          {scene.spotLights.size(), &warnedSpotLights}};
    for (const auto& [count, warned] : kinds) {
        if (count <= *warned)
            continue;
        *warned = count;
        Log::getLogger()->warn("The scene has {0} {1} lights; only the first {2} are lit", count,
                               warned == &warnedPointLights ? "point" : "spot", ShaderVariants::maxLights);
    }
}

void SceneRenderer::warnOfSunWithoutDirection(const Scene& scene)
{
    const std::shared_ptr<DirectionalLight> light = scene.sun->getDirectionalLight();
    const bool undirected = light->ownDirection ? glm::length(light->direction) < minimumSunDistance
                                                : glm::length(scene.sun->getTransform()->position) < minimumSunDistance;
    if (!undirected || warnedSun.lock() == light)
        return;
    warnedSun = light;
    if (light->ownDirection)
        Log::getLogger()->warn("The sun's direction is zero; it shines straight down");
    else
        Log::getLogger()->warn("The sun stands at the origin, which gives it no direction; it shines straight down");
}

// Without a sun, or with one that casts none (one that stands for an environment
// without a sun among them), the map is only cleared: nothing is in shadow. The
// followers advance all the same.
void SceneRenderer::renderShadows(Scene& scene, float deltaTime)
{
    const auto light = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    const bool casting = light && light->castsShadows && (!sunStandsForEnvironment(scene) || environmentSun(scene));
    warnOfUnlitLamps(scene);
    // A camera just reframed onto another model must not be judged by its last view:
    // it takes this frame's first (its path's step of this pass included) and sends
    // its matrices to the lit program, as it would in the lit pass.
    if (scene.camera)
        scene.camera->advancePath(deltaTime);
    ShaderLibrary::use(litProgram);
    viewThroughCamera(scene, deltaTime);
    cameraViewed = true;
    // The light shines the way its shadow looks, so the two always agree.
    if (light) {
        warnOfSunWithoutDirection(scene);
        if (!light->ownDirection)
            light->direction = sunDirection(scene);
    }
    drawList.update(scene);
    // The groups take their shadow programs from the choice: again when it changes.
    const bool cascaded = casting && standsWithin(scene);
    if (cascaded != drawList.cascadedShadows) {
        drawList.cascadedShadows = cascaded;
        drawList.update(scene);
    }
    if (drawList.cascadedShadows) {
        castCascades(scene);
    } else {
        ShadowMapping::useSingleMap();
        ShadowMapping::beginDepthPass(light && light->shadowBox
                                          ? ShadowVolume::aimedAtOrigin(sunPosition(scene), *light->shadowBox)
                                          : ShadowVolume::fitted(sunDirection(scene), drawList.bounds()));
        if (casting) {
            drawList.cull(shadowView, ShadowMapping::getLightViewProjection(), glm::vec3(0.0f));
            castShadows(shadowView);
        }
    }
    for (const auto& [name, object] : scene.objects)
        if (object != scene.camera)
            object->advancePath(deltaTime);
    ShadowMapping::endDepthPass();
}

// The camera stands within the bounds of what casts shadows, without a shadow box of the
// sun's own: the scene is larger than the view, and one map over all of it would spread
// its texels too thin where the camera looks. The camera's matrices are this frame's.
bool SceneRenderer::standsWithin(const Scene& scene) const
{
    const auto light = scene.sun->getDirectionalLight();
    if (light->shadowBox || !scene.camera || !scene.camera->getCamera())
        return false;
    const auto& shared = *RenderHub::sharedUniformData;
    const bool perspective = shared.projection[2][3] == -1.0f && shared.projection[1][1] != 0.0f;
    const BoundingBox bounds = drawList.bounds();
    const glm::vec3 eye(glm::inverse(shared.view)[3]);
    return perspective && !bounds.isEmpty() && glm::all(glm::greaterThanEqual(eye, bounds.min)) &&
           glm::all(glm::lessThanEqual(eye, bounds.max));
}

// Each cascade draws what may cast into its slice of the view into its tile of the map.
// The shadows reach as far as the scene is wide, within the camera's far plane.
void SceneRenderer::castCascades(const Scene& scene)
{
    const auto& shared = *RenderHub::sharedUniformData;
    const Camera& camera = *scene.camera->getCamera();
    const BoundingBox bounds = drawList.bounds();
    const float reach = std::min(camera.getFarPlane(), 2.0f * bounds.radius());
    const glm::vec3 direction = sunDirection(scene);
    const int tile = ShadowMapping::getDepthBuffer()->getDepthTexture()->getWidth() / 2;
    lastCascades =
        ShadowCascades::fit(shared.view, shared.projection, camera.getNearPlane(), reach, direction, bounds, tile);
    const auto& cascades = lastCascades;
    const glm::mat4 toWorld = glm::inverse(shared.view);
    ShadowMapping::beginDepthPass(cascades.back().volume);
    ShadowMapping::useCascades(cascades, glm::vec3(toWorld[3]), -glm::normalize(glm::vec3(toWorld[2])));
    std::array<ViewVolume::Casters, ShadowCascades::count> casters;
    for (std::size_t i = 0; i < casters.size(); ++i)
        casters[i] = ViewVolume::Casters(cascades[i].sliceToClip, direction, bounds);
    drawList.cullCascades(cascadeView, casters);
    for (GLenum plane = GL_CLIP_DISTANCE0; plane <= GL_CLIP_DISTANCE3; ++plane)
        glEnable(plane);
    castShadows(cascadeView);
    for (GLenum plane = GL_CLIP_DISTANCE0; plane <= GL_CLIP_DISTANCE3; ++plane)
        glDisable(plane);
}

// Depths alone, with no material, each group with the shadow program made for its
// vertex features and the light's matrix of the moment.
void SceneRenderer::castShadows(DrawView& view)
{
    view.bind();
    drawList.bindInstances();
    currentVariant = nullptr;
    for (const auto* batches : {&view.opaque, &view.masked, &view.transmissive, &view.blended})
        for (const DrawView::Batch& batch : *batches) {
            useShadowProgram(*drawList.group(batch.group).shadow);
            drawInstances(batch);
        }
    glFrontFace(GL_CCW);
    currentVariant = nullptr;
}

const DrawView& SceneRenderer::shadowDraws() const
{
    return drawList.cascadedShadows ? cascadeView : shadowView;
}

void SceneRenderer::useShadowProgram(const ShaderVariants::Variant& variant)
{
    if (&variant == currentVariant)
        return;
    useProgramOf(variant, shadowProgram);
    ShaderLibrary::activeShader()->setMat4("u_LightViewProjectionMatrix", ShadowMapping::getLightViewProjection());
    ShadowMapping::sendCascades();
    currentVariant = &variant;
}

void SceneRenderer::renderObjects(Scene& scene, float deltaTime)
{
    EnvironmentLight& environment = environmentOf(scene);
    PostProcessing::getSceneFrameBuffer()->bind();
    environment.bind();
    culling = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    ShaderLibrary::use(litProgram);
    sendFrameUniforms(scene);
    // The camera first: every object drawn after it uses this frame's view.
    takeFrameView(scene, deltaTime);
    drawList.update(scene);
    cullForCamera(scene);
    cameraView.bind();
    drawList.bindInstances();
    drawDepths(scene);
    // Opaque and cut-out surfaces write alpha 1: blending them would only read what
    // lies beneath to weigh it by zero.
    glDisable(GL_BLEND);
    drawShaded(scene);
    drawMasked(scene);
    drawBackground(scene);
    drawTransmissive(scene);
    glEnable(GL_BLEND);
    drawBlended(scene);
    glFrontFace(GL_CCW);
    // Materials bind sampler objects beside their maps; the passes that follow read
    // their textures with the textures' own parameters.
    TextureSampler::unbind(0, TransmissionBackground::unit + 1);
    for (const auto& [name, object] : scene.objects)
        if (object != scene.camera)
            object->advancePath(deltaTime);
}

EnvironmentLight& SceneRenderer::environmentOf(const Scene& scene)
{
    EnvironmentLight* light = nullptr;
    if (scene.environment) {
        light = &scene.environment->getLight();
    } else if (scene.sky) {
        light = &scene.sky->environment();
    } else {
        if (!studio)
            studio = std::make_unique<EnvironmentLight>();
        light = studio.get();
    }
    // Sent again only when it changes, or when another light takes over.
    const glm::vec2 orientation(scene.environmentRotation, scene.environmentIntensity);
    if (light != litBy || orientation != orientationSent) {
        light->setOrientation(orientation.x, orientation.y);
        orientationSent = orientation;
    }
    litBy = light;
    return *light;
}

bool SceneRenderer::environmentReady() const
{
    return litBy && litBy->isReady();
}

// Still meshes wholly out of the camera's sight are left out of both the depth and the
// shaded pass: on a renderer without a GPU each of their vertices is shaded and clipped
// on the application's thread, twice, for no pixel. Their programs are built all the
// same, so that turning towards them later costs no compile in the middle of the flight.
// The camera has just stored this frame's matrices; without one nothing is left out.
void SceneRenderer::cullForCamera(const Scene& scene)
{
    if (!scene.camera || !scene.camera->getCamera()) {
        drawList.collectAll(cameraView, glm::vec3(0.0f));
        return;
    }
    const auto& shared = *RenderHub::sharedUniformData;
    drawList.cull(cameraView, shared.projection * shared.view, scene.camera->getTransform()->position);
}

// Less-than: where two surfaces tie in depth, the first drawn keeps it. Only positions
// count here, so neither materials nor lights are sent.
void SceneRenderer::drawDepths(const Scene& scene)
{
    preparedThisFrame.clear();
    currentVariant = nullptr;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const DrawView::Batch& batch : cameraView.opaque)
        drawBatch(scene, batch, *drawList.group(batch.group).depth, false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    currentVariant = nullptr;
}

// Only the surface whose depth was laid down passes. Where two surfaces tie, both
// pass and the last drawn shows, so the draws are walked backwards for the first to
// show, as it did when each pixel was drawn over.
void SceneRenderer::drawShaded(const Scene& scene)
{
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    for (auto batch = cameraView.opaque.rbegin(); batch != cameraView.opaque.rend(); ++batch)
        drawBatch(scene, *batch, *drawList.group(batch->group).lit, true);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Cut-out surfaces decide their coverage while shading, so they lay down their own
// depths after the opaque meshes rather than in the pre-pass.
void SceneRenderer::drawMasked(const Scene& scene)
{
    for (const DrawView::Batch& batch : cameraView.masked)
        drawBatch(scene, batch, *drawList.group(batch.group).lit, true);
}

// What lies behind is copied once, after the opaque and cut-out surfaces and the sky
// (which its own pass then draws again around these), so that transmissive surfaces
// see neither themselves nor each other; blended ones that transmit read the same copy
// later. The opaque and cut-out ones write their depths like cut-out ones.
void SceneRenderer::drawTransmissive(const Scene& scene)
{
    const auto transmits = [this](const DrawView::Batch& batch) { return drawList.group(batch.group).transmits; };
    if (cameraView.transmissive.empty() &&
        std::none_of(cameraView.blended.begin(), cameraView.blended.end(), transmits))
        return;
    if (scene.sky) {
        scene.sky->draw();
        glDisable(GL_BLEND);
        currentVariant = nullptr;
    }
    background.capture();
    for (const DrawView::Batch& batch : cameraView.transmissive)
        drawBatch(scene, batch, *drawList.group(batch.group).lit, true);
}

// Over the opaque and cut-out surfaces, each blended over what was drawn before it.
void SceneRenderer::drawBlended(const Scene& scene)
{
    if (cameraView.blended.empty())
        return;
    glDepthMask(GL_FALSE);
    for (const DrawView::Batch& batch : cameraView.blended)
        drawBatch(scene, batch, *drawList.group(batch.group).lit, true);
    glDepthMask(GL_TRUE);
}

// Programs keep their uniforms: a material is sent again only when it changes from one
// batch to the next, or the program does.
void SceneRenderer::drawBatch(const Scene& scene, const DrawView::Batch& batch,
                              const ShaderVariants::Variant& variant, bool shaded)
{
    if (&variant != currentVariant) {
        if (shaded)
            useVariant(scene, variant);
        else
            useDepthVariant(scene, variant);
        currentVariant = &variant;
        materialSent = nullptr;
    }
    const Mesh& mesh = *drawList.group(batch.group).mesh;
    const Material* material = mesh.getMaterial().get();
    if (shaded && material && material != materialSent) {
        material->applyToShader();
        materialSent = material;
    }
    drawSides(mesh, culling, [this, &batch] { drawInstances(batch); });
}

void SceneRenderer::drawInstances(const DrawView::Batch& batch)
{
    const DrawList::Group& group = drawList.group(batch.group);
    glFrontFace(group.mirrored ? GL_CW : GL_CCW);
    if (group.vertexFeatures & (ShaderVariants::skinning | ShaderVariants::morphing))
        group.object->applyDeformation(group.entry);
    ShaderLibrary::activeShader()->setInt("u_FirstInstance", static_cast<int>(batch.first));
    RenderHub::drawElementsInstanced(*group.mesh->getBuffer(), static_cast<GLsizei>(batch.count));
}

void SceneRenderer::useDepthVariant(const Scene& scene, const ShaderVariants::Variant& variant)
{
    useProgramOf(variant);
    if (scene.camera && scene.camera->getCamera())
        scene.camera->getCamera()->applyToShader();
}

void SceneRenderer::useVariant(const Scene& scene, const ShaderVariants::Variant& variant)
{
    useProgramOf(variant);
    if (std::find(preparedThisFrame.begin(), preparedThisFrame.end(), &variant) != preparedThisFrame.end())
        return;
    preparedThisFrame.push_back(&variant);
    sendFrameUniforms(scene);
    if (scene.camera && scene.camera->getCamera())
        scene.camera->getCamera()->applyToShader();
}

void SceneRenderer::sendFrameUniforms(const Scene& scene)
{
    ShadowMapping::bindShadowMap();
    ShaderLibrary::activeShader()->setVec3("controls.bloomThreshold", PostProcessing::bloomThreshold);
    sendLights(scene);
}

void SceneRenderer::takeFrameView(Scene& scene, float deltaTime)
{
    const bool viewed = cameraViewed;
    cameraViewed = false;
    if (!scene.camera)
        return;
    if (!viewed)
        viewThroughCamera(scene, deltaTime);
    else if (const auto camera = scene.camera->getCamera())
        camera->applyToShader();
    scene.camera->advancePath(deltaTime);
}

// The camera takes the window's shape every frame, so that a resized window shows the
// scene neither stretched nor cut.
void SceneRenderer::viewThroughCamera(Scene& scene, float deltaTime)
{
    if (!scene.camera)
        return;
    scene.camera->draw();
    if (const auto camera = scene.camera->getCamera()) {
        const Window& window = App::get().getWindow();
        camera->setAspectRatio(static_cast<float>(window.getWidth()) / static_cast<float>(window.getHeight()));
        camera->update(deltaTime);
    }
}

void SceneRenderer::sendLights(const Scene& scene)
{
    const std::shared_ptr<Shader> shader = ShaderLibrary::activeShader();
    const auto sun = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    shader->setVec3("dirL.color", sunColor(scene));
    shader->setBool("dirL.isEnvironmentSun", isEnvironmentSun(scene));
    shader->setVec3("dirL.direction", sunDirection(scene));
    shader->setVec3("dirL.position", sunPosition(scene));

    shader->setInt("NR_POINT_LIGHTS", static_cast<int>(scene.pointLights.size()));
    for (std::size_t i = 0; i < scene.pointLights.size(); ++i) {
        const PointLightNames& names = pointLightNames(i);
        const std::shared_ptr<PointLight> light = scene.pointLights[i]->getPointLight();
        shader->setVec3(names.color, light->color);
        shader->setVec3(names.position, scene.pointLights[i]->getTransform()->position);
        shader->setVec3(names.attenuation, light->attenuation);
        shader->setFloat(names.inverseRange, inverseRange(light->range));
    }

    shader->setInt("NR_SPOT_LIGHTS", static_cast<int>(scene.spotLights.size()));
    for (std::size_t i = 0; i < scene.spotLights.size(); ++i) {
        const SpotLightNames& names = spotLightNames(i);
        const std::shared_ptr<SpotLight> light = scene.spotLights[i]->getSpotLight();
        shader->setVec3(names.color, light->color);
        shader->setVec3(names.position, scene.spotLights[i]->getTransform()->position);
        shader->setVec3(names.attenuation, light->attenuation);
        shader->setFloat(names.inverseRange, inverseRange(light->range));
        shader->setVec3(names.direction, light->direction);
        shader->setFloat(names.innerAngle, light->innerAngle);
        shader->setFloat(names.outerAngle, light->outerAngle);
    }

    if (scene.sky)
        scene.sky->bindForReflection();
}

void SceneRenderer::computeParticles(Scene& scene, float deltaTime)
{
    if (scene.snow)
        scene.snow->compute(deltaTime);
}

void SceneRenderer::drawParticles(Scene& scene, float)
{
    if (scene.snow)
        scene.snow->draw();
    PostProcessing::getSceneFrameBuffer()->unbind();
}

void SceneRenderer::occludeAmbient(Scene&, float)
{
    if (!ambientOcclusion)
        return;
    if (!occlusion)
        occlusion = std::make_unique<AmbientOcclusion>();
    const Window& window = App::get().getWindow();
    occlusion->apply(*PostProcessing::getSceneFrameBuffer(), window.getWidth(), window.getHeight(),
                     RenderHub::sharedUniformData->projection, occlusionRadius);
}

void SceneRenderer::drawSky(Scene& scene, float)
{
    if (scene.sky)
        scene.sky->draw();
}

// Behind what is drawn by now, before the surfaces that let it show through them: they
// write no depth (blended) or read a copy of it (transmissive). Leaves blending off.
void SceneRenderer::drawBackground(const Scene& scene)
{
    if (scene.sky)
        return;
    sceneBackground.draw(scene.background, *litBy, scene.environment.get());
    glDisable(GL_BLEND);
    currentVariant = nullptr;
}

void SceneRenderer::blurBrightParts(Scene&, float)
{
    if (PostProcessing::bloom)
        PostProcessing::applyBloomBlur();
}

void SceneRenderer::composite(Scene& scene, float)
{
    PostProcessing::keepAlpha = !scene.sky && scene.background.kind == Background::Kind::transparent;
    PostProcessing::render(PostProcessing::getSceneFrameBuffer(), 0);
}

} // namespace ZarvoLight
