/*
 * Checks the OpenGL state and buffer contents behind the renderer by asking the driver for them,
 * not the classes. The tests read global state, draw through RenderHub, or build a buffer object
 * and inspect the vertex array it hands out. The debug-key test instead publishes key events and
 * looks at the polygon mode, culling and log that result. GL state outlives a single call, so the
 * helpers unbind what they bound and the key test puts back the modes it switched.
 */
#include "core/App.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "renderer/MeshBuffer.h"
#include "renderer/RenderHub.h"
#include "renderer/ScreenQuadBuffer.h"
#include "renderer/SkyboxBuffer.h"

#include "GlTest.h"
#include "LogCapture.h"

#include <GLFW/glfw3.h>

#include <memory>

using namespace ZarvoLight;

namespace {

using RenderHubTest = GlTest;

TEST_F(RenderHubTest, InitLeavesTheSharedState)
{
    float clearColor[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    for (float channel : clearColor)
        EXPECT_FLOAT_EQ(channel, 0.1f);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint value = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST_RGB, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    // Alpha has its own source factor. With ONE, a source alpha of 0.5 over an opaque pixel gives
    // 0.5 + 1 x 0.5 = 1; with SRC_ALPHA it would give 0.25 + 0.5 = 0.75.
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &value);
    EXPECT_EQ(value, GL_ONE);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(RenderHubTest, ClearUsesTheClearColourWithItsAlpha)
{
    RenderHub::clear();
    const Rgba pixel = readPixel(10, 10);
    // The tolerance is about one step of an 8-bit channel: 0.1 x 255 = 25.5 may be stored as 25 or
    // 26, both within 0.002 of 0.1.
    EXPECT_NEAR(pixel.r, 0.1f, 0.004f);
    EXPECT_NEAR(pixel.a, 0.1f, 0.004f);
}

GLint boundVertexArray()
{
    GLint vertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    return vertexArray;
}

TEST_F(RenderHubTest, DrawArraysKeepsItsVertexArrayAndDrawElementsUnbinds)
{
    auto quad = std::make_shared<ScreenQuadBuffer>();
    RenderHub::drawArrays(quad);
    EXPECT_EQ(boundVertexArray(), static_cast<GLint>(quad->getVertexArray()));

    auto mesh = std::make_shared<MeshBuffer>(
        std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        std::vector<glm::vec3>(3, glm::vec3(0, 0, 1)), std::vector<glm::vec2>(3, glm::vec2(0)),
        std::vector<std::uint32_t>{0, 1, 2});
    // The quad's vertex array is still bound here, so reading 0 afterwards shows that drawElements
    // did the unbinding.
    RenderHub::drawElements(mesh);
    EXPECT_EQ(boundVertexArray(), 0);

    auto empty = std::make_shared<MeshBuffer>(std::vector<glm::vec3>{}, std::vector<glm::vec3>{},
                                              std::vector<glm::vec2>{}, std::vector<std::uint32_t>{});
    EXPECT_EQ(empty->getCount(), 0);
    // Nothing is asserted after this draw: a mesh with no indices just has to get through it.
    RenderHub::drawElements(empty);
}

struct Attribute {
    GLuint location;
    GLint components;
    // Bytes as passed to GL, where 0 means tightly packed.
    GLint stride;
    GLint bufferSize; // bytes
};

void expectLayout(GLuint vertexArray, const std::vector<Attribute>& attributes)
{
    glBindVertexArray(vertexArray);
    for (const Attribute& attribute : attributes) {
        GLint enabled = 0, size = 0, stride = 0, type = 0, buffer = 0, bytes = 0;
        glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        // The array buffer binding is not part of the vertex array, so binding here to query the
        // size leaves the attributes untouched.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        EXPECT_TRUE(enabled) << attribute.location;
        EXPECT_EQ(size, attribute.components) << attribute.location;
        EXPECT_EQ(stride, attribute.stride) << attribute.location;
        EXPECT_EQ(type, GL_FLOAT) << attribute.location;
        EXPECT_EQ(bytes, attribute.bufferSize) << attribute.location;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

GLint elementBufferSize(GLuint vertexArray)
{
    // The element buffer binding belongs to the vertex array, so this must be bound before the
    // size query.
    glBindVertexArray(vertexArray);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindVertexArray(0);
    return bytes;
}

TEST_F(RenderHubTest, BufferLayoutsAndCounts)
{
    MeshBuffer mesh(std::vector<glm::vec3>(4), std::vector<glm::vec3>(4), std::vector<glm::vec2>(4),
                    {0, 1, 2, 2, 3, 0});
    EXPECT_EQ(mesh.getCount(), 6);
    // Four vertices take 4 x 12 = 48 bytes as vec3 and 4 x 8 = 32 as vec2; the six 32-bit indices
    // below take 24.
    expectLayout(mesh.getVertexArray(), {{0, 3, 0, 48}, {1, 3, 0, 48}, {2, 2, 0, 32}});
    EXPECT_EQ(elementBufferSize(mesh.getVertexArray()), 24);

    SkyboxBuffer skybox(std::vector<glm::vec3>(24), std::vector<std::uint32_t>(36));
    EXPECT_EQ(skybox.getCount(), 36);
    expectLayout(skybox.getVertexArray(), {{0, 3, 0, 288}});
    EXPECT_EQ(elementBufferSize(skybox.getVertexArray()), 144);

    ScreenQuadBuffer quad;
    EXPECT_EQ(quad.getCount(), 6);
    // Both attributes share one interleaved buffer: four floats make a 16-byte stride, and six
    // vertices make 96 bytes.
    expectLayout(quad.getVertexArray(), {{0, 2, 16, 96}, {1, 2, 16, 96}});
    GLint offset = 0;
    glBindVertexArray(quad.getVertexArray());
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_RELATIVE_OFFSET, &offset);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(1, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    glBindVertexArray(0);
    // The second attribute starts after two position floats, 2 x 4 = 8 bytes.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), 8u);
}

TEST_F(RenderHubTest, ScreenQuadMapsLowerLeftToZeroAndUpperRightToOne)
{
    ScreenQuadBuffer quad;
    glBindVertexArray(quad.getVertexArray());
    GLint buffer = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    glBindVertexArray(0);
    float vertices[24] = {};
    glGetNamedBufferSubData(buffer, 0, sizeof(vertices), vertices);
    for (int v = 0; v < 6; ++v) {
        const float x = vertices[4 * v], y = vertices[4 * v + 1];
        // Maps clip space -1..1 to texture space 0..1: x = -1 gives 0 and x = 1 gives 1.
        EXPECT_FLOAT_EQ(vertices[4 * v + 2], (x + 1) / 2) << v;
        EXPECT_FLOAT_EQ(vertices[4 * v + 3], (y + 1) / 2) << v;
    }
}

void release(int key)
{
    KeyReleasedEvent event(key);
    // The tests check the effect right after this returns, so they rely on handlers running inside
    // publish.
    EventHub::publish(event);
}

TEST_F(RenderHubTest, DebugKeysToggleOnReleaseAndLog)
{
    LogCapture log;
    KeyRepeatEvent repeat(GLFW_KEY_F1);
    // Had the repeat toggled the mode, the release below would switch back to fill and the GL_LINE
    // check would fail.
    EventHub::publish(repeat);

    release(GLFW_KEY_F1);
    // Two elements, because this query can write a front and a back mode.
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    release(GLFW_KEY_F1);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);

    // The renderer enabled culling, but the window's flag starts false.
    release(GLFW_KEY_F2);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    release(GLFW_KEY_F2);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // The second F2 release left culling off, so it is turned on again for tests that expect the
    // initial state.
    glEnable(GL_CULL_FACE);

    // Comparing the whole list also proves that the key repeat logged nothing.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "Changed wireframe mode to true", "Changed wireframe mode to false",
                                  "Changed culling mode to true", "Changed culling mode to false"}));
}

} // namespace
