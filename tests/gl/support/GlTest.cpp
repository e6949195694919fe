/*
 * Keeps GL error messages in one list shared by the callback that fills it and takeGlErrors, which
 * empties it; each test starts with it empty and reports what is left as failures.
 */
#include "GlTest.h"

#include <utility>

namespace {

std::vector<std::string> glErrors;

void GLAPIENTRY onGlMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                            const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR)
        glErrors.emplace_back(message);
}

} // namespace

void GlEnvironment::SetUp()
{
    app = std::make_unique<ZarvoLight::App>(settings);
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output runs the callback before the offending GL call returns, so an error is
    // recorded during its own test.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(onGlMessage, nullptr);
    takeGlErrors();
}

void GlEnvironment::TearDown()
{
    app.reset();
}

std::vector<std::string> takeGlErrors()
{
    return std::exchange(glErrors, {});
}

void GlTest::SetUp()
{
    takeGlErrors();
}

void GlTest::TearDown()
{
    for (const std::string& error : takeGlErrors())
        ADD_FAILURE() << "GL error: " << error;
}

Rgba readPixel(int x, int y)
{
    Rgba pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, &pixel);
    return pixel;
}
