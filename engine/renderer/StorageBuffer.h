#pragma once

#include <GL/glew.h>

#include <cstddef>

namespace ZarvoLight {

// A shader storage buffer whose contents the CPU rewrites now and then (a skinned
// mesh's matrices): its store grows to the largest upload and is kept, so that uploads
// of a size it has held allocate nothing.
class StorageBuffer {
public:
    StorageBuffer();
    StorageBuffer(const StorageBuffer&) = delete;
    StorageBuffer& operator=(const StorageBuffer&) = delete;
    ~StorageBuffer();

    // Replaces the contents with `bytes` bytes from `data`; leaves no storage buffer bound
    // to the generic GL_SHADER_STORAGE_BUFFER target.
    void upload(const void* data, std::size_t bytes);
    // Replaces `bytes` bytes at `offset` with those from `data`, within what the last
    // upload held; leaves no storage buffer bound to GL_SHADER_STORAGE_BUFFER.
    void write(std::size_t offset, const void* data, std::size_t bytes);
    // Binds the whole store to an indexed GL_SHADER_STORAGE_BUFFER binding.
    void bind(GLuint binding) const;

private:
    GLuint buffer = 0;
    std::size_t capacity = 0;
};

} // namespace ZarvoLight
