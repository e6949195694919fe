#pragma once

#include "effects/ShadowCascades.h"
#include "effects/ShadowVolume.h"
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
    // from `lightPosition` at the world origin through the fixed box. Culls front faces
    // and sets the viewport to the depth texture while it runs; afterwards the default
    // frame buffer is bound, the viewport is the window's and back faces are culled again.
    static void renderDepthMap(float deltaTime, glm::vec3 lightPosition,
                               const SceneRegistry& objects);
    // The same pass for any volume, in two halves: between them, whatever is drawn with
    // the active program writes the depth map. `begin` binds the depth buffer (cleared)
    // with "ShadowMappingShader" active and its matrix set, culls front faces and sets
    // the depth texture's viewport; `end` restores what `renderDepthMap` restores.
    static void beginDepthPass(const ShadowVolume& volume);
    static void endDepthPass();
    // Makes bindShadowMap send the cascades (for programs built with SHADOW_CASCADES),
    // for a camera at `eye` looking along `forward`; `useSingleMap` goes back to one map.
    static void useCascades(const std::array<ShadowCascades::Cascade, ShadowCascades::count>& cascades,
                            glm::vec3 eye, glm::vec3 forward);
    static void useSingleMap();
    // The cascades' matrices alone ("u_CascadeClip"), with which the shadow pass draws
    // each cascade into its tile of the map (cascade i at column i % 2, row i / 2);
    // nothing without cascades.
    static void sendCascades();
    static bool isCascaded() { return cascaded; }

    // Shows the depth texture over the current viewport ("ShadowMappingQuadShader",
    // texture unit 6).
    static void renderDebugQuad();

    // Hands the active program "u_LightViewProjectionMatrix" and the depth texture as
    // "u_DepthMap" on texture unit 7, and with cascades their matrices, depths and the
    // camera's axis ("u_CascadeClip", "u_CascadeFar", "u_CascadeBlendFrom",
    // "u_CascadeEye", "u_CascadeForward"; see Shadow.glsl).
    static void bindShadowMap();

    // The fixed box: 80 x 80 world units across, depths 0.1 to 50 from the light.
    static constexpr ShadowBox fixedBox{40.0f, 0.1f, 50.0f};
    // The light's orthographic projection through the fixed box.
    static glm::mat4 lightProjection();
    // From the light's position to the world origin; defined for every position.
    static glm::mat4 lightView(glm::vec3 lightPosition);
    static const glm::mat4& getLightViewProjection() { return lightViewProjection; }
    static std::shared_ptr<DepthBuffer> getDepthBuffer() { return depthBuffer; }

private:
    static float nearPlane;
    static float farPlane;
    static glm::mat4 lightViewProjection;
    static std::shared_ptr<DepthBuffer> depthBuffer;
    static std::shared_ptr<ScreenQuadBuffer> screenQuad;
    struct CascadeUniforms {
        glm::mat4 clip[ShadowCascades::count];
        float far[ShadowCascades::count];
        float blendFrom[ShadowCascades::count];
        glm::vec3 eye;
        glm::vec3 forward;
    };
    static bool cascaded;
    static CascadeUniforms cascadeUniforms;
};

} // namespace ZarvoLight
