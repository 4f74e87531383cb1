/*
 * Checks the count and wake-up order of the semaphore, then how often a thread group runs the work
 * given to it. The count goes below zero by one for each waiting thread, and the first test uses
 * this to line up its waiters in a known order. Results written by other threads are read under a
 * lock, as atomics or after a join.
 */
#include <kt_concurrent/threads/Semaphore.h>
#include <kt_concurrent/threads/ThreadGroup.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

TEST(Semaphore, WakesTheMostRecentWaitersFirst)
{
    kt::Semaphore semaphore(0);
    std::mutex m;
    std::vector<int> woken;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back(
            [&, i]
            {
                semaphore.wait();
                const std::lock_guard<std::mutex> lock(m);
                woken.push_back(i);
            });
        // For i = 1 this polls until the count has dropped to -2, meaning both threads started so
        // far are waiting.
        while (semaphore.getCount() > -(i + 1)) // waiter i queues before the next one starts
            std::this_thread::sleep_for(1ms);
    }

    // Three waiters put the count at -3, so two signals leave -1: waiter 0 is still blocked.
    semaphore.signal(2);
    const auto end = std::chrono::steady_clock::now() + 5s;
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> lock(m);
            if (woken.size() >= 2 || std::chrono::steady_clock::now() > end)
                break;
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(semaphore.getCount(), -1);
    {
        const std::lock_guard<std::mutex> lock(m);
        // The two woken threads race for the mutex and may record themselves in either order, so
        // only the set is compared.
        std::vector<int> sorted = woken;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{1, 2}));
    }
    // Releases waiter 0, without which the joins would never return.
    semaphore.signal(1);
    for (auto& w : waiters)
        w.join();
    EXPECT_EQ(woken.back(), 0);
}

TEST(Semaphore, AWaitAfterASignalReturnsAtOnce)
{
    // Each wait runs on a thread of its own, so a lost count fails the test instead of hanging it.
    const auto returnsSoon = [](kt::Semaphore& semaphore)
    {
        // The destructor of this future blocks until its thread ends, so a stuck waiter has to be
        // released before the lambda returns.
        auto waiting = std::async(std::launch::async, [&semaphore] { semaphore.wait(); });
        const bool returned = waiting.wait_for(5s) == std::future_status::ready;
        if (!returned)
            semaphore.signal(1); // lets the waiter go so the test can end
        return returned;
    };
    kt::Semaphore semaphore(0);
    semaphore.signal(1);
    EXPECT_EQ(semaphore.getCount(), 1);
    EXPECT_TRUE(returnsSoon(semaphore));
    EXPECT_EQ(semaphore.getCount(), 0) << "the wait took the count";

    kt::Semaphore initial(2);
    EXPECT_TRUE(returnsSoon(initial));
    EXPECT_TRUE(returnsSoon(initial));
    EXPECT_EQ(initial.getCount(), 0);
}

TEST(ParallelFor, RunsEveryIndexExactlyOnce)
{
    kt::ThreadGroup group(2);
    kt::ParallelFor loop(group);

    struct Count : kt::ParallelFor::Iteration
    {
        // Sized for the largest n, so that a loop over 5 also shows indices 5 to 63 untouched.
        std::atomic<int> hits[64] = {};
        void operator()(int index) override { ++hits[index]; }
    };

    for (int n : {0, 1, 5, 64})
    {
        Count count;
        loop.doLoop(n, count);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(count.hits[i].load(), i < n ? 1 : 0) << "n=" << n << " index " << i;
    }
}

TEST(ThreadGroup, CallfRunsOncePerThreadUpToTheLimit)
{
    std::atomic<int> runs{0};
    {
        kt::ThreadGroup group(3);
        EXPECT_EQ(group.getNumberOfThreads(), 3);
        group.callf(2, [&] { ++runs; });
        // A limit of -1 means one run on each of the 3 threads, which with the 2 runs above gives
        // 5.
        group.callf(-1, [&] { ++runs; });
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (runs < 5 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(runs.load(), 5);
}

} // namespace
