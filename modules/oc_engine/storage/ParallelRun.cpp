/*
 * Shares items among a few threads through one atomic counter, so a thread that finishes early
 * simply takes the next number. The calling thread sleeps on a condition variable and reports
 * progress, then joins the pool, which keeps the captured locals alive until the workers have
 * returned.
 */
#include "ParallelRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace oc
{
void ParallelRun::forEach(int items, int threads, const Work& work, const Finished& finished)
{
    // Three items with eight threads start three; zero items give zero threads and take the plain
    // loop, which then does nothing.
    threads = std::min(threads, items);
    if (threads <= 1)
    {
        for (int i = 0; i < items; ++i)
        {
            work(i);
            if (finished)
                finished(i);
        }
        return;
    }

    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable woken;
    int done = 0, lastFinished = 0;
    const auto worker = [&]
    {
        for (int i; (i = next++) < items;)
        {
            work(i);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ++done;
                lastFinished = i;
            }
            woken.notify_one();
        }
    };

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
    {
        try
        {
            pool.emplace_back(worker);
        }
        catch (const std::system_error&)
        {
            break; // out of threads: those started (or this one) do all the work
        }
    }
    if (pool.empty())
        worker();

    for (int seen = 0; seen < items;)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Items finishing between two wakes share one report: if done goes from 2 to 5, finished
        // is called once.
        woken.wait(lock, [&] { return done > seen; });
        seen = done;
        const int last = lastFinished;
        lock.unlock();
        if (finished)
            finished(last);
    }
    for (auto& thread : pool)
        thread.join();
}
} // namespace oc
