#pragma once

#include "effects/AmbientOcclusion.h"
#include "effects/EnvironmentBackground.h"
#include "effects/EnvironmentLight.h"
#include "effects/ShadowCascades.h"
#include "effects/ShadowVolume.h"
#include "frame/DrawList.h"
#include "frame/DrawView.h"
#include "frame/Scene.h"
#include "frame/ShaderVariants.h"
#include "renderer/TransmissionBackground.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ZarvoLight {

// Turns a Scene into a frame on the default frame buffer: the sun's depth map, the lit
// objects into the HDR scene frame buffer, the sky, the snow over it, the bloom's blur
// and the composite. Every uniform of the engine's programs is set here or by what it draws, so
// an application never names one. Each object is drawn in both drawing passes and its
// path follower advances in each; the camera reads its controls once a frame.
//
// What each pass draws comes from the DrawList: the placements that reach into its view
// (the sun's volume for the shadow map, the camera's for the lit pass), as instanced
// draws of the placements that share a mesh, its material and a program. This class
// keeps the order of the passes and what each binds.
//
// The lit pass first lays down the depth of every opaque mesh with a program that
// shades nothing, then draws each mesh with the variant of "DefaultShader" made for its
// material's features and the scene's light counts (see ShaderVariants), where only
// the nearest surface passes the depth test: each pixel is shaded once. Meshes whose
// material cuts out by alpha (AlphaMode::mask) follow, writing their own depths; then
// those that let light through (transmission), which read a copy of what was drawn
// before them, the sky included; then the blended ones (AlphaMode::blend), far to near,
// over what lies behind them and writing no depth. A double-sided material is drawn without face culling.
//
// A skinned or morphing mesh is drawn by variants whose vertex stage deforms it (in the
// shadow pass, the pre-pass and the lit pass alike), with its entry's skin matrices and
// its mesh's morph targets sent before each of its draws; see SceneObject::applyDeformation.
//
// With `ambientOcclusion` on, a pass after the lit one darkens creases and contacts from
// the scene's depth (see AmbientOcclusion); off, it does nothing at all.
//
// Every mesh is lit by the scene's environment: the sky's (see Skybox::environment),
// or a neutral studio for a scene without a sky, whose Phong materials then take their
// ambient light and reflections from it too.
class SceneRenderer {
public:
    SceneRenderer();

    // One pass of the frame; `run` takes the scene and the frame's time step in seconds.
    struct Pass {
        const char* name;
        void (SceneRenderer::*run)(Scene& scene, float deltaTime);
    };
    // In the order `render` runs them, so that a benchmark can time each on its own.
    static const std::array<Pass, 8>& passes();

    // One frame. `afterPass`, when set, runs after each pass that ran. With the shadow
    // map's view on, that view follows the shadow pass and ends the frame.
    void render(Scene& scene, float deltaTime, const std::function<void()>& afterPass = {});

    // Shows the sun's depth map in place of the scene.
    bool showShadowMap = false;
    // Darkens creases and contacts by screen-space ambient occlusion (see
    // AmbientOcclusion), within `occlusionRadius` world units; off, the pass costs nothing.
    bool ambientOcclusion = false;
    float occlusionRadius = 0.5f;

    // Updates the camera first, so that the choice of cascades and the cascades
    // themselves follow this frame's view (the scene pass then keeps that view).
    void renderShadows(Scene& scene, float deltaTime);
    // Binds (and clears) the scene frame buffer, then lays down every mesh's depth and
    // draws every mesh lit. "DefaultShader" itself is sent the frame's lights and view
    // too, so that what an application draws with it afterwards is lit alike. Leaves
    // the depth test as it found it: less, with depth and colour writes on; opaque and
    // cut-out meshes draw without blending, and blending is on afterwards.
    void renderObjects(Scene& scene, float deltaTime);
    // With `ambientOcclusion` on, darkens the scene frame buffer drawn so far.
    void occludeAmbient(Scene& scene, float deltaTime);
    void drawSky(Scene& scene, float deltaTime);
    void computeParticles(Scene& scene, float deltaTime);
    // The snow closes the scene frame buffer: the default frame buffer is bound afterwards.
    void drawParticles(Scene& scene, float deltaTime);
    void blurBrightParts(Scene& scene, float deltaTime);
    void composite(Scene& scene, float deltaTime);

    // Where the sun shines from, towards the origin: its object's position (straight
    // above the origin when it stands there, or when there is no sun), or, for a sun with
    // a direction of its own or one standing for the environment's sun, a point back
    // along that direction (see ShadowBox).
    static glm::vec3 sunPosition(const Scene& scene);
    // The unit direction the sun shines in: from sunPosition towards the origin; from the
    // environment's sun for one that stands for it.
    static glm::vec3 sunDirection(const Scene& scene);
    // Whether the scene's sun stands for its environment image's own this frame (see
    // DirectionalLight::followsEnvironment): it then adds no light of its own.
    static bool sunStandsForEnvironment(const Scene& scene);
    // Towards the sun of the scene's environment image, in the world (turned with the
    // environment); nullopt without an image or without a sun in it.
    static std::optional<glm::vec3> environmentSun(const Scene& scene);
    // Whether the scene's sun is its environment image's sun this frame: it stands for
    // it, and the image has one.
    static bool isEnvironmentSun(const Scene& scene);
    // The sun's light as the lit programs take it: its own colour, or the environment's
    // sun's (at the scene's intensity) for one that stands for it, or none when the
    // image has no sun.
    static glm::vec3 sunColor(const Scene& scene);
    // The box the sun's shadow map covers this frame: its own box aimed at the origin
    // when it has one, else fitted to the bounds of every object.
    static ShadowVolume shadowVolume(const Scene& scene);

    // The lit pass's program variants built so far.
    const ShaderVariants& variants() const { return litVariants; }

    // Whether the environment light of the last lit pass has been precomputed: false
    // before the first frame.
    bool environmentReady() const;

    // The draws of the last frame's views, for a benchmark to count.
    const DrawView& cameraDraws() const { return cameraView; }
    // The shadow pass's, over every cascade when it had them.
    const DrawView& shadowDraws() const;
    // Whether the last frame's sun cast its shadow through cascades.
    bool shadowsCascaded() const { return drawList.cascadedShadows; }
    // The cascades of the last frame that had them.
    const std::array<ShadowCascades::Cascade, ShadowCascades::count>& cascades() const { return lastCascades; }
    // Off, every placement is drawn on its own; the picture is the same.
    void setInstancing(bool on) { drawList.instancing = on; }

private:
    // World units: a sun nearer the origin than this stands this far above it; a
    // direction of its own shorter than this shines straight down.
    static constexpr float minimumSunDistance = 1e-3f;

    // Logs, once for each sun, that it has no direction and shines straight down.
    void warnOfSunWithoutDirection(const Scene& scene);
    // Logs that lamps beyond the lit program's ShaderVariants::maxLights of a kind are not
    // lit, once for each count above it that a scene reaches.
    void warnOfUnlitLamps(const Scene& scene);

    void viewThroughCamera(Scene& scene, float deltaTime);
    // The lit pass's view: this frame's shadow pass has updated the camera, or else
    // the lit pass updates it now.
    void takeFrameView(Scene& scene, float deltaTime);
    bool standsWithin(const Scene& scene) const;
    void castCascades(const Scene& scene);
    void castShadows(DrawView& view);
    void useShadowProgram(const ShaderVariants::Variant& variant);
    // What every program of the lit pass needs once a frame: shadow map, bloom
    // threshold, lights and sky.
    void sendFrameUniforms(const Scene& scene);
    void sendLights(const Scene& scene);
    // The light of the scene's environment, or of its sky, or the studio's, with the
    // scene's turn and intensity sent to it.
    EnvironmentLight& environmentOf(const Scene& scene);
    void cullForCamera(const Scene& scene);
    void drawDepths(const Scene& scene);
    // A scene without a sky box: its background (see EnvironmentBackground).
    void drawBackground(const Scene& scene);
    void drawShaded(const Scene& scene);
    void drawMasked(const Scene& scene);
    void drawTransmissive(const Scene& scene);
    void drawBlended(const Scene& scene);
    // Draws the batch's placements with `variant` (selected first when it differs from
    // the last batch's) and, when `shaded`, its mesh's material.
    void drawBatch(const Scene& scene, const DrawView::Batch& batch, const ShaderVariants::Variant& variant,
                   bool shaded);
    void useVariant(const Scene& scene, const ShaderVariants::Variant& variant);
    void useDepthVariant(const Scene& scene, const ShaderVariants::Variant& variant);
    // The batch's instances, in its group's winding, with its entry's deformation.
    void drawInstances(const DrawView::Batch& batch);

    ShaderVariants litVariants;
    ShaderVariants shadowVariants;
    DrawList drawList{litVariants, shadowVariants};
    DrawView cameraView;
    DrawView shadowView;
    DrawView cascadeView;
    std::array<ShadowCascades::Cascade, ShadowCascades::count> lastCascades{};
    // Kept between frames so that the pass allocates nothing once it has grown.
    TransmissionBackground background;
    std::vector<const ShaderVariants::Variant*> preparedThisFrame;
    const ShaderVariants::Variant* currentVariant = nullptr;
    // The material last sent to the program in use.
    const Material* materialSent = nullptr;
    // This frame's shadow pass has updated the camera; the lit pass clears it.
    bool cameraViewed = false;
    // Whether face culling is on in this frame's lit pass (F2 turns it off).
    bool culling = true;
    std::unique_ptr<EnvironmentLight> studio;
    // Made the first time it is switched on.
    std::unique_ptr<AmbientOcclusion> occlusion;
    EnvironmentLight* litBy = nullptr;
    // The turn (degrees) and intensity last sent to `litBy`.
    glm::vec2 orientationSent{0.0f, 1.0f};
    EnvironmentBackground sceneBackground;
    // The last sun warned of by warnOfSunWithoutDirection.
    std::weak_ptr<const DirectionalLight> warnedSun;
    // The largest counts of point and spot lights warned of by warnOfUnlitLamps.
    std::size_t warnedPointLights = ShaderVariants::maxLights;
    std::size_t warnedSpotLights = ShaderVariants::maxLights;
};

} // namespace ZarvoLight
