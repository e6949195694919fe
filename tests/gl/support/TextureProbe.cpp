/*
 * Draws one fixed texture coordinate into a 1 x 1 float frame buffer and reads the pixel back. The
 * constructor makes the program, quad and target once, and each sample reuses them. The texture to
 * examine must be on unit 0 before sample is called, since nothing here binds it.
 */
#include "TextureProbe.h"

#include "ShaderSources.h"

#include "renderer/RenderHub.h"

namespace {

const char* const sampleSource = R"(#version 430 core
layout(binding = 0) uniform sampler2D u_Texture;
uniform vec2 u_Coordinate;
out vec4 FragColor;
void main()
{
    FragColor = texture(u_Texture, u_Coordinate);
}
)";

} // namespace

TextureProbe::TextureProbe()
    : shader(buildShader(screenQuadVertexSource, sampleSource)),
      quad(std::make_shared<ZarvoLight::ScreenQuadBuffer>())
{
    // The texture to sample may already be bound: keep it.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // Float storage keeps sampled values outside 0 to 1, which an ordinary 8-bit target would
    // clamp.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TextureProbe::~TextureProbe()
{
    glDeleteFramebuffers(1, &frameBuffer);
    glDeleteTextures(1, &target);
}

Rgba TextureProbe::sample(glm::vec2 coordinate) const
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The sampled alpha must not blend the result away.
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glViewport(0, 0, 1, 1);

    shader->bind();
    shader->setFloat("u_Depth", 0.0f);
    glUniform2f(glGetUniformLocation(shader->getProgramId(), "u_Coordinate"), coordinate.x,
                coordinate.y);
    ZarvoLight::RenderHub::drawArrays(quad);
    // This must come before the frame buffer is unbound, because readPixel reads from whichever
    // one is bound.
    const Rgba pixel = readPixel(0, 0);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_BLEND);
    return pixel;
}
