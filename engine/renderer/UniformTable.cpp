/*
 * Builds an open-addressed hash table of a program's uniform locations and answers lookups from
 * it. The constructor first collects the active uniforms, sizes the slots once for all their
 * names, then inserts them; the table never grows afterwards. insert and find share slotOf, which
 * probes from the hash's slot, while the names themselves lie in one string that slots point into
 * by offset.
 */
#include "renderer/UniformTable.h"

#include <cstring>

namespace ZarvoLight {

namespace {

// FNV-1a over the name's bytes.
std::uint32_t hashOf(const char* name)
{
    std::uint32_t hash = 2166136261u;
    for (const char* c = name; *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    return hash;
}

struct ActiveUniform {
    std::string name;
    GLint arraySize;
    GLint location;
};

ActiveUniform activeUniform(GLuint program, GLuint index)
{
    const GLenum properties[] = {GL_NAME_LENGTH, GL_ARRAY_SIZE, GL_LOCATION};
    GLint values[3] = {0, 0, -1};
    glGetProgramResourceiv(program, GL_UNIFORM, index, 3, properties, 3, nullptr, values);
    // GL_NAME_LENGTH counts the terminating NUL but the written length does not, so the string is
    // made large enough for both and then cut to the name.
    std::string name(static_cast<std::size_t>(values[0] > 0 ? values[0] : 1), '\0');
    GLsizei written = 0;
    glGetProgramResourceName(program, GL_UNIFORM, index, values[0], &written, name.data());
    name.resize(static_cast<std::size_t>(written));
    return {name, values[1], values[2]};
}

// The number of slots for `count` names: a power of two at least twice as large, so
// that probes stay short.
std::size_t capacityFor(std::size_t count)
{
    // Ten names need 20 slots, so 16 doubles to 32.
    std::size_t capacity = 16;
    while (capacity < 2 * count)
        capacity *= 2;
    return capacity;
}

} // namespace

UniformTable::UniformTable(GLuint program)
{
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Leaves the slots empty, which find checks before it probes.
    if (linked != GL_TRUE)
        return;
    GLint resources = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &resources);
    std::vector<ActiveUniform> uniforms;
    std::size_t names = 0;
    for (GLint i = 0; i < resources; ++i) {
        ActiveUniform uniform = activeUniform(program, static_cast<GLuint>(i));
        if (uniform.location < 0)
            continue;
        // An upper bound: an array of 4 takes five names, the bare one and [0] to [3], while a
        // plain uniform uses one of its two.
        names += static_cast<std::size_t>(uniform.arraySize) + 1;
        uniforms.push_back(std::move(uniform));
    }
    slots.resize(capacityFor(names));
    // An array is listed once, as "name[0]": its elements hold consecutive locations.
    for (const ActiveUniform& uniform : uniforms) {
        insert(uniform.name, uniform.location);
        const std::size_t size = uniform.name.size();
        // The length test comes first, since size - 3 would wrap round for a shorter name.
        if (size < 3 || uniform.name.compare(size - 3, 3, "[0]") != 0)
            continue;
        const std::size_t bracket = size - 3;
        const std::string base = uniform.name.substr(0, bracket);
        insert(base, uniform.location);
        for (GLint element = 1; element < uniform.arraySize; ++element)
            insert(base + "[" + std::to_string(element) + "]", uniform.location + element);
    }
}

GLint UniformTable::find(const char* name) const
{
    if (slots.empty())
        return -1;
    const Slot* slot = slotOf(name, hashOf(name));
    // A free slot holds -1, so a missing name needs no case of its own.
    return slot->location;
}

void UniformTable::insert(const std::string& name, GLint location)
{
    const std::uint32_t hash = hashOf(name.c_str());
    Slot* slot = const_cast<Slot*>(slotOf(name.c_str(), hash));
    if (slot->location >= 0)
        return;
    *slot = {hash, static_cast<std::uint32_t>(names.size()), location};
    names.append(name).push_back('\0');
    ++count;
}

// The slot holding `name`, or the free one where it would go.
const UniformTable::Slot* UniformTable::slotOf(const char* name, std::uint32_t hash) const
{
    const std::size_t mask = slots.size() - 1;
    // The mask works because the size is a power of two: with 16 slots, hash 31 starts at slot 15
    // and goes on to slot 0. At least half the slots stay free, so the loop ends.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        // Names are never removed, so a free slot proves that the name is not further on.
        if (slot.location < 0)
            return &slot;
        if (slot.hash == hash && std::strcmp(names.c_str() + slot.nameOffset, name) == 0)
            return &slot;
    }
}

} // namespace ZarvoLight
