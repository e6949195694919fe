/*
 * Keeps one GL buffer whose store grows when an upload exceeds it: upload refills it from the
 * start, write patches a range, and bind attaches it to an indexed binding for shaders.
 */
#include "renderer/StorageBuffer.h"

namespace ZarvoLight {

StorageBuffer::StorageBuffer()
{
    glGenBuffers(1, &buffer);
}

StorageBuffer::~StorageBuffer()
{
    glDeleteBuffers(1, &buffer);
}

void StorageBuffer::upload(const void* data, std::size_t bytes)
{
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    if (bytes > capacity) {
        glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
        capacity = bytes;
    } else {
        // A smaller upload leaves older bytes after its own: 64 bytes sent after 256 keep bytes 64
        // to 255, which bind still exposes.
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void StorageBuffer::write(std::size_t offset, const void* data, std::size_t bytes)
{
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void StorageBuffer::bind(GLuint binding) const
{
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, buffer);
}

} // namespace ZarvoLight
