#pragma once

#include "renderer/VertexBuffer.h"

#include <glm/glm.hpp>

#include <memory>

namespace ZarvoLight {

// The few GL operations every pass shares. `init` leaves this state, and every pass
// that changes a piece of it restores it before it ends:
//   clear colour (0.1, 0.1, 0.1, 0.1); back-face culling on (counter-clockwise front);
//   depth test on (GL_LESS); blending on with "over" (see useOverBlending).
class RenderHub {
public:
    // The camera's matrices of the current frame (column-major); zero until the first
    // camera update.
    struct SharedUniformData {
        glm::mat4 view{0.0f};
        glm::mat4 projection{0.0f};
    };

    static std::shared_ptr<SharedUniformData> sharedUniformData;

    static void init();
    // Blends a fragment over what lies beneath: colour by (GL_SRC_ALPHA,
    // GL_ONE_MINUS_SRC_ALPHA), alpha by (GL_ONE, GL_ONE_MINUS_SRC_ALPHA). Over an empty
    // (transparent) background the colour then holds colour times coverage and the
    // alpha the coverage itself, where weighing alpha by itself would leave its square.
    static void useOverBlending();
    // Colour and depth of the frame buffer bound now, and its stencil, which nothing
    // draws with (see the source).
    static void clear();
    static void setViewport(int x, int y, int width, int height);
    // Non-indexed triangles, always filled: the full-screen passes draw with it, and
    // the wireframe switch is for the scene. Leaves the polygon mode as it found it and
    // the buffer's vertex array bound.
    static void drawArrays(std::shared_ptr<VertexBuffer> buffer);
    // Unsigned 32-bit indexed triangles; unbinds the vertex array afterwards.
    static void drawElements(std::shared_ptr<VertexBuffer> buffer);
    // The same, `instances` times in one draw (gl_InstanceID 0 to instances - 1).
    static void drawElementsInstanced(const VertexBuffer& buffer, GLsizei instances);
};

} // namespace ZarvoLight
