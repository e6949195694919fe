#include "effects/ShadowMapping.h"

#include "core/App.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace ZarvoLight {

float ShadowMapping::nearPlane = ShadowMapping::projectionNear;
float ShadowMapping::farPlane = ShadowMapping::projectionFar;
glm::mat4 ShadowMapping::lightViewProjection{1.0f};
std::shared_ptr<DepthBuffer> ShadowMapping::depthBuffer;
std::shared_ptr<ScreenQuadBuffer> ShadowMapping::screenQuad;

void ShadowMapping::init()
{
    screenQuad = std::make_shared<ScreenQuadBuffer>();
    depthBuffer = std::make_shared<DepthBuffer>();
}

glm::mat4 ShadowMapping::lightProjection()
{
    return glm::ortho(-projectionHalfSize, projectionHalfSize, -projectionHalfSize,
                      projectionHalfSize, projectionNear, projectionFar);
}

// The up hint is the world's up, unless the light stands (almost) straight above or
// below the origin, where that would leave the view without a side; there the map's up
// is -Z. A light at the origin itself looks straight down.
glm::mat4 ShadowMapping::lightView(glm::vec3 lightPosition)
{
    const glm::vec3 origin(0.0f);
    if (glm::length(lightPosition) < minimumLightDistance)
        lightPosition = glm::vec3(0.0f, minimumLightDistance, 0.0f);
    const glm::vec3 direction = glm::normalize(lightPosition);
    const bool vertical = std::abs(direction.y) > verticalCosine;
    const glm::vec3 up = vertical ? glm::vec3(0.0f, 0.0f, -1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::lookAt(lightPosition, origin, up);
}

void ShadowMapping::renderDepthMap(float deltaTime, glm::vec3 lightPosition,
                                   const SceneRegistry& objects)
{
    // Closed bodies write their far sides, which keeps shadow acne off lit surfaces.
    glCullFace(GL_FRONT);
    nearPlane = projectionNear;
    farPlane = projectionFar;
    lightViewProjection = lightProjection() * lightView(lightPosition);

    const auto depthTexture = depthBuffer->getDepthTexture();
    RenderHub::setViewport(0, 0, depthTexture->getWidth(), depthTexture->getHeight());
    depthBuffer->bind();
    ShaderLibrary::use("ShadowMappingShader");
    ShaderLibrary::activeShader()->setMat4("u_LightViewProjectionMatrix", lightViewProjection);
    for (const auto& entry : objects)
        entry.second->update(deltaTime);
    depthBuffer->unbind();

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
    shader->setInt("u_DepthMap", 6);
    depthBuffer->getDepthTexture()->bind(6);
    RenderHub::drawArrays(screenQuad);
}

void ShadowMapping::bindShadowMap()
{
    const auto shader = ShaderLibrary::activeShader();
    shader->setMat4("u_LightViewProjectionMatrix", lightViewProjection);
    shader->setInt("u_DepthMap", 7);
    depthBuffer->getDepthTexture()->bind(7);
}

} // namespace ZarvoLight
