/*
 * Allocates a depth texture without contents, which is filled once its id is attached to a frame
 * buffer and is read later through bind(). The object owns the GL name until its destructor.
 */
#include "renderer/DepthBufferTexture.h"

namespace ZarvoLight {

DepthBufferTexture::DepthBufferTexture() : DepthBufferTexture(1024, 1024)
{
}

DepthBufferTexture::DepthBufferTexture(int width, int height) : height(height), width(width)
{
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The null pointer only reserves storage: the depths are undefined until a clear or a draw
    // writes them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    // The default minifying filter expects mipmaps, so with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // The far plane: whatever lies outside the map is never in shadow.
    const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glBindTexture(GL_TEXTURE_2D, 0);
}

DepthBufferTexture::~DepthBufferTexture()
{
    glDeleteTextures(1, &id);
}

void DepthBufferTexture::bind(unsigned unit) const
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
}

} // namespace ZarvoLight
