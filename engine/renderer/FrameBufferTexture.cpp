/*
 * Creates an uninitialised texture and attaches it to whichever frame buffer is bound at that
 * moment, so the owner must bind its frame buffer before constructing one.
 */
#include "renderer/FrameBufferTexture.h"

namespace ZarvoLight {

FrameBufferTexture::FrameBufferTexture(GLenum internalFormat, GLenum pixelType, int width,
                                       int height, unsigned index)
{
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA,
                 pixelType, nullptr);
    // Only level 0 exists: GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Attachment constants are consecutive, so index 2 gives GL_COLOR_ATTACHMENT2.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, id, 0);
}

FrameBufferTexture::~FrameBufferTexture()
{
    glDeleteTextures(1, &id);
}

void FrameBufferTexture::bind(unsigned unit) const
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
}

} // namespace ZarvoLight
