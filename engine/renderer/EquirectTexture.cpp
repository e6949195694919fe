/*
 * Copies a mip chain made on the CPU into a GL texture, level by level, and owns that texture
 * until destruction. The chain must hold at least one level, since level 0 gives the size.
 */
#include "renderer/EquirectTexture.h"

#include "renderer/HdrMipChain.h"

namespace ZarvoLight {

EquirectTexture::EquirectTexture(const HdrMipChain& image)
    : width(image.levels.front().width), height(image.levels.front().height)
{
    const auto levels = static_cast<GLsizei>(image.levels.size());
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Reserves all levels at once, each side halved and rounded down, so the chain's sizes must
    // match: 5 x 3 is followed by 2 x 1 and 1 x 1.
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGB32F, width, height);
    // A texel takes 12 bytes, so rows need no padding at this alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (GLint level = 0; level < levels; ++level) {
        const HdrImage& pixels = image.levels[level];
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, pixels.width, pixels.height, GL_RGB, GL_FLOAT, pixels.rgb.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

EquirectTexture::~EquirectTexture()
{
    glDeleteTextures(1, &id);
}

void EquirectTexture::bind(unsigned unit) const
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
}

} // namespace ZarvoLight
