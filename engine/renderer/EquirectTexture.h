#pragma once

#include <GL/glew.h>

namespace ZarvoLight {

struct HdrMipChain;

// An equirectangular environment image as a 2D texture of 32-bit float RGB, with its
// mip levels as made on the CPU (see HdrMipChain): the driver's own mip generation is
// slow for such a format (llvmpipe builds a program for it, about 50 ms). Columns wrap round (s repeats), rows stop at the poles (t
// clamps); filtered linearly between texels and levels. Row 0 of the image (its top) is
// t = 0: t grows downward, from the zenith to the nadir.
class EquirectTexture {
public:
    // Uploads every level of `image`.
    explicit EquirectTexture(const HdrMipChain& image);
    EquirectTexture(const EquirectTexture&) = delete;
    EquirectTexture& operator=(const EquirectTexture&) = delete;
    ~EquirectTexture();

    // Binds to GL_TEXTURE0 + unit as GL_TEXTURE_2D.
    void bind(unsigned unit) const;
    GLuint getId() const { return id; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    GLuint id = 0;
    int width = 0;
    int height = 0;
};

} // namespace ZarvoLight
