/*
 * Brings up OpenGL through EGL with no window or display server and reports failure as text.
 * Creation runs three steps in order: the display, then the context with its pixel buffer made
 * current, then the GL entry points, which need that current context. Each step runs only if the
 * one before returned an empty text. The handles are stored as they are obtained, so the
 * destructor can also clean up after a creation that stopped halfway.
 */
#include "window/HeadlessContext.h"

#include <GL/glew.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace ZarvoLight {

namespace {

// Call it directly after the failing EGL call: eglGetError returns the latest call's error and
// resets it. Error 0x3003 after a step "eglMakeCurrent" reads "eglMakeCurrent failed (EGL error
// 0x3003)".
std::string eglFailure(const char* step)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(step) + " failed (EGL error " + code + ")";
}

} // namespace

std::unique_ptr<HeadlessContext> HeadlessContext::create(int width, int height, std::string& failure)
{
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<HeadlessContext> headless(new HeadlessContext());
    failure = headless->openDisplay();
    if (failure.empty())
        failure = headless->createContext(width, height);
    if (failure.empty())
        failure = headless->loadEntryPoints();
    // Returning null destroys the partly built object, which releases whatever the finished steps
    // acquired.
    if (!failure.empty())
        return nullptr;
    return headless;
}

HeadlessContext::~HeadlessContext()
{
    if (!display)
        return;
    // EGL puts off destroying a context or surface that is still current, so both are let go
    // first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface)
        eglDestroySurface(display, surface);
    if (context)
        eglDestroyContext(display, context);
    eglTerminate(display);
}

std::string HeadlessContext::openDisplay()
{
    // Without a display this asks for the client extensions, which can be read before anything is
    // initialised.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions)
        return eglFailure("eglQueryString (no EGL client library)");
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay || std::string(extensions).find("EGL_MESA_platform_surfaceless") == std::string::npos)
        return "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return eglFailure("eglGetPlatformDisplayEXT");
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        // Cleared so that the destructor does not make calls on a display that was never
        // initialised.
        display = nullptr;
        return eglFailure("eglInitialize");
    }
    return {};
}

std::string HeadlessContext::createContext(int width, int height)
{
    // 8-bit RGB with depth, as a window's back buffer: the same frame code gives the same
    // picture.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // The call succeeds even when nothing matches, hence the check of the count. The sizes asked
    // for are minimums.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1)
        return "no EGL configuration for an 8-bit RGB pixel buffer with depth";
    // Must precede eglCreateContext, which makes a context for the bound API; EGL's default is
    // OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API))
        return eglFailure("eglBindAPI(EGL_OPENGL_API)");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return eglFailure("creating an OpenGL 4.3 core context");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
        return eglFailure(("creating a " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixel buffer").c_str());
    if (!eglMakeCurrent(display, surface, surface, context))
        return eglFailure("eglMakeCurrent");
    return {};
}

// GLEW as Debian builds it loads the GL entry points through GLX, which hands out
// dispatch stubs that serve an EGL context as well, and then fails for want of a GLX
// display (there is none, or it is not the current context's). That failure concerns
// GLX's own extensions only: the GL ones are loaded when the entry points are there.
std::string HeadlessContext::loadEntryPoints() const
{
    // Has to be set before glewInit. It makes GLEW look up entry points even where the extension
    // string doesn't list them, as can happen with a core profile.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY)
        return std::string("loading the OpenGL entry points failed: ") +
               reinterpret_cast<const char*>(glewGetErrorString(result));
    // Since one GLEW error is let through above, the pointers themselves are tested: framebuffer
    // objects date from OpenGL 3.0, compute dispatch and debug callbacks from 4.3.
    if (!glGenFramebuffers || !glDispatchCompute || !glDebugMessageCallback)
        return "the context lacks OpenGL 4.3 entry points";
    return {};
}

} // namespace ZarvoLight
