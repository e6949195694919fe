/*
 * Draws a full-screen quad into an off-screen target and reads the outcome back from the GPU, to
 * pin down attachment formats, clear values and the edges of the depth map. Drawing and reading
 * both act on whichever target is bound, so each test binds first, draws, and unbinds at the end.
 * Colour is read while the target is still bound; depth is sampled as a texture after unbinding.
 * Binding also clears, so a second bind wipes what was drawn.
 */
#include "renderer/DepthBuffer.h"
#include "renderer/FrameBuffer.h"
#include "renderer/RenderHub.h"
#include "renderer/ScreenQuadBuffer.h"

#include "GlTest.h"
#include "ShaderSources.h"
#include "TextureProbe.h"

#include <memory>
#include <stdexcept>

using namespace ZarvoLight;

namespace {

using FrameBufferTest = GlTest;

const char* const twoOutputsSource = R"(#version 430 core
uniform vec4 u_First;
uniform vec4 u_Second;
layout(location = 0) out vec4 First;
layout(location = 1) out vec4 Second;
void main()
{
    First = u_First;
    Second = u_Second;
}
)";

// Fills the bound target with the two colours, at depth `depth` (normalised device z).
void drawTwoOutputs(glm::vec4 first, glm::vec4 second, float depth = 0.0f)
{
    // The program must be bound before the uniforms are set, as glUniform4fv writes to the program
    // in use.
    const auto shader = buildShader(screenQuadVertexSource, twoOutputsSource);
    shader->bind();
    glUniform4fv(glGetUniformLocation(shader->getProgramId(), "u_First"), 1, &first.x);
    glUniform4fv(glGetUniformLocation(shader->getProgramId(), "u_Second"), 1, &second.x);
    shader->setFloat("u_Depth", depth);
    RenderHub::drawArrays(std::make_shared<ScreenQuadBuffer>());
}

Rgba readAttachment(GLenum attachment)
{
    // The read buffer is state of the bound framebuffer, so the target has to be bound still when
    // this is called.
    glReadBuffer(attachment);
    return readPixel(0, 0);
}

GLint internalFormat(const FrameBufferTexture& texture)
{
    GLint format = 0;
    glGetTextureLevelParameteriv(texture.getId(), 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

TEST_F(FrameBufferTest, OutputIWritesAttachmentIAndOnlyHdrKeepsValuesAboveOne)
{
    struct Case {
        bool hdr;
        unsigned attachments;
        GLint format;
        float kept; // what 2.5 becomes
    } cases[] = {{true, 2, GL_RGBA16F, 2.5f}, {false, 2, GL_RGB, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hdr ? "HDR" : "not HDR");
        const FrameBuffer frameBuffer(c.hdr, c.attachments);
        EXPECT_EQ(internalFormat(*frameBuffer.getColorTexture(0)), c.format);
        EXPECT_EQ(internalFormat(*frameBuffer.getColorTexture(1)), c.format);
        EXPECT_NE(frameBuffer.getColorTexture(0), frameBuffer.getColorTexture(1));
        // The first index past the end: with 2 attachments, 0 and 1 are valid and 2 throws.
        EXPECT_THROW(frameBuffer.getColorTexture(c.attachments), std::out_of_range);

        frameBuffer.bind();
        drawTwoOutputs({2.5f, 0.5f, 0.25f, 1.0f}, {0.0f, 2.5f, 0.0f, 1.0f});
        const Rgba first = readAttachment(GL_COLOR_ATTACHMENT0);
        const Rgba second = readAttachment(GL_COLOR_ATTACHMENT1);
        // 8-bit targets hold multiples of 1/255.
        EXPECT_EQ(first.r, c.kept);
        // An 8-bit channel stores 0.5 as 127/255 or 128/255, which is off by 0.00196 and just
        // inside the tolerance.
        EXPECT_NEAR(first.g, 0.5f, 0.002f);
        EXPECT_EQ(second.r, 0.0f);
        EXPECT_EQ(second.g, c.kept);
        frameBuffer.unbind();

        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0);
    }
}

// The first attachment is the picture, the others a part of it where nothing drawn is
// nothing: a grey there would make the bloom blur every pixel.
TEST_F(FrameBufferTest, BindClearsTheFirstAttachmentToTheRenderersColourAndTheOthersToZero)
{
    const FrameBuffer frameBuffer(true, 2);
    frameBuffer.bind();
    // 5.0 differs from both clear values, so a bind that left an attachment alone would show.
    drawTwoOutputs(glm::vec4(5.0f), glm::vec4(5.0f));
    frameBuffer.bind();
    const struct {
        GLenum attachment;
        float cleared;
    } cases[] = {{GL_COLOR_ATTACHMENT0, 0.1f}, {GL_COLOR_ATTACHMENT1, 0.0f}};
    for (const auto& c : cases) {
        const Rgba pixel = readAttachment(c.attachment);
        // Half floats hold 0.1 as 0.0999756.
        for (float channel : {pixel.r, pixel.g, pixel.b, pixel.a})
            EXPECT_NEAR(channel, c.cleared, 1e-4f) << c.attachment;
    }
    frameBuffer.unbind();
}

TEST_F(FrameBufferTest, TheDepthBufferClearsToOneAndReadsOneOutsideTheMap)
{
    const DepthBuffer depthBuffer;
    const auto depthTexture = depthBuffer.getDepthTexture();
    EXPECT_EQ(depthTexture->getWidth(), 1024);
    EXPECT_EQ(depthTexture->getHeight(), 1024);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The quad fills the viewport, so this must span the whole map for its centre to be drawn. The
    // former viewport is put back at the end.
    RenderHub::setViewport(0, 0, depthTexture->getWidth(), depthTexture->getHeight());

    const TextureProbe probe;
    depthBuffer.bind();
    // Normalised device z -0.5 is depth 0.25.
    drawTwoOutputs(glm::vec4(1.0f), glm::vec4(1.0f), -0.5f);
    depthBuffer.unbind();
    depthTexture->bind(0);
    // The rasteriser's depth interpolation may round the last bit.
    EXPECT_NEAR(probe.sample({0.5f, 0.5f}).r, 0.25f, 1e-6f);
    // The map's centre holds 0.25 here, so a lookup that repeated or clamped into drawn texels
    // would not give 1.
    for (glm::vec2 outside : {glm::vec2(1.5f, 0.5f), glm::vec2(0.5f, -0.25f)})
        EXPECT_EQ(probe.sample(outside).r, 1.0f) << outside.x << ", " << outside.y;

    // A bind with no draw leaves the clear value alone. The texture is still on unit 0, so the
    // probe needs no new bind.
    depthBuffer.bind();
    depthBuffer.unbind();
    EXPECT_EQ(probe.sample({0.5f, 0.5f}).r, 1.0f);
    RenderHub::setViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

} // namespace
