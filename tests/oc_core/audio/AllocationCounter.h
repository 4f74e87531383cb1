#pragma once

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
} // namespace orvane_test
