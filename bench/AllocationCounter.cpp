/*
 * Replaces the global operator new and delete and tallies what one thread allocates. Each new form
 * goes through allocate or allocateAligned, which pass the size to note before asking the C heap
 * for memory. The shared totals grow only while counting is on and the caller is the thread that
 * called start. Stopping leaves them in place, so they can be read until the next start.
 */
#include "AllocationCounter.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
pthread_t countedThread;
std::uint64_t callCount = 0;
std::uint64_t byteCount = 0;

void note(std::size_t size)
{
    if (!counting.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), countedThread))
        return;
    ++callCount;
    byteCount += size;
}

void* allocate(std::size_t size)
{
    // Counted before the result is known: a request that fails still counts, and a size of 0 adds
    // one call and 0 bytes.
    note(size);
    // malloc(0) may return null, which orThrow would take for a failure, so one byte is asked for.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    note(size);
    void* memory = nullptr;
    // posix_memalign rejects alignments below a pointer's size: with 8-byte pointers, an alignment
    // of 4 is raised to 8.
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    return posix_memalign(&memory, align, size == 0 ? 1 : size) == 0 ? memory : nullptr;
}

void* orThrow(void* memory)
{
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

} // namespace

namespace AllocationCounter {

void start()
{
    callCount = 0;
    byteCount = 0;
    countedThread = pthread_self();
    // Switched on last, once the totals are zero and the thread is set.
    counting = true;
}

void stop()
{
    counting = false;
}

std::uint64_t calls()
{
    return callCount;
}

std::uint64_t bytes()
{
    return byteCount;
}

} // namespace AllocationCounter

void* operator new(std::size_t size) { return orThrow(allocate(size)); }
void* operator new[](std::size_t size) { return orThrow(allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

// free releases memory from both malloc and posix_memalign, so every delete form ends in the same
// call.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
