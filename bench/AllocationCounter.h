#pragma once

#include <cstdint>

// Counts the calls of the global operator new (every form) that the thread which
// called `start` makes, until `stop`. The benchmark binary replaces operator new and
// delete for this; nothing else in the project does. Other threads (the log reader,
// the driver's workers) are not counted: the frame loop runs on the main thread.
namespace AllocationCounter {

void start();
void stop();
std::uint64_t calls();
std::uint64_t bytes();

} // namespace AllocationCounter
