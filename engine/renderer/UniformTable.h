#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZarvoLight {

// The locations of a linked program's uniforms by name, read once from the program's
// active resources, so that setting a uniform by name asks GL nothing and allocates
// nothing. Names are those glGetUniformLocation takes: "u_ModelMatrix", a struct's
// "dirL.color", an array's "u_MorphWeights" (its first element) and "u_MorphWeights[3]".
// Uniforms of a uniform block have no location and are not kept.
class UniformTable {
public:
    UniformTable() = default;
    // Reads `program`'s active uniforms; empty for a program that did not link.
    explicit UniformTable(GLuint program);

    // -1 for a name the program does not use, as GL itself answers.
    GLint find(const char* name) const;
    std::size_t size() const { return count; }

private:
    struct Slot {
        std::uint32_t hash = 0;
        // Into `names`; a slot whose location is -1 is free.
        std::uint32_t nameOffset = 0;
        GLint location = -1;
    };

    void insert(const std::string& name, GLint location);
    const Slot* slotOf(const char* name, std::uint32_t hash) const;

    std::vector<Slot> slots;
    // Every name, each followed by a NUL.
    std::string names;
    std::size_t count = 0;
};

} // namespace ZarvoLight
