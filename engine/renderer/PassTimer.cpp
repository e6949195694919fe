#include "renderer/PassTimer.h"

#include <GL/glew.h>

#include <algorithm>

namespace ZarvoLight {

PassTimer::PassTimer(std::size_t passCount)
    : queries(framesLate * (passCount + 1)), milliseconds(passCount, -1.0f), stamps(passCount + 1)
{
    glGenQueries(static_cast<GLsizei>(queries.size()), queries.data());
}

PassTimer::~PassTimer()
{
    glDeleteQueries(static_cast<GLsizei>(queries.size()), queries.data());
}

void PassTimer::restart()
{
    marks.fill(0);
    std::fill(milliseconds.begin(), milliseconds.end(), -1.0f);
}

void PassTimer::beginFrame()
{
    current = (current + 1) % framesLate;
    takeIn(current);
    marks[current] = 0;
    mark();
}

void PassTimer::endPass()
{
    mark();
}

void PassTimer::mark()
{
    if (marks[current] > passCount())
        return;
    glQueryCounter(query(current, marks[current]), GL_TIMESTAMP);
    ++marks[current];
}

// Timestamps complete in order: when the set's last one is ready, all are. A set whose
// results are late is overwritten, and the figures stay those of an earlier frame.
void PassTimer::takeIn(std::size_t set)
{
    const std::size_t count = marks[set];
    if (count < 2)
        return;
    GLint ready = GL_FALSE;
    glGetQueryObjectiv(query(set, count - 1), GL_QUERY_RESULT_AVAILABLE, &ready);
    if (!ready)
        return;
    for (std::size_t i = 0; i < count; ++i)
        glGetQueryObjectui64v(query(set, i), GL_QUERY_RESULT, reinterpret_cast<GLuint64*>(&stamps[i]));
    for (std::size_t pass = 0; pass < passCount(); ++pass)
        milliseconds[pass] = pass + 1 < count ? static_cast<float>(stamps[pass + 1] - stamps[pass]) * 1e-6f : -1.0f;
}

} // namespace ZarvoLight
