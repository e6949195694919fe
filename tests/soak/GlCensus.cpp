/*
 * Counts live GL objects and resident memory at one moment, so that two moments of a run can be
 * compared. take goes through a table with a row for each kind: nextName makes and deletes an
 * object to learn a name, and that name sets how far isLive is asked.
 */
#include "GlCensus.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

struct GlKind {
    const char* name;
    GLuint (*nextName)();
    GLboolean (*isLive)(GLuint);
};

GLuint nextProgramName()
{
    const GLuint name = glCreateProgram();
    glDeleteProgram(name);
    return name;
}

GLuint nextShaderName()
{
    const GLuint name = glCreateShader(GL_VERTEX_SHADER);
    glDeleteShader(name);
    return name;
}

// The next free name of a kind made with glGen*.
#define ZARVO_NEXT_NAME(gen, del) [] { GLuint n = 0; gen(1, &n); del(1, &n); return n; }

// GLEW loads these entry points at run time, so the lambdas look each one up when called, not when
// the table is built.
const GlKind glKinds[] = {
    {"buffers", ZARVO_NEXT_NAME(glGenBuffers, glDeleteBuffers), [](GLuint n) { return glIsBuffer(n); }},
    {"textures", ZARVO_NEXT_NAME(glGenTextures, glDeleteTextures), [](GLuint n) { return glIsTexture(n); }},
    {"vertex arrays", ZARVO_NEXT_NAME(glGenVertexArrays, glDeleteVertexArrays),
     [](GLuint n) { return glIsVertexArray(n); }},
    {"frame buffers", ZARVO_NEXT_NAME(glGenFramebuffers, glDeleteFramebuffers),
     [](GLuint n) { return glIsFramebuffer(n); }},
    {"render buffers", ZARVO_NEXT_NAME(glGenRenderbuffers, glDeleteRenderbuffers),
     [](GLuint n) { return glIsRenderbuffer(n); }},
    {"programs", nextProgramName, [](GLuint n) { return glIsProgram(n); }},
    {"shaders", nextShaderName, [](GLuint n) { return glIsShader(n); }},
};
static_assert(std::size(glKinds) == GlCensus::kindCount);

} // namespace

const char* GlCensus::kindName(std::size_t kind)
{
    return glKinds[kind].name;
}

GlCensus GlCensus::take()
{
    GlCensus census;
    census.resident = residentBytes();
    for (std::size_t k = 0; k < kindCount; ++k) {
        census.next[k] = glKinds[k].nextName();
        // At least 65535 names are tried: a next name of 300 gives the bound 65536, and 70000
        // gives 71024. Counting starts at 1 because 0 names no object.
        const GLuint bound = std::max<GLuint>(census.next[k] + 1024, 1u << 16);
        for (GLuint name = 1; name < bound; ++name)
            census.live[k] += glKinds[k].isLive(name) ? 1 : 0;
    }
    return census;
}

long residentBytes()
{
    long pages = 0;
    long resident = 0;
    // The first two fields of statm are total and resident size in pages. If the read fails,
    // resident stays 0 and so does the result.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}
