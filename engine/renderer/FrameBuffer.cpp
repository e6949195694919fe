/*
 * Builds an off-screen target from colour textures and one depth texture of the same size. bind()
 * also clears, so calling it again midway through a picture discards what was drawn. Colour
 * textures are handed out as shared pointers and can outlive the frame buffer, while the depth
 * texture is destroyed with it.
 */
#include "renderer/FrameBuffer.h"

#include "core/App.h"
#include "renderer/RenderHub.h"

namespace ZarvoLight {

FrameBuffer::FrameBuffer(bool hdr, unsigned colorAttachmentCount)
    : FrameBuffer(hdr, colorAttachmentCount, App::get().getWindow().getWidth(),
                  App::get().getWindow().getHeight())
{
}

FrameBuffer::FrameBuffer(bool hdr, unsigned colorAttachmentCount, int width, int height)
{
    glGenFramebuffers(1, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, id);

    const GLenum internalFormat = hdr ? GL_RGBA16F : GL_RGB;
    const GLenum pixelType = hdr ? GL_FLOAT : GL_UNSIGNED_BYTE;

    std::vector<GLenum> drawBuffers;
    for (unsigned i = 0; i < colorAttachmentCount; ++i) {
        // Each texture attaches itself to the frame buffer bound at that moment, so this one has
        // to be bound before the loop.
        colorTextures.push_back(
            std::make_shared<FrameBufferTexture>(internalFormat, pixelType, width, height, i));
        drawBuffers.push_back(GL_COLOR_ATTACHMENT0 + i);
    }
    // Fragment output i writes attachment i.
    glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());

    depthTexture = std::make_unique<DepthBufferTexture>(width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture->getId(), 0);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

FrameBuffer::~FrameBuffer()
{
    glDeleteFramebuffers(1, &id);
}

void FrameBuffer::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    // Acts on the bound frame buffer, so it follows the bind. The zeroing comes after it, so that
    // attachments from 1 up end at zero whatever colour this clear gave them.
    RenderHub::clear();
    const GLfloat nothing[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 1; i < colorTextures.size(); ++i)
        glClearBufferfv(GL_COLOR, static_cast<GLint>(i), nothing);
}

void FrameBuffer::unbind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::shared_ptr<FrameBufferTexture> FrameBuffer::getColorTexture(unsigned index) const
{
    return colorTextures.at(index);
}

} // namespace ZarvoLight
