/*
 * Renders the scene's depth as seen from the light and hands the result to the programs that shade
 * with it. A depth pass stores its volume's matrix and planes in static members, which
 * bindShadowMap and renderDebugQuad read later, so both describe the pass begun last. Cascades
 * take a separate path: useCascades copies them into uniform arrays and raises a flag, and
 * bindShadowMap sends them for as long as the flag stands. The depth buffer and the quad come from
 * init, which has to run before a pass, a bind or the debug view.
 */
#include "effects/ShadowMapping.h"

#include "core/App.h"
#include <iterator>
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"

namespace ZarvoLight {

// Both planes hold the fixed box's depths until the first beginDepthPass replaces them.
float ShadowMapping::nearPlane = ShadowMapping::fixedBox.nearPlane;
float ShadowMapping::farPlane = ShadowMapping::fixedBox.farPlane;
glm::mat4 ShadowMapping::lightViewProjection{1.0f};
std::shared_ptr<DepthBuffer> ShadowMapping::depthBuffer;
std::shared_ptr<ScreenQuadBuffer> ShadowMapping::screenQuad;
bool ShadowMapping::cascaded = false;
ShadowMapping::CascadeUniforms ShadowMapping::cascadeUniforms{};

namespace {

// One name per array element, because sendCascades uploads the matrices one at a time; with three
// cascades the fourth name goes unused.
constexpr const char* cascadeClipNames[] = {"u_CascadeClip[0]", "u_CascadeClip[1]", "u_CascadeClip[2]",
                                            "u_CascadeClip[3]"};
static_assert(std::size(cascadeClipNames) >= ShadowCascades::count, "a name for each cascade");

} // namespace

void ShadowMapping::init()
{
    screenQuad = std::make_shared<ScreenQuadBuffer>();
    depthBuffer = std::make_shared<DepthBuffer>();
}

glm::mat4 ShadowMapping::lightProjection()
{
    // The projection depends on the box alone, so any light position gives the same matrix here.
    return ShadowVolume::aimedAtOrigin(glm::vec3(0.0f, 1.0f, 0.0f), fixedBox).projection;
}

glm::mat4 ShadowMapping::lightView(glm::vec3 lightPosition)
{
    return ShadowVolume::aimedAtOrigin(lightPosition, fixedBox).view;
}

void ShadowMapping::renderDepthMap(float deltaTime, glm::vec3 lightPosition,
                                   const SceneRegistry& objects)
{
    beginDepthPass(ShadowVolume::aimedAtOrigin(lightPosition, fixedBox));
    for (const auto& entry : objects)
        entry.second->update(deltaTime);
    endDepthPass();
}

void ShadowMapping::beginDepthPass(const ShadowVolume& volume)
{
    // Closed bodies write their far sides, which keeps shadow acne off lit surfaces.
    glCullFace(GL_FRONT);
    nearPlane = volume.nearPlane;
    farPlane = volume.farPlane;
    lightViewProjection = volume.viewProjection();

    const auto depthTexture = depthBuffer->getDepthTexture();
    RenderHub::setViewport(0, 0, depthTexture->getWidth(), depthTexture->getHeight());
    depthBuffer->bind();
    ShaderLibrary::use("ShadowMappingShader");
    ShaderLibrary::activeShader()->setMat4("u_LightViewProjectionMatrix", lightViewProjection);
}

void ShadowMapping::endDepthPass()
{
    depthBuffer->unbind();
    // The size is asked for at the end of each pass, so a window resized in the meantime gets its
    // new viewport.
    Window& window = App::get().getWindow();
    RenderHub::setViewport(0, 0, window.getWidth(), window.getHeight());
    glCullFace(GL_BACK);
}

void ShadowMapping::renderDebugQuad()
{
    ShaderLibrary::use("ShadowMappingQuadShader");
    const auto shader = ShaderLibrary::activeShader();
    shader->setFloat("u_NearPlane", nearPlane);
    shader->setFloat("u_FarPlane", farPlane);
    // Unit 6 rather than the 7 of bindShadowMap, so showing the map leaves that binding alone.
    shader->setInt("u_DepthMap", 6);
    depthBuffer->getDepthTexture()->bind(6);
    RenderHub::drawArrays(screenQuad);
}

void ShadowMapping::useCascades(const std::array<ShadowCascades::Cascade, ShadowCascades::count>& cascades,
                                glm::vec3 eye, glm::vec3 forward)
{
    cascaded = true;
    for (std::size_t i = 0; i < cascades.size(); ++i) {
        const ShadowCascades::Cascade& cascade = cascades[i];
        cascadeUniforms.clip[i] = cascade.volume.viewProjection();
        // For a last slice from depth 50 to 100, the fade below starts at 100 - 0.1 x 50 = 95.
        cascadeUniforms.far[i] = cascade.farDepth;
        // Blending starts where the next cascade starts; the last fades out over as much.
        cascadeUniforms.blendFrom[i] =
            i + 1 < cascades.size()
                ? cascades[i + 1].nearDepth
                : cascade.farDepth - ShadowCascades::blendShare * (cascade.farDepth - cascade.nearDepth);
    }
    cascadeUniforms.eye = eye;
    cascadeUniforms.forward = forward;
}

void ShadowMapping::useSingleMap()
{
    // The stored cascade values stay as they are; they are just no longer sent.
    cascaded = false;
}

void ShadowMapping::sendCascades()
{
    if (!cascaded)
        return;
    const auto shader = ShaderLibrary::activeShader();
    for (int i = 0; i < ShadowCascades::count; ++i)
        shader->setMat4(cascadeClipNames[i], cascadeUniforms.clip[i]);
}

void ShadowMapping::bindShadowMap()
{
    // Uniform values belong to a program, so each program that reads the map needs this call while
    // it is the active one.
    const auto shader = ShaderLibrary::activeShader();
    shader->setMat4("u_LightViewProjectionMatrix", lightViewProjection);
    shader->setInt("u_DepthMap", 7);
    depthBuffer->getDepthTexture()->bind(7);
    if (!cascaded)
        return;
    sendCascades();
    shader->setFloats("u_CascadeFar", cascadeUniforms.far, ShadowCascades::count);
    shader->setFloats("u_CascadeBlendFrom", cascadeUniforms.blendFrom, ShadowCascades::count);
    shader->setVec3("u_CascadeEye", cascadeUniforms.eye);
    shader->setVec3("u_CascadeForward", cascadeUniforms.forward);
}

} // namespace ZarvoLight
