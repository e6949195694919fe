#pragma once

#include "renderer/DepthBuffer.h"
#include "renderer/ScreenQuadBuffer.h"
#include "scene/SceneObject.h"

#include <glm/glm.hpp>

#include <memory>

namespace ZarvoLight {

// The sun's shadow map: once per frame the scene's depth as seen from the light goes
// into a 1024 x 1024 depth texture, which the scene program then reads together with
// the light's view-projection matrix. Process-wide state; `init` runs once at start-up,
// after the shader library.
class ShadowMapping {
public:
    // Creates the debug view's screen quad and the depth buffer.
    static void init();

    // The depth pass: updates every object with "ShadowMappingShader" active, looking
    // from `lightPosition` at the world origin. Culls front faces and sets the viewport
    // to the depth texture while it runs; afterwards the default frame buffer is bound,
    // the viewport is the window's and back faces are culled again.
    static void renderDepthMap(float deltaTime, glm::vec3 lightPosition,
                               const SceneRegistry& objects);

    // Shows the depth texture over the current viewport ("ShadowMappingQuadShader",
    // texture unit 6).
    static void renderDebugQuad();

    // Hands the active program "u_LightViewProjectionMatrix" and the depth texture as
    // "u_DepthMap" on texture unit 7.
    static void bindShadowMap();

    // The light's orthographic projection: 80 x 80 world units across, depths 0.1 to
    // 50 from the light.
    static glm::mat4 lightProjection();
    // From the light's position to the world origin; defined for every position.
    static glm::mat4 lightView(glm::vec3 lightPosition);
    static const glm::mat4& getLightViewProjection() { return lightViewProjection; }
    static std::shared_ptr<DepthBuffer> getDepthBuffer() { return depthBuffer; }

private:
    static constexpr float projectionHalfSize = 40.0f;
    static constexpr float projectionNear = 0.1f;
    static constexpr float projectionFar = 50.0f;
    // World units: a light nearer the origin than this is taken this far above it.
    static constexpr float minimumLightDistance = 1e-3f;
    // Above this cosine between the light's direction and the vertical, the view takes -Z as up.
    static constexpr float verticalCosine = 0.9999f;

    static float nearPlane;
    static float farPlane;
    static glm::mat4 lightViewProjection;
    static std::shared_ptr<DepthBuffer> depthBuffer;
    static std::shared_ptr<ScreenQuadBuffer> screenQuad;
};

} // namespace ZarvoLight
