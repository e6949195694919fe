#pragma once

#include "effects/BloomTiles.h"
#include "effects/ToneMapping.h"
#include "renderer/FrameBuffer.h"
#include "renderer/ScreenQuadBuffer.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>

namespace ZarvoLight {

// Turns the HDR scene image into the final picture. The scene is drawn into a frame
// buffer with two colour attachments (0: lit colour, 1: the part that blooms); the
// bright part is blurred by ten separable Gaussian passes that ping-pong between two
// HDR frame buffers; the composite then draws both onto the bound frame buffer under
// the switches below, which the control panel edits between frames. Process-wide
// state; `init` runs once at start-up, after the shader library.
class PostProcessing {
public:
    static bool inversion;
    static bool hdr;
    static bool bloom;
    // Scales the scene's radiance before HDR tone mapping (ToneMapping::classic).
    static float exposure;
    static bool gaussianBlur;
    // The output transform; the demo's classic one until a program chooses another.
    static ToneMapping toneMapping;
    // Exposure in stops (EV) for every operator but the classic one: the radiance is
    // multiplied by 2^exposureStops before it is mapped.
    static float exposureStops;
    // Whether the picture's alpha is the scene's coverage (a transparent background)
    // rather than 1; the colour is then premultiplied by it, so that the picture shows
    // over black. The scene must then be drawn over `transparentStandIn` with alpha 0
    // (see below).
    static bool keepAlpha;
    // The linear grey that a transparent background holds in the scene image, which the
    // composite takes back out: edge smoothing finds a silhouette by its step in
    // brightness, and against black a dark model's would not show. Blending over it is
    // linear, so what remains of it is known from the alpha: (1 - alpha) times this.
    static constexpr float transparentStandIn = 0.18f;
    // The weights by which the scene program picks the part of a colour that blooms;
    // starts at the luminance weights of red, green and blue.
    static glm::vec3 bloomThreshold;

    // Creates the screen quad, the scene frame buffer and the two ping-pong frame
    // buffers, all at the window's size.
    static void init();
    // Replaces the three frame buffers with new ones of that size in pixels, whose
    // contents start undefined (the scene pass and the blur clear their targets when
    // they bind them). Handles taken earlier keep the old ones alive. A size that is
    // not positive on both sides is logged and changes nothing. Leaves the default
    // frame buffer bound.
    static void resize(int width, int height);

    // The scene's target: bind it before the scene pass, unbind it after.
    static std::shared_ptr<FrameBuffer> getSceneFrameBuffer() { return sceneFrameBuffer; }
    // The blurred bright image: colour attachment 0 of ping-pong frame buffer 0.
    static std::shared_ptr<FrameBufferTexture> getBloomTexture();

    // Blurs colour attachment 1 of the scene frame buffer with "GaussianBlurShader"
    // (source on texture unit 7), horizontal pass first, ten passes. Each pass shades
    // only the tiles within its reach of a lit pixel; everywhere else it holds the zero
    // that the full blur would compute there. Turns depth testing and blending
    // off while it draws and back on afterwards. Leaves the default frame buffer bound
    // and the blur program active.
    static void applyBloomBlur();

    // Composites colour attachment `index` of `frameBuffer` (unit 7) with the blurred
    // bright image (unit 8) into the bound frame buffer with "PostProcessShader". Turns
    // depth testing and blending off while it draws and back on afterwards.
    static void render(std::shared_ptr<FrameBuffer> frameBuffer, unsigned index);

    // Five horizontal and five vertical, alternating.
    static constexpr unsigned blurPasses = 10;
    static_assert(blurPasses == BloomTiles::passes, "the tiles are listed for each pass");

private:
    static void createFrameBuffers(int width, int height);

    static constexpr unsigned sourceUnit = 7;
    static constexpr unsigned bloomUnit = 8;
    // The source's depth, which tells the edge smoothing where geometry steps.
    static constexpr unsigned depthUnit = 6;

    static std::shared_ptr<ScreenQuadBuffer> screenQuad;
    static std::shared_ptr<FrameBuffer> sceneFrameBuffer;
    static std::array<std::shared_ptr<FrameBuffer>, 2> pingPongFrameBuffers;
    static std::shared_ptr<BloomTiles> bloomTiles;
};

} // namespace ZarvoLight
