/*
 * Drives the read/write mutex and the state wrapper from several threads. Atomic flags and short
 * sleeps bring each thread to a known phase before the test checks who holds the lock. The mutex
 * tests cover shared reading, a waiting writer that holds back later readers, and nested write
 * locking; the last test copies a two-field state while it is being written and counts mismatched
 * copies.
 */
#include <kt_concurrent/locks/ConcurrentState.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>

#include <common/Eventually.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

using orvane_test::eventually;

TEST(ReadWriteMutex, ReadersShareAWriterWaitsAndLaterReadersQueueBehindIt)
{
    kt::ReadWriteMutex mutex;
    std::atomic<int> readersInside{0};
    std::atomic<bool> releaseReaders{false}, writerIn{false}, lateReaderIn{false};

    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i)
        readers.emplace_back(
            [&]
            {
                kt::ReadWriteMutex::ScopedReadLock lock(mutex);
                ++readersInside;
                while (!releaseReaders)
                    std::this_thread::sleep_for(1ms);
                // The count drops while the read lock is still held, so the writer must find 0
                // once it gets in.
                --readersInside;
            });
    // EXPECT, not ASSERT, from here on: returning early with the threads still running would abort the run.
    EXPECT_TRUE(eventually([&] { return readersInside.load() == 2; })); // both hold the read side at once

    std::thread writer(
        [&]
        {
            kt::ReadWriteMutex::ScopedWriteLock lock(mutex);
            EXPECT_EQ(readersInside.load(), 0);
            writerIn = true;
            // Keeps the write side long enough for the late reader to show itself if it could get
            // in too.
            std::this_thread::sleep_for(20ms);
            EXPECT_FALSE(lateReaderIn.load());
            // Cleared before the lock is released: the late reader can see true only if both are
            // inside at once.
            writerIn = false;
        });
    EXPECT_TRUE(eventually([&] { return mutex.getNumWriters() == 1; })); // the writer is waiting
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(writerIn.load());

    std::thread lateReader(
        [&]
        {
            kt::ReadWriteMutex::ScopedReadLock lock(mutex);
            lateReaderIn = true;
            EXPECT_FALSE(writerIn.load());
        });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(lateReaderIn.load()); // a waiting writer keeps new readers out

    releaseReaders = true;
    for (auto& r : readers)
        r.join();
    writer.join();
    lateReader.join();
    EXPECT_TRUE(lateReaderIn.load());
}

TEST(ReadWriteMutex, TheWriteSideIsRecursive)
{
    kt::ReadWriteMutex mutex;
    mutex.enterWrite();
    mutex.enterWrite();
    mutex.exitWrite();
    mutex.exitWrite();

    std::atomic<bool> read{false};
    // A second thread takes the read side, since a write level left over after the two exits would
    // block it; the join would then hang.
    std::thread(
        [&]
        {
            kt::ReadWriteMutex::ScopedReadLock lock(mutex);
            read = true;
        })
        .join();
    EXPECT_TRUE(read.load());
}

TEST(ConcurrentState, ReadersNeverSeeAHalfWrittenState)
{
    struct Pair
    {
        int a = 0;
        int b = 0;
    };
    kt::ConcurrentState<Pair> state;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};

    std::thread writer(
        [&]
        {
            for (int i = 1; i <= 20000; ++i)
            {
                kt::ConcurrentState<Pair>::WriteAccess w(state);
                w->a = i;
                w->b = -i;
            }
            stop = true;
        });
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                const auto copy = state.get();
                // The writer keeps b equal to -a, and the initial 0 and 0 fit as well. A copy with
                // a = 5 and b = -4 would count as torn.
                if (copy.a != -copy.b)
                    ++torn;
            }
        });
    writer.join();
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    kt::ConcurrentState<Pair>::ReadAccess r(state);
    EXPECT_EQ(r->a, 20000);
}

} // namespace
