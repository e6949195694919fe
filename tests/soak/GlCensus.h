#pragma once

#include <GL/glew.h>

#include <cstddef>

// What a long run holds: resident memory and the live GL objects of each kind, counted
// by asking GL (glIs*) about every name up to well past the next free one.
struct GlCensus {
    static constexpr std::size_t kindCount = 7;
    // "buffers", "textures", "vertex arrays", "frame buffers", "render buffers",
    // "programs", "shaders".
    static const char* kindName(std::size_t kind);

    long resident = 0;
    GLuint live[kindCount] = {};
    GLuint next[kindCount] = {};

    // Takes the census now; the GL context must be current.
    static GlCensus take();
};

// Resident memory of this process, in bytes.
long residentBytes();
