#include <kt_concurrent/threads/CallQueue.h>
#include <kt_concurrent/threads/ManualCallQueue.h>
#include <kt_core/memory/GlobalPagedFreeStore.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

/** A queue that counts its hooks and lets the test drive it. */
class CountingQueue : public kt::CallQueue
{
public:
    explicit CountingQueue(Wakeup wakeup = Wakeup::signalled) : kt::CallQueue("Counting", wakeup) {}
    using kt::CallQueue::close;
    using kt::CallQueue::synchronize;

    std::atomic<int> signals{0};
    std::atomic<int> resets{0};

protected:
    void signal() override { ++signals; }
    void reset() override { ++resets; }
};

/** Counts its live copies, so a test can see whether a queue released what its items held. */
struct Tracked
{
    explicit Tracked(std::atomic<int>& c) : count(&c) { ++*count; }
    Tracked(const Tracked& o) : count(o.count) { ++*count; }
    ~Tracked() { --*count; }
    std::atomic<int>* count;
};

TEST(CallQueue, ItemsFromSeveralThreadsRunInPushOrderInOnePass)
{
    CountingQueue q;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        std::thread([&, i] { q.queue([&order, i] { order.push_back(i); }); }).join();

    EXPECT_EQ(order.size(), 0u); // queue always defers
    EXPECT_TRUE(q.synchronize());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(q.resets.load(), 1);

    EXPECT_FALSE(q.synchronize());
    EXPECT_EQ(q.resets.load(), 2); // reset runs even when nothing is pending
}

TEST(CallQueue, PolledQueueSignalsNothing)
{
    CountingQueue q(kt::CallQueue::Wakeup::polled);
    int runs = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        q.queue([&] { ++runs; });
        std::thread([&] { q.queue([&] { ++runs; }); }).join();
        EXPECT_TRUE(q.synchronize());
    }
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(q.signals.load(), 0);
    EXPECT_FALSE(q.synchronize());
}

TEST(CallQueue, SignalsOncePerChangeFromEmptyToNonEmpty)
{
    CountingQueue q;
    q.queue([] {});
    EXPECT_EQ(q.signals.load(), 1);
    q.queue([] {});
    EXPECT_EQ(q.signals.load(), 1);
    q.synchronize();
    q.queue([] {});
    EXPECT_EQ(q.signals.load(), 2);
    q.synchronize();
}

TEST(CallQueue, ManyProducersSignalOnceAndLoseNothing)
{
    CountingQueue q;
    std::atomic<int> sum{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back(
            [&]
            {
                for (int i = 0; i < 1000; ++i)
                    q.queue([&sum] { ++sum; });
            });
    for (auto& p : producers)
        p.join();
    EXPECT_EQ(q.signals.load(), 1);
    q.synchronize();
    EXPECT_EQ(sum.load(), 4000);
}

TEST(CallQueue, QueueBindsFunctionArgumentsAndMembersByValue)
{
    struct Target
    {
        juce::String got;
        void set(juce::String s, int n) { got = s + juce::String(n); }
    } target;

    CountingQueue q;
    {
        juce::String text("abc");
        q.queue(&Target::set, &target, text, 7);
        text = "changed";
    }
    q.synchronize();
    EXPECT_EQ(target.got, "abc7");
}

TEST(CallQueue, CallfFromAnotherThreadOnlyQueues)
{
    CountingQueue q;
    q.synchronize(); // the test thread is now the associated thread
    std::atomic<bool> ran{false};
    std::thread([&] { q.callf([&] { ran = true; }); }).join();
    EXPECT_FALSE(ran.load());
    q.synchronize();
    EXPECT_TRUE(ran.load());
}

TEST(CallQueue, CallfOnAssociatedThreadRunsEverythingBeforeReturning)
{
    CountingQueue q;
    q.synchronize();
    std::vector<int> order;
    q.queue([&] { order.push_back(1); });
    q.callf([&] { order.push_back(2); });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(CallQueue, CallfBeforeAnySynchronizeOnlyQueues)
{
    CountingQueue q;
    bool ran = false;
    q.callf([&] { ran = true; });
    EXPECT_FALSE(ran);
    q.synchronize();
    EXPECT_TRUE(ran);
}

TEST(CallQueue, CallFromInsideAnItemDoesNotRecurse)
{
    CountingQueue q;
    q.synchronize();
    std::vector<int> order;
    q.callf(
        [&]
        {
            order.push_back(1);
            q.callf([&] { order.push_back(3); });
            order.push_back(2);
        });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q.resets.load(), 2); // one pass for the outer call, which also ran the inner one
}

TEST(CallQueue, SynchronizeReturnsAtOnceWhileAnotherThreadRunsAPass)
{
    CountingQueue q;
    std::atomic<bool> inside{false}, release{false};
    q.queue(
        [&]
        {
            inside = true;
            while (!release)
                std::this_thread::yield();
        });
    bool secondRan = false;
    q.queue([&] { secondRan = true; });

    std::thread worker([&] { q.synchronize(); });
    while (!inside)
        std::this_thread::yield();
    EXPECT_FALSE(q.synchronize());
    EXPECT_FALSE(secondRan);
    release = true;
    worker.join();
    EXPECT_TRUE(secondRan);
}

TEST(CallQueue, CloseDrainsOnTheCallingThreadAndStillAcceptsWork)
{
    CountingQueue q;
    juce::Thread::ThreadID ranOn = nullptr;
    q.queue([&] { ranOn = juce::Thread::getCurrentThreadId(); });
    std::thread([&] { q.close(); }).join();
    EXPECT_NE(ranOn, nullptr);
    EXPECT_NE(ranOn, juce::Thread::getCurrentThreadId());

    bool later = false;
    q.queue([&] { later = true; });
    q.synchronize();
    EXPECT_TRUE(later);
}

TEST(CallQueue, DestroyingAQueueReleasesPendingItemsWithoutRunningThem)
{
    std::atomic<int> live{0};
    bool ran = false;
    {
        CountingQueue q;
        Tracked tracked(live);
        q.queue([tracked, &ran] { ran = true; });
        q.queue([tracked, &ran] { ran = true; });
        EXPECT_EQ(live.load(), 3);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(live.load(), 0);
}

TEST(CallQueue, AnItemReleasesWhatItHoldsBeforeTheNextItemRuns)
{
    std::atomic<int> live{0};
    std::vector<int> liveWhenRun;
    CountingQueue q;
    {
        Tracked tracked(live);
        for (int i = 0; i < 3; ++i)
            q.queue([tracked, &live, &liveWhenRun] { liveWhenRun.push_back(live.load()); });
    }
    EXPECT_EQ(live.load(), 3);
    EXPECT_TRUE(q.synchronize());
    // Each item sees its own copy and those of the items after it, none of the ones that already ran.
    EXPECT_EQ(liveWhenRun, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(live.load(), 0);
}

TEST(CallQueue, ItemsOfLaterPassesReuseTheMemoryOfEarlierOnes)
{
    // A block of items that all ran is kept for the next block instead of being given back for a second
    // or two, so a steady stream of calls takes no new pages from the system.
    auto pages = kt::GlobalPagedFreeStore::getInstance();
    CountingQueue q;
    std::atomic<long> sum{0};
    const auto systemPagesBefore = pages->getSystemAllocations();
    for (int pass = 0; pass < 200; ++pass)
    {
        for (int i = 0; i < 100; ++i)
            q.queue([&sum, i] { sum += i; });
        EXPECT_TRUE(q.synchronize());
    }
    EXPECT_EQ(sum.load(), 200L * 4950);
    // 20,000 items of about 40 bytes fill about a hundred pages; two or three are in use at any time.
    EXPECT_LE(pages->getSystemAllocations() - systemPagesBefore, 4u);
}

TEST(CallQueue, AnExceptionInAnItemIsReportedAndThePassGoesOn)
{
    std::mutex m;
    juce::StringArray reports;
    kt::CallQueue::setErrorHook(
        [&](const juce::String& queue, const juce::String& message)
        {
            const std::lock_guard<std::mutex> lock(m);
            reports.add(queue + ": " + message);
        });
    // The hook refers to this test's locals: it must go on every way out, a failed assertion included.
    struct HookReset
    {
        ~HookReset() { kt::CallQueue::setErrorHook(nullptr); }
    } hookReset;

    CountingQueue q;
    bool after = false;
    q.queue([] { throw std::runtime_error("boom"); });
    q.queue([&] { after = true; });
    EXPECT_TRUE(q.synchronize());
    EXPECT_TRUE(after);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], "Counting: boom");

    // The queue is not left marked as being synchronized.
    bool again = false;
    q.queue([&] { again = true; });
    EXPECT_TRUE(q.synchronize());
    EXPECT_TRUE(again);
}

TEST(ManualCallQueue, NothingRunsUntilTheOwnerSynchronizes)
{
    kt::ManualCallQueue q("Mixer");
    int runs = 0;
    q.queue([&] { ++runs; });
    q.callf([&] { ++runs; });
    std::thread([&] { q.callf([&] { ++runs; }); }).join();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(q.synchronize());
    EXPECT_EQ(runs, 3);
}

} // namespace

namespace
{

/** An item that records, when it runs, the ticket its push took and who pushed it. */
struct Stamp
{
    std::uint64_t ticket;
    int producer;
    int sequence;
};

class StampWork : public kt::CallQueue::Work
{
public:
    StampWork(std::vector<Stamp>& r, int p, int s) : record(r), producer(p), sequence(s) {}
    void operator()() override { record.push_back({kt::CallQueueWork::linkOf(this)->ticket, producer, sequence}); }

private:
    std::vector<Stamp>& record;
    const int producer;
    const int sequence;
};

void pushStamp(CountingQueue& q, std::vector<Stamp>& record, int producer, int sequence)
{
    q.queuep(new (q.getAllocator()) StampWork(record, producer, sequence));
}

/** Each producer's items in its order, every item once, tickets strictly increasing over all passes. */
void expectPushOrder(const std::vector<Stamp>& record, int producers, int perProducer)
{
    ASSERT_EQ(record.size(), size_t(producers * perProducer));
    std::vector<int> nextOf(size_t(producers), 0);
    for (size_t i = 0; i < record.size(); ++i)
    {
        if (i > 0)
            ASSERT_LT(record[i - 1].ticket, record[i].ticket) << "at item " << i;
        ASSERT_EQ(record[i].sequence, nextOf[size_t(record[i].producer)]++) << "producer " << record[i].producer;
    }
}

/** Starts producers first to first + count - 1, each pushing its stamps, and waits for them. */
void runProducers(CountingQueue& q, std::vector<Stamp>& record, int first, int count, int perProducer)
{
    std::vector<std::thread> threads;
    for (int p = first; p < first + count; ++p)
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < perProducer; ++i)
                    pushStamp(q, record, p, i);
            });
    for (auto& t : threads)
        t.join();
}

/** Runs passes on a thread of its own while the producers push, and a last one when it ends. */
class ConsumerThread
{
public:
    explicit ConsumerThread(CountingQueue& q)
        : thread(
              [this, &q]
              {
                  while (!done.load())
                  {
                      if (!q.synchronize())
                          std::this_thread::yield();
                      ++passes;
                  }
                  q.synchronize();
              })
    {
    }
    ~ConsumerThread()
    {
        done = true;
        thread.join();
    }

    /** Returns once a whole pass has run after the call: what was pushed before it has run and is freed. */
    void catchUp() const
    {
        const int seen = passes.load();
        while (passes.load() < seen + 2)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> done{false};
    std::atomic<int> passes{0};
    std::thread thread;
};

constexpr kt::CallQueue::Wakeup bothWakeups[] = {kt::CallQueue::Wakeup::signalled, kt::CallQueue::Wakeup::polled};

const char* nameOf(kt::CallQueue::Wakeup wakeup)
{
    return wakeup == kt::CallQueue::Wakeup::polled ? "polled" : "signalled";
}

TEST(CallQueueLanes, EightProducersRunInTicketOrderWhileTheConsumerRuns)
{
    constexpr int producers = 8, perProducer = 20000;
    for (const auto wakeup : bothWakeups)
    {
        SCOPED_TRACE(nameOf(wakeup));
        CountingQueue q(wakeup);
        std::vector<Stamp> record;
        {
            ConsumerThread consumer(q);
            runProducers(q, record, 0, producers, perProducer);
        }
        expectPushOrder(record, producers, perProducer);
    }
}

TEST(CallQueueLanes, ASecondProducerJoiningWhileTheFirstPushesRunsAfterWhatTheFirstPushedBefore)
{
    // A polled queue's first producer takes tickets without a locked instruction until a second one joins:
    // the join must not give out a ticket twice, and the second producer's first item must run after every
    // item the first producer had pushed before the join began.
    for (int trial = 0; trial < 300; ++trial)
    {
        CountingQueue q(kt::CallQueue::Wakeup::polled);
        std::vector<Stamp> record;
        std::atomic<int> pushedByFirst{0};
        int seenBeforeJoining = 0;
        {
            ConsumerThread consumer(q);
            std::thread first(
                [&]
                {
                    for (int i = 0; i < 2000; ++i)
                    {
                        pushStamp(q, record, 0, i);
                        pushedByFirst.store(i + 1, std::memory_order_release);
                    }
                });
            while (pushedByFirst.load(std::memory_order_acquire) < 1 + trial % 200)
                std::this_thread::yield();
            seenBeforeJoining = pushedByFirst.load(std::memory_order_acquire);
            pushStamp(q, record, 1, 0);
            first.join();
        }
        ASSERT_EQ(record.size(), 2001u) << "trial " << trial;
        size_t joinedAt = 0;
        for (size_t i = 0; i < record.size(); ++i)
        {
            if (i > 0)
                ASSERT_LT(record[i - 1].ticket, record[i].ticket) << "trial " << trial << ", item " << i;
            if (record[i].producer == 1)
                joinedAt = i;
        }
        ASSERT_GE(joinedAt, size_t(seenBeforeJoining)) << "trial " << trial;
    }
}

TEST(CallQueueLanes, PushesOrderedAcrossThreadsRunInThatOrder)
{
    // Eight threads take turns: each push happens after the previous one on another thread returned.
    constexpr int producers = 8, rounds = 500;
    for (const auto wakeup : bothWakeups)
    {
        SCOPED_TRACE(nameOf(wakeup));
        CountingQueue q(wakeup);
        std::vector<int> order;
        std::atomic<int> turn{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p)
            threads.emplace_back(
                [&, p]
                {
                    for (int k = p; k < producers * rounds; k += producers)
                    {
                        while (turn.load() != k)
                            std::this_thread::yield();
                        q.queue([&order, k] { order.push_back(k); });
                        turn.store(k + 1);
                    }
                });
        while (turn.load() < producers * rounds)
            q.synchronize();
        for (auto& t : threads)
            t.join();
        q.synchronize();
        ASSERT_EQ(order.size(), size_t(producers * rounds));
        for (int k = 0; k < producers * rounds; ++k)
            ASSERT_EQ(order[size_t(k)], k);
    }
}

TEST(CallQueueLanes, ItemsOfAProducerThatEndedRunInOrderWithWhatTheyHold)
{
    CountingQueue q;
    std::vector<juce::String> ran;
    std::atomic<int> live{0};
    for (int producer = 0; producer < 3; ++producer)
        std::thread(
            [&, producer]
            {
                Tracked tracked(live);
                for (int i = 0; i < 300; ++i)
                {
                    const juce::String text = "p" + juce::String(producer) + "-" + juce::String(i);
                    q.queue([&ran, text, tracked] { ran.push_back(text); });
                }
            })
            .join(); // each thread is gone before anything runs; the next one may take over its lane
    EXPECT_EQ(live.load(), 900);
    EXPECT_EQ(q.signals.load(), 1);
    EXPECT_TRUE(q.synchronize());
    ASSERT_EQ(ran.size(), 900u);
    for (int producer = 0; producer < 3; ++producer)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(ran[size_t(producer * 300 + i)], "p" + juce::String(producer) + "-" + juce::String(i));
    EXPECT_EQ(live.load(), 0);
}

TEST(CallQueueLanes, AnItemWhoseWorkPartIsNotItsFirstBaseRunsOnceAndIsDestroyed)
{
    struct OtherBase
    {
        virtual ~OtherBase() = default;
        int padding = 0;
    };
    struct LateWork : OtherBase, kt::CallQueue::Work
    {
        LateWork(std::vector<int>& r, std::atomic<int>& c, int v) : record(r), tracked(c), value(v) {}
        void operator()() override { record.push_back(value); }
        std::vector<int>& record;
        Tracked tracked;
        int value;
    };
    std::atomic<int> live{0};
    std::vector<int> record;
    CountingQueue q;
    q.queue([&record] { record.push_back(1); });
    q.queuep(new (q.getAllocator()) LateWork(record, live, 2));
    q.queue([&record] { record.push_back(3); });
    EXPECT_EQ(live.load(), 1);
    EXPECT_TRUE(q.synchronize());
    EXPECT_EQ(record, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(live.load(), 0);

    q.queuep(new (q.getAllocator()) LateWork(record, live, 4));
    EXPECT_EQ(live.load(), 1);
}

TEST(CallQueueLanes, TenThousandShortLivedProducersReuseLanesAndPages)
{
    // Lanes of ended threads are taken over and their blocks come back: memory stays bounded.
    auto pages = kt::GlobalPagedFreeStore::getInstance();
    CountingQueue q;
    std::vector<Stamp> record;
    constexpr int threads = 10000, concurrent = 8, perThread = 3;
    const int pagesLeftBefore = pages->getPagesLeft();
    {
        ConsumerThread consumer(q);
        for (int first = 0; first < threads; first += concurrent)
        {
            runProducers(q, record, first, concurrent, perThread);
            // Each ended thread's block stays taken until its items have run, and pages freed in a burst
            // stay kept for a while: a consumer starved by a loaded machine would be counted, not the queue.
            consumer.catchUp();
        }
    }
    expectPushOrder(record, threads, perThread);
    // Pages held now, by the queue's lanes or kept for reuse. Without reuse it would be a lane per thread
    // (about 300 pages) and a block per thread (10,000 pages).
    EXPECT_LE(pagesLeftBefore - pages->getPagesLeft(), 64);
}

} // namespace
