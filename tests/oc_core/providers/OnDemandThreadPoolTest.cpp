/*
 * Checks that a thread pool is built on first use and that callers racing for it get the same one.
 * Running threads are seen from outside the class, by counting the Linux tasks of this process
 * named Pool, so the first test compares against a count taken before its pool exists.
 */
#include <oc_core/providers/OnDemandThreadPool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using oc::OnDemandThreadPool;

namespace
{
/** Threads of this process that JUCE named as pool threads. */
int poolThreads()
{
    int n = 0;
    // Linux keeps one directory per thread here. Its comm file ends in a line break, which trim()
    // removes before the comparison.
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        if (task.getChildFile("comm").loadFileAsString().trim() == "Pool")
            ++n;
    return n;
}
} // namespace

TEST(OnDemandThreadPool, NoThreadRunsUntilTheFirstJobAsksForThePool)
{
    const int before = poolThreads();
    OnDemandThreadPool pool(2, juce::Thread::Priority::background);
    EXPECT_FALSE(pool.isRunning());
    EXPECT_EQ(poolThreads(), before);

    juce::WaitableEvent ran;
    pool.get().addJob([&ran] { ran.signal(); });
    EXPECT_TRUE(ran.wait(10000));
    EXPECT_TRUE(pool.isRunning());
    EXPECT_EQ(pool.get().getNumThreads(), 2);
    // Each thread names itself once it runs: the second may not have yet.
    for (int i = 0; i < 1000 && poolThreads() < before + 2; ++i)
        juce::Thread::sleep(10);
    EXPECT_EQ(poolThreads(), before + 2);
}

TEST(OnDemandThreadPool, ThreadsAskingAtOnceShareOnePool)
{
    OnDemandThreadPool pool(1, juce::Thread::Priority::background);
    // Sized before the threads start, so the elements stay in place and each asker writes its own
    // slot without a lock. The joins come before the slots are read.
    std::vector<juce::ThreadPool*> seen(8, nullptr);
    std::vector<std::thread> askers;
    std::atomic<int> jobs{0};
    for (size_t i = 0; i < seen.size(); ++i)
        askers.emplace_back(
            [&, i]
            {
                seen[i] = &pool.get();
                seen[i]->addJob([&jobs] { ++jobs; });
            });
    for (auto& t : askers)
        t.join();
    for (auto* p : seen)
        EXPECT_EQ(p, seen.front());
    // Every job runs; none is dropped or run twice.
    for (int i = 0; i < 1000 && jobs.load() < (int) seen.size(); ++i)
        juce::Thread::sleep(10);
    EXPECT_EQ(jobs.load(), (int) seen.size());
}
