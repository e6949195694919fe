/*
 * Computes an occlusion factor into a private target and then multiplies the scene by it, with one
 * shared quad for both draws. The constructor sees that both programs are in the shader library;
 * apply sizes the target, fills it from the scene's depth, then rebinds the scene and blends over
 * it. Each call needs the GL context current.
 */
#include "effects/AmbientOcclusion.h"

#include "core/EngineAssets.h"
#include "renderer/RenderHub.h"
#include "renderer/Shader.h"
#include "renderer/ShaderLibrary.h"

#include <GL/glew.h>

namespace ZarvoLight {

namespace {

constexpr const char* occlusionProgram = "AmbientOcclusionShader";
constexpr const char* blurProgram = "AmbientOcclusionBlurShader";

// Built the first time over the composite's full-screen vertex stage, and kept in the
// shader library, which reloads them with the rest.
void loadProgram(const char* name, const char* fragmentFile)
{
    if (!ShaderLibrary::get(name))
        ShaderLibrary::load(name, EngineAssets::file("shaders/PostProcess.vert"),
                            EngineAssets::file(std::string("shaders/") + fragmentFile));
}

} // namespace

AmbientOcclusion::AmbientOcclusion() : quad(std::make_shared<ScreenQuadBuffer>())
{
    loadProgram(occlusionProgram, "AmbientOcclusion.frag");
    loadProgram(blurProgram, "AmbientOcclusionBlur.frag");
}

void AmbientOcclusion::resize(int width, int height)
{
    // The null test covers the first call; later the target is rebuilt only when a dimension
    // changes.
    if (occlusion && width == targetWidth && height == targetHeight)
        return;
    occlusion = std::make_unique<FrameBuffer>(false, 1, width, height);
    targetWidth = width;
    targetHeight = height;
}

void AmbientOcclusion::apply(const FrameBuffer& scene, int width, int height, const glm::mat4& projection,
                             float radius)
{
    resize(width, height);
    glDisable(GL_DEPTH_TEST);
    // The target is not cleared here, so the first pass must overwrite last frame's values, not
    // blend with them.
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, occlusion->getId());
    ShaderLibrary::use(occlusionProgram);
    const auto shader = ShaderLibrary::activeShader();
    shader->setMat4("u_Projection", projection);
    shader->setMat4("u_InverseProjection", glm::inverse(projection));
    shader->setFloat("u_Radius", radius);
    scene.getDepthTexture().bind(depthUnit);
    RenderHub::drawArrays(quad);

    glBindFramebuffer(GL_FRAMEBUFFER, scene.getId());
    ShaderLibrary::use(blurProgram);
    occlusion->getColorTexture(0)->bind(occlusionUnit);
    glEnable(GL_BLEND);
    // Gives source times destination: a factor of 0.5 over a scene value of 0.8 leaves 0.4, and a
    // factor of 1 changes nothing.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    RenderHub::drawArrays(quad);
    // Otherwise later blended draws would multiply too.
    RenderHub::useOverBlending();
    glEnable(GL_DEPTH_TEST);
}

} // namespace ZarvoLight
