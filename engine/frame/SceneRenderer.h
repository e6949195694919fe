#pragma once

#include "effects/ShadowVolume.h"
#include "frame/Scene.h"
#include "frame/ShaderVariants.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ZarvoLight {

// Turns a Scene into a frame on the default frame buffer: the sun's depth map, the lit
// objects into the HDR scene frame buffer, the sky, the snow over it, the bloom's blur
// and the composite. Every uniform of the engine's programs is set here or by what it draws, so
// an application never names one. Each object is drawn in both drawing passes and its
// path follower advances in each; the camera reads its controls once a frame.
//
// The lit pass draws each mesh with the variant of "DefaultShader" made for its
// material's features and the scene's light counts (see ShaderVariants), nearest
// first, so that what is hidden fails the depth test before it is shaded.
class SceneRenderer {
public:
    SceneRenderer();

    // One pass of the frame; `run` takes the scene and the frame's time step in seconds.
    struct Pass {
        const char* name;
        void (SceneRenderer::*run)(Scene& scene, float deltaTime);
    };
    // In the order `render` runs them, so that a benchmark can time each on its own.
    static const std::array<Pass, 7>& passes();

    // One frame. `afterPass`, when set, runs after each pass that ran. With the shadow
    // map's view on, that view follows the shadow pass and ends the frame.
    void render(Scene& scene, float deltaTime, const std::function<void()>& afterPass = {});

    // Shows the sun's depth map in place of the scene.
    bool showShadowMap = false;

    void renderShadows(Scene& scene, float deltaTime);
    // Binds (and clears) the scene frame buffer, then draws every mesh lit, nearest
    // first. "DefaultShader" itself is sent the frame's lights and view too, so that
    // what an application draws with it afterwards is lit alike.
    void renderObjects(Scene& scene, float deltaTime);
    void drawSky(Scene& scene, float deltaTime);
    void computeParticles(Scene& scene, float deltaTime);
    // The snow closes the scene frame buffer: the default frame buffer is bound afterwards.
    void drawParticles(Scene& scene, float deltaTime);
    void blurBrightParts(Scene& scene, float deltaTime);
    void composite(Scene& scene, float deltaTime);

    // Where the sun shines from, towards the origin: its object's position (straight
    // above the origin when it stands there, or when there is no sun).
    static glm::vec3 sunPosition(const Scene& scene);
    // The box the sun's shadow map covers this frame: its own box aimed at the origin
    // when it has one, else fitted to the bounds of every object.
    static ShadowVolume shadowVolume(const Scene& scene);

    // The lit pass's program variants built so far.
    const ShaderVariants& variants() const { return litVariants; }

private:
    // One mesh of the lit pass. Meshes are drawn by rising `distance` (from the camera
    // to the centre of their bounds, world units), then by `order`, their place in the
    // scene, so that equal distances keep one order from frame to frame.
    struct Draw {
        float distance;
        std::uint32_t order;
        SceneObject* object;
        const Mesh* mesh;
        const ShaderVariants::Variant* variant;
    };

    // World units: a sun nearer the origin than this stands this far above it.
    static constexpr float minimumSunDistance = 1e-3f;

    void viewThroughCamera(Scene& scene, float deltaTime);
    // What every program of the lit pass needs once a frame: shadow map, bloom
    // threshold, lights and sky.
    void sendFrameUniforms(const Scene& scene);
    void sendLights(const Scene& scene);
    void collectDraws(const Scene& scene);
    void drawInOrder(const Scene& scene);
    void useVariant(const Scene& scene, const ShaderVariants::Variant& variant);

    ShaderVariants litVariants;
    // Kept between frames so that the pass allocates nothing once they have grown.
    std::vector<Draw> draws;
    std::vector<const ShaderVariants::Variant*> preparedThisFrame;
};

} // namespace ZarvoLight
