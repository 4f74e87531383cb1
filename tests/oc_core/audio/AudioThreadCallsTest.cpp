#include "AllocationCounter.h"

#include <kt_concurrent/listeners/ListenersBase.h>
#include <kt_concurrent/threads/ManualCallQueue.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvane_test;

namespace
{
void bump(std::atomic<int>* count)
{
    ++*count;
}
} // namespace

// The audio-device thread may be a new thread when it first hands work on (a device restart makes one): its
// first calls onto queues it never used, with the lane memory readied as the mixer readies it, take nothing
// from the system allocator. The calls still run after the thread has ended.
TEST(AudioThreadCalls, AThreadsFirstCallsOntoNewQueuesAllocateNothing)
{
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    kt::ManualCallQueue mixerQueue("Mixer"), streamQueue("Stream");
    kt::ListenersBase::reserveForRegistrations();

    std::atomic<int> ran{0};
    long allocations = -1;
    std::thread(
        [&]
        {
            const ScopedAllocationCount count;
            for (int i = 0; i < 20; ++i)
            {
                mixerQueue.queue(&bump, &ran);
                streamQueue.queue(&bump, &ran);
            }
            allocations = count.count();
        })
        .join();

    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(mixerQueue.synchronize());
    EXPECT_TRUE(streamQueue.synchronize());
    EXPECT_EQ(ran.load(), 40);
}
