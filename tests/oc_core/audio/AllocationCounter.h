#pragma once

#include <pthread.h>

#include <string>

namespace orvane_test
{
/** Counts the system allocator's calls (malloc and everything built on it, operator new included) made by
    one thread, while counting is on. */
struct AllocationCounter
{
    static void countThread(pthread_t thread);
    static void stop();
    static long count();
    /** Where the last counted allocation was made from. */
    static void* lastCaller();
    static std::string describe(void* address);
};
} // namespace orvane_test
