#include "frame/SceneRenderer.h"

#include "core/App.h"
#include "core/Log.h"
#include "effects/EnvironmentMap.h"
#include "effects/ParticleSystem.h"
#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "effects/Skybox.h"
#include "renderer/Camera.h"
#include "renderer/MeshBuffer.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/Transform.h"

#include <GL/glew.h>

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
    std::string color, position, attenuation;
};

struct SpotLightNames {
    std::string color, position, attenuation, direction, innerAngle, outerAngle;
};

// The names of light i's fields, built the first time a frame has that many lights and
// kept, so that sending the lights allocates nothing from then on.
const PointLightNames& pointLightNames(std::size_t index)
{
    static std::vector<PointLightNames> names;
    for (std::size_t i = names.size(); i <= index; ++i)
        names.push_back({lightField("pointL", i, "color"), lightField("pointL", i, "position"),
                         lightField("pointL", i, "attenuation")});
    return names[index];
}

const SpotLightNames& spotLightNames(std::size_t index)
{
    static std::vector<SpotLightNames> names;
    for (std::size_t i = names.size(); i <= index; ++i)
        names.push_back({lightField("spotL", i, "color"), lightField("spotL", i, "position"),
                         lightField("spotL", i, "attenuation"), lightField("spotL", i, "direction"),
                         lightField("spotL", i, "innerAngle"), lightField("spotL", i, "outerAngle")});
    return names[index];
}

// Whether the box, carried into clip space by `toClip`, lies wholly beyond one plane of
// the view volume: then no triangle inside it can show a pixel. A skinned or morphing
// mesh leaves its box, so only still ones are asked.
bool outsideView(const BoundingBox& box, const glm::mat4& toClip)
{
    if (box.isEmpty())
        return false;
    // Corners this far past a plane (relative to their size in clip space) count as
    // beyond it, whatever rounding the GPU applies to the vertices inside the box.
    constexpr float margin = 1e-4f;
    unsigned beyondAll = 0x3f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 clip = toClip * glm::vec4(box.corner(corner), 1.0f);
        unsigned beyond = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const float slack = margin * (std::abs(clip[axis]) + std::abs(clip.w));
            beyond |= (clip[axis] - clip.w > slack ? 1u : 0u) << (2 * axis);
            beyond |= (-clip[axis] - clip.w > slack ? 1u : 0u) << (2 * axis + 1);
        }
        beyondAll &= beyond;
        if (!beyondAll)
            return false;
    }
    return true;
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

SceneRenderer::SceneRenderer() : litVariants(litProgram), shadowVariants(shadowProgram)
{
}

const std::array<SceneRenderer::Pass, 7>& SceneRenderer::passes()
{
    static const std::array<Pass, 7> frame{{
        {"shadow", &SceneRenderer::renderShadows},
        {"scene", &SceneRenderer::renderObjects},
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

glm::vec3 SceneRenderer::sunPosition(const Scene& scene)
{
    const auto light = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    if (light && light->ownDirection) {
        const float standOff = light->shadowBox ? 0.5f * (light->shadowBox->nearPlane + light->shadowBox->farPlane) : 1.0f;
        return -sunDirection(scene) * standOff;
    }
    const glm::vec3 position = scene.sun ? scene.sun->getTransform()->position : glm::vec3(0.0f);
    // A sun at the origin shines straight down, as its shadow then looks.
    return glm::length(position) < minimumSunDistance ? glm::vec3(0.0f, minimumSunDistance, 0.0f) : position;
}

glm::vec3 SceneRenderer::sunDirection(const Scene& scene)
{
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

// Without a sun, or with one that casts none, the map is only cleared: nothing is in
// shadow. The followers advance all the same.
void SceneRenderer::renderShadows(Scene& scene, float deltaTime)
{
    const auto light = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    const bool casting = light && light->castsShadows;
    // The light shines the way its shadow looks, so the two always agree.
    if (light) {
        warnOfSunWithoutDirection(scene);
        if (!light->ownDirection)
            light->direction = sunDirection(scene);
    }
    ShadowMapping::beginDepthPass(shadowVolume(scene));
    currentVariant = nullptr;
    for (const auto& [name, object] : scene.objects) {
        if (casting)
            castShadow(*object);
        object->advancePath(deltaTime);
    }
    currentVariant = nullptr;
    ShadowMapping::endDepthPass();
}

// An object whose meshes all stand still draws itself, as every object once did; one
// with a deforming mesh is drawn entry by entry, each with the program for its vertex
// features and with depths alone (no material).
void SceneRenderer::castShadow(SceneObject& object)
{
    bool deforming = false;
    for (std::size_t i = 0; i < object.getMeshCount() && !deforming; ++i)
        deforming = vertexFeaturesOf(object, i) != 0;
    if (!deforming) {
        useShadowProgram(0);
        object.draw();
        return;
    }
    for (std::size_t i = 0; i < object.getMeshCount(); ++i) {
        const std::uint8_t vertexFeatures = vertexFeaturesOf(object, i);
        useShadowProgram(vertexFeatures);
        object.applyPlacement(i);
        if (vertexFeatures)
            object.applyDeformation(i);
        RenderHub::drawElements(object.getMesh(i)->getBuffer());
    }
    glFrontFace(GL_CCW);
}

void SceneRenderer::useShadowProgram(std::uint8_t vertexFeatures)
{
    const ShaderVariants::Variant& variant = shadowVariants.withVertexFeatures(vertexFeatures);
    if (&variant == currentVariant)
        return;
    useProgramOf(variant, shadowProgram);
    ShaderLibrary::activeShader()->setMat4("u_LightViewProjectionMatrix", ShadowMapping::getLightViewProjection());
    currentVariant = &variant;
}

// An entry is skinned once it has skin matrices (its mesh has bones and was placed).
std::uint8_t SceneRenderer::vertexFeaturesOf(const SceneObject& object, std::size_t entry)
{
    return ShaderVariants::vertexFeaturesOf(!object.getSkin(entry).empty(),
                                            object.getMesh(entry)->getBuffer()->getMorphTargetCount());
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
    viewThroughCamera(scene, deltaTime);
    collectDraws(scene);
    drawDepths(scene);
    // Opaque and cut-out surfaces write alpha 1: blending them would only read what
    // lies beneath to weigh it by zero.
    glDisable(GL_BLEND);
    drawShaded(scene);
    drawMasked(scene);
    glEnable(GL_BLEND);
    drawBlended(scene);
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

void SceneRenderer::collectDraws(const Scene& scene)
{
    const std::uint8_t pointLights = ShaderVariants::lightCount(scene.pointLights.size());
    const std::uint8_t spotLights = ShaderVariants::lightCount(scene.spotLights.size());
    draws.clear();
    maskedDraws.clear();
    blendedDraws.clear();
    // Still meshes wholly out of the camera's sight are left out of both the depth and
    // the shaded pass: on a renderer without a GPU each of their vertices is shaded and
    // clipped on the application's thread, twice, for no pixel. The camera has just
    // stored this frame's matrices; without one nothing is left out.
    const bool leavesOutOfSight = scene.camera && scene.camera->getCamera();
    const auto& shared = *RenderHub::sharedUniformData;
    const glm::mat4 viewProjection = shared.projection * shared.view;
    for (const auto& [name, object] : scene.objects) {
        if (object == scene.camera)
            continue;
        const glm::mat4 model = object->getTransform()->computeModelMatrix();
        for (std::size_t i = 0; i < object->getMeshCount(); ++i) {
            const Mesh& mesh = *object->getMesh(i);
            const Material* material = mesh.getMaterial().get();
            const auto shininess = static_cast<std::uint16_t>(material ? ShaderVariants::shininessOf(material->alpha) : 0);
            const std::uint8_t vertexFeatures = vertexFeaturesOf(*object, i);
            const ShaderVariants::Key key{material ? material->features() : 0u, pointLights, spotLights, shininess,
                                          !scene.sky, vertexFeatures};
            const Draw draw{object.get(), i, &mesh, &litVariants.get(key), &litVariants.depthOnly(vertexFeatures),
                            vertexFeatures, 0.0f};
            // Its programs are built all the same, so that turning towards it later
            // costs no compile in the middle of the flight.
            if (leavesOutOfSight && !vertexFeatures &&
                outsideView(mesh.getBounds(), viewProjection * model * object->getPlacement(i)))
                continue;
            const AlphaMode mode = material ? material->alphaMode : AlphaMode::opaque;
            (mode == AlphaMode::blend ? blendedDraws : mode == AlphaMode::mask ? maskedDraws : draws).push_back(draw);
        }
    }
    sortBlended(scene);
}

// Far to near from the camera, by each mesh's centre: what lies behind is drawn first.
void SceneRenderer::sortBlended(const Scene& scene)
{
    if (blendedDraws.empty())
        return;
    const glm::vec3 eye = scene.camera ? scene.camera->getTransform()->position : glm::vec3(0.0f);
    for (Draw& draw : blendedDraws) {
        const glm::mat4 model = draw.object->getTransform()->computeModelMatrix();
        // A deforming mesh is where its pose puts it, which its placement alone does not say.
        const glm::vec3 centre =
            draw.vertexFeatures
                ? model * glm::vec4(draw.object->getModelBounds(draw.entry).center(), 1.0f)
                : model * draw.object->getPlacement(draw.entry) * glm::vec4(draw.mesh->getBounds().center(), 1.0f);
        const glm::vec3 offset = centre - eye;
        draw.distance = glm::dot(offset, offset);
    }
    std::sort(blendedDraws.begin(), blendedDraws.end(),
              [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
}

// Less-than in the scene's order: where two surfaces tie in depth, the first keeps it.
// Only positions count here, so neither materials nor lights are sent.
void SceneRenderer::drawDepths(const Scene& scene)
{
    preparedThisFrame.clear();
    currentVariant = nullptr;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const Draw& draw : draws) {
        if (draw.depthVariant != currentVariant) {
            useProgramOf(*draw.depthVariant);
            if (scene.camera && scene.camera->getCamera())
                scene.camera->getCamera()->applyToShader();
            currentVariant = draw.depthVariant;
            transformSent = nullptr;
        }
        place(draw);
        drawSides(*draw.mesh, culling, [&draw] { RenderHub::drawElements(draw.mesh->getBuffer()); });
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    endPlacements();
    currentVariant = nullptr;
}

// Only the surface whose depth was laid down passes. Where two surfaces tie, both
// pass and the last drawn shows, so the scene's order is walked backwards for the
// first to show, as it did when each pixel was drawn over.
void SceneRenderer::drawShaded(const Scene& scene)
{
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    for (auto draw = draws.rbegin(); draw != draws.rend(); ++draw)
        drawMesh(scene, *draw, *draw->variant);
    endPlacements();
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Cut-out surfaces decide their coverage while shading, so they lay down their own
// depths after the opaque meshes rather than in the pre-pass.
void SceneRenderer::drawMasked(const Scene& scene)
{
    for (const Draw& draw : maskedDraws)
        drawMesh(scene, draw, *draw.variant);
    endPlacements();
}

// Over the opaque and cut-out surfaces, each blended over what was drawn before it.
void SceneRenderer::drawBlended(const Scene& scene)
{
    if (blendedDraws.empty())
        return;
    glDepthMask(GL_FALSE);
    for (const Draw& draw : blendedDraws)
        drawMesh(scene, draw, *draw.variant);
    endPlacements();
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawMesh(const Scene& scene, const Draw& draw, const ShaderVariants::Variant& variant)
{
    if (&variant != currentVariant) {
        useVariant(scene, variant);
        currentVariant = &variant;
        transformSent = nullptr;
    }
    place(draw);
    drawSides(*draw.mesh, culling, [&draw] { draw.mesh->draw(); });
}

// Programs keep their uniforms: a transform is sent again only when the object or the
// placement changes from one mesh to the next, or the program does (which forgets it).
void SceneRenderer::place(const Draw& draw)
{
    if (draw.vertexFeatures)
        draw.object->applyDeformation(draw.entry);
    const glm::mat4& placement = draw.object->getPlacement(draw.entry);
    if (draw.object == transformSent && placement == placementSent)
        return;
    draw.object->applyPlacement(draw.entry);
    transformSent = draw.object;
    placementSent = placement;
}

// A mirrored placement turns the winding: the pass leaves it counter-clockwise again,
// and the next pass sends its first placement whatever was sent before.
void SceneRenderer::endPlacements()
{
    glFrontFace(GL_CCW);
    transformSent = nullptr;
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
    scene.camera->advancePath(deltaTime);
}

void SceneRenderer::sendLights(const Scene& scene)
{
    const std::shared_ptr<Shader> shader = ShaderLibrary::activeShader();
    const auto sun = scene.sun ? scene.sun->getDirectionalLight() : nullptr;
    shader->setVec3("dirL.color", sun ? sun->color : glm::vec3(0.0f));
    shader->setVec3("dirL.direction", sunDirection(scene));
    shader->setVec3("dirL.position", sunPosition(scene));

    shader->setInt("NR_POINT_LIGHTS", static_cast<int>(scene.pointLights.size()));
    for (std::size_t i = 0; i < scene.pointLights.size(); ++i) {
        const PointLightNames& names = pointLightNames(i);
        const std::shared_ptr<PointLight> light = scene.pointLights[i]->getPointLight();
        shader->setVec3(names.color, light->color);
        shader->setVec3(names.position, scene.pointLights[i]->getTransform()->position);
        shader->setVec3(names.attenuation, light->attenuation);
    }

    shader->setInt("NR_SPOT_LIGHTS", static_cast<int>(scene.spotLights.size()));
    for (std::size_t i = 0; i < scene.spotLights.size(); ++i) {
        const SpotLightNames& names = spotLightNames(i);
        const std::shared_ptr<SpotLight> light = scene.spotLights[i]->getSpotLight();
        shader->setVec3(names.color, light->color);
        shader->setVec3(names.position, scene.spotLights[i]->getTransform()->position);
        shader->setVec3(names.attenuation, light->attenuation);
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

void SceneRenderer::drawSky(Scene& scene, float)
{
    if (scene.sky) {
        scene.sky->draw();
        return;
    }
    background.draw(scene.background, environmentOf(scene), scene.environment.get());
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
