#include "renderer/RenderHub.h"

#include "core/Log.h"

namespace ZarvoLight {

std::shared_ptr<RenderHub::SharedUniformData> RenderHub::sharedUniformData =
    std::make_shared<RenderHub::SharedUniformData>();

namespace {

const char* glString(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

} // namespace

void RenderHub::init()
{
    Log::getLogger()->info("OpenGL Info:");
    Log::getLogger()->info("  Vendor: {0}", glString(GL_VENDOR));
    Log::getLogger()->info("  Renderer: {0}", glString(GL_RENDERER));
    Log::getLogger()->info("  Version: {0}", glString(GL_VERSION));

    glClearColor(0.1f, 0.1f, 0.1f, 0.1f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    useOverBlending();

    Log::getLogger()->info("Renderer initialized");
}

void RenderHub::useOverBlending()
{
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void RenderHub::clear()
{
    // The window's depth buffer shares its words with an 8-bit stencil that nothing
    // uses. Clearing depth alone makes a renderer without a GPU keep those bits, reading
    // every word before writing it; clearing both writes them whole.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderHub::setViewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}

void RenderHub::drawArrays(std::shared_ptr<VertexBuffer> buffer)
{
    // Front and back, though the core profile keeps one mode for both.
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    // Saved so that a wireframe mode set for the scene survives this filled draw; the first entry
    // is put back for both faces.
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindVertexArray(buffer->getVertexArray());
    glDrawArrays(GL_TRIANGLES, 0, buffer->getCount());
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
}

void RenderHub::drawElements(std::shared_ptr<VertexBuffer> buffer)
{
    glBindVertexArray(buffer->getVertexArray());
    // The null pointer is a byte offset of 0 into the index buffer recorded in the vertex array,
    // not a missing index list.
    glDrawElements(GL_TRIANGLES, buffer->getCount(), GL_UNSIGNED_INT, nullptr);
    // Unbinding keeps a later index buffer binding from altering this mesh's vertex array.
    glBindVertexArray(0);
}

void RenderHub::drawElementsInstanced(const VertexBuffer& buffer, GLsizei instances)
{
    glBindVertexArray(buffer.getVertexArray());
    glDrawElementsInstanced(GL_TRIANGLES, buffer.getCount(), GL_UNSIGNED_INT, nullptr, instances);
    glBindVertexArray(0);
}

} // namespace ZarvoLight
