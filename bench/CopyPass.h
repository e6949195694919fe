#pragma once

#include "renderer/FrameBuffer.h"
#include "renderer/ScreenQuadBuffer.h"
#include "renderer/Shader.h"

// The benchmark's unit: one full-screen pass that copies an RGBA16F texture of the
// window's size into another, reading and writing every pixel once, with no clear, no
// depth test and no blending. Comparing the frame's passes with it in the same run
// makes figures from machines of different speed comparable.
class CopyPass {
public:
    CopyPass();

    // Draws the copy. Leaves the default frame buffer bound and depth testing and
    // blending on, as the renderer set them.
    void run() const;

    // The same copy under the state a bloom blur pass keeps: the target cleared on
    // bind, depth testing and blending on as the renderer set them. Ten of these are
    // the least ten blur passes can cost, whatever their shader reads.
    void runUnderBlurState() const;

    // Whether its program built: without it every figure in copy units is meaningless.
    bool isReady() const { return shader.isLinked(); }

private:
    void draw() const;

    ZarvoLight::FrameBuffer source{true, 1};
    ZarvoLight::FrameBuffer target{true, 1};
    ZarvoLight::ScreenQuadBuffer quad;
    ZarvoLight::Shader shader{ZARVO_BENCH_SHADERS "/CopyPass.vert", ZARVO_BENCH_SHADERS "/CopyPass.frag"};
};
