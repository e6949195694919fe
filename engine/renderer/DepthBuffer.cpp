/*
 * Builds a framebuffer whose sole attachment is a depth texture, then switches between it and the
 * default one.
 */
#include "renderer/DepthBuffer.h"

namespace ZarvoLight {

DepthBuffer::DepthBuffer()
{
    glGenFramebuffers(1, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    depthTexture = std::make_shared<DepthBufferTexture>();
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture->getId(), 0);
    // With no colour attachment, a draw or read buffer naming one could leave the framebuffer
    // incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

DepthBuffer::~DepthBuffer()
{
    glDeleteFramebuffers(1, &id);
}

void DepthBuffer::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void DepthBuffer::unbind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace ZarvoLight
