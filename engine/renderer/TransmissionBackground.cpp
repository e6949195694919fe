/*
 * Copies the rendered colour into a mipmapped texture that later draws can sample. capture
 * compares the viewport with the stored size, calls allocate when they differ, then copies level 0
 * and derives the smaller levels from it.
 */
#include "renderer/TransmissionBackground.h"

#include <algorithm>
#include <cmath>

namespace ZarvoLight {

TransmissionBackground::~TransmissionBackground()
{
    glDeleteTextures(1, &id);
}

void TransmissionBackground::capture()
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Selected before allocate, which binds its new texture on whichever unit is active.
    glActiveTexture(GL_TEXTURE0 + unit);
    if (viewport[2] != width || viewport[3] != height)
        allocate(viewport[2], viewport[3]);
    glBindTexture(GL_TEXTURE_2D, id);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewport[0], viewport[1], width, height);
    glGenerateMipmap(GL_TEXTURE_2D);
}

// Immutable storage, so a new size takes a new texture.
void TransmissionBackground::allocate(GLsizei newWidth, GLsizei newHeight)
{
    // On the first capture the name is 0, which GL ignores.
    glDeleteTextures(1, &id);
    width = std::max(newWidth, 1);
    height = std::max(newHeight, 1);
    // One level per halving down to 1 x 1: 1920 x 1080 gives floor(10.9) + 1 = 11.
    const auto levels = static_cast<GLsizei>(std::floor(std::log2(static_cast<float>(std::max(width, height))))) + 1;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA16F, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace ZarvoLight
