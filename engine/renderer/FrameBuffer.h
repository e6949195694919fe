#pragma once

#include "renderer/DepthBufferTexture.h"
#include "renderer/FrameBufferTexture.h"

#include <GL/glew.h>

#include <memory>
#include <vector>

namespace ZarvoLight {

// An off-screen colour target of a size fixed at construction with a depth texture,
// which later passes may read. HDR frame buffers use GL_RGBA16F colour, others GL_RGB8. Fragment output i
// writes colour attachment i. Binding does not change the viewport.
class FrameBuffer {
public:
    // At the window's size.
    FrameBuffer(bool hdr, unsigned colorAttachmentCount);
    // Width and height in pixels.
    FrameBuffer(bool hdr, unsigned colorAttachmentCount, int width, int height);
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;
    ~FrameBuffer();

    // Binds it and clears it: colour attachment 0 to the renderer's clear colour, every
    // further attachment to zero, and the depth. The further attachments hold a part of
    // the picture (the scene's bright part, which the bloom blurs) where only what was
    // drawn may count.
    void bind() const;
    // Binds the default frame buffer.
    void unbind() const;
    // Throws std::out_of_range for an index not below the attachment count.
    std::shared_ptr<FrameBufferTexture> getColorTexture(unsigned index) const;
    const DepthBufferTexture& getDepthTexture() const { return *depthTexture; }
    GLuint getId() const { return id; }

private:
    GLuint id = 0;
    std::unique_ptr<DepthBufferTexture> depthTexture;
    std::vector<std::shared_ptr<FrameBufferTexture>> colorTextures;
};

} // namespace ZarvoLight
