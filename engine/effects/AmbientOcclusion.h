#pragma once

#include "renderer/FrameBuffer.h"
#include "renderer/ScreenQuadBuffer.h"

#include <glm/glm.hpp>

#include <memory>

namespace ZarvoLight {

// Screen-space ambient occlusion: darkens the lit scene where its own depth says that
// nearby geometry hides a point's surroundings (creases, corners, contact), for models
// that carry no occlusion map. Two full-screen passes over the scene frame buffer:
// "AmbientOcclusionShader" estimates, from the depth texture alone, the share of a
// hemisphere of `radius` about each point that other surfaces fill (16 samples, their
// turn varying over a 4 x 4 pixel tile), into a target of its own; then
// "AmbientOcclusionBlurShader" averages each 4 x 4 tile (which cancels the turn's
// pattern) and multiplies both colour attachments of the scene frame buffer by the
// result. The background (depth 1) is left as it is.
//
// Made when first used: its programs and its target cost nothing before.
class AmbientOcclusion {
public:
    AmbientOcclusion();
    AmbientOcclusion(const AmbientOcclusion&) = delete;
    AmbientOcclusion& operator=(const AmbientOcclusion&) = delete;

    // Darkens `scene` (drawn, its depth in its depth texture) as seen through
    // `projection`; `radius` in world units, how far a surface may be and still occlude.
    // Leaves `scene` bound, depth testing and blending on (as the passes found them), and
    // the blend function at GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA.
    void apply(const FrameBuffer& scene, int width, int height, const glm::mat4& projection, float radius);

private:
    void resize(int width, int height);

    static constexpr unsigned depthUnit = 11;
    static constexpr unsigned occlusionUnit = 12;

    std::shared_ptr<ScreenQuadBuffer> quad;
    std::unique_ptr<FrameBuffer> occlusion;
    int targetWidth = 0;
    int targetHeight = 0;
};

} // namespace ZarvoLight
