#pragma once

#include <pthread.h>

namespace orvane_test
{
/** Counts the system allocations (operator new and the malloc family) made by the calling thread while
    counting is on. Not available under ThreadSanitizer, which owns the allocator itself. */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    long count() const;
    static bool available();
};

/** Counts the system allocations another thread makes (the audio-device thread), while counting is on. */
struct ThreadAllocationCounter
{
    static void countThread(pthread_t thread);
    static void stop();
    static long count();
};
} // namespace orvane_test
