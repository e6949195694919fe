#pragma once

#include <GL/glew.h>

namespace ZarvoLight {

// What lies behind transmissive surfaces: a copy of the viewport of the bound frame
// buffer's first colour attachment (RGBA16F), with every mip level, so that a rough
// surface can read it blurred. The lit program reads it on `unit`.
class TransmissionBackground {
public:
    static constexpr GLuint unit = 20;

    TransmissionBackground() = default;
    TransmissionBackground(const TransmissionBackground&) = delete;
    TransmissionBackground& operator=(const TransmissionBackground&) = delete;
    ~TransmissionBackground();

    // Copies the current viewport of the bound read frame buffer's colour attachment 0,
    // builds the mip levels and binds the copy to `unit`. The texture is made again only
    // when the viewport's size changes. Leaves the active texture unit at `unit` and the
    // read buffer at GL_COLOR_ATTACHMENT0.
    void capture();

    GLuint getId() const { return id; }

private:
    void allocate(GLsizei newWidth, GLsizei newHeight);

    GLuint id = 0;
    GLsizei width = 0;
    GLsizei height = 0;
};

} // namespace ZarvoLight
