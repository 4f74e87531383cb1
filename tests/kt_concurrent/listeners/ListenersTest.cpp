#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/GuiCallQueue.h>
#include <kt_concurrent/threads/ManualCallQueue.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <kt_core/diagnostic/Error.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

struct Listener
{
    virtual ~Listener() = default;
    virtual void onValue(int value) {}
    virtual void onText(juce::String text) {}
};

/** Records what reached it, and on which thread. */
struct Recorder : Listener
{
    explicit Recorder(juce::String n = {}) : name(std::move(n)) {}

    void onValue(int value) override
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            values.push_back(value);
            threads.push_back(juce::Thread::getCurrentThreadId());
        }
        if (log != nullptr)
            log->push_back(name);
        if (onCall)
            onCall();
    }
    void onText(juce::String text) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        texts.add(text);
    }

    std::vector<int> getValues()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return values;
    }

    juce::String name;
    std::mutex mutex;
    std::vector<int> values;
    std::vector<juce::Thread::ThreadID> threads;
    juce::StringArray texts;
    std::vector<juce::String>* log = nullptr;
    std::function<void()> onCall;
};

/** Runs fn on another thread: deliveries made there only queue onto the test's queues. */
template <class Fn>
void fromOtherThread(Fn&& fn)
{
    std::thread(std::forward<Fn>(fn)).join();
}

/** An owner-polled queue that the test drives; the test thread becomes its thread. */
struct TestQueue : kt::ManualCallQueue
{
    TestQueue() : kt::ManualCallQueue("Test") { synchronize(); }
};

TEST(Listeners, CallRunsListenersOnTheirOwnQueues)
{
    kt::GuiCallQueue gui;
    kt::ThreadWithCallQueue worker("Worker");
    worker.start(nullptr);

    std::vector<juce::String> log;
    Recorder a("a"), b("b"), w("w");
    a.log = &log;
    b.log = &log;
    kt::Listeners<Listener> listeners;
    listeners.add(&a, gui);
    listeners.add(&w, worker);
    listeners.add(&b, gui);

    listeners.call(&Listener::onValue, 7);
    EXPECT_EQ(log, (std::vector<juce::String>{"a", "b"})); // before call returned, in the order added

    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (w.getValues().empty() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep(1);
    worker.stop(true);
    ASSERT_EQ(w.getValues(), std::vector<int>{7});
    EXPECT_NE(w.threads[0], juce::Thread::getCurrentThreadId());
}

TEST(Listeners, QueueAlwaysDefers)
{
    TestQueue q;
    Recorder r;
    kt::Listeners<Listener> listeners;
    listeners.add(&r, q);
    listeners.queue(&Listener::onValue, 1);
    EXPECT_TRUE(r.getValues().empty());
    q.synchronize();
    EXPECT_EQ(r.getValues(), std::vector<int>{1});
}

TEST(Listeners, ArgumentsAreOwnedByTheCall)
{
    TestQueue q;
    Recorder r;
    kt::Listeners<Listener> listeners;
    listeners.add(&r, q);
    {
        juce::String text("station");
        listeners.queue(&Listener::onText, text.toRawUTF8()); // converted to the member's own type
        text = "overwritten";
    }
    q.synchronize();
    EXPECT_EQ(r.texts, juce::StringArray{"station"});
}

TEST(Listeners, AListenerAddedDuringADeliveryDoesNotReceiveIt)
{
    TestQueue q;
    Recorder late, first;
    kt::Listeners<Listener> listeners;
    first.onCall = [&] { listeners.add(&late, q); };
    listeners.add(&first, q);
    listeners.call(&Listener::onValue, 1);
    EXPECT_EQ(first.getValues(), std::vector<int>{1});
    EXPECT_TRUE(late.getValues().empty());

    listeners.remove(&first);
    listeners.call(&Listener::onValue, 2);
    EXPECT_EQ(late.getValues(), std::vector<int>{2});
}

TEST(Listeners, ACallbackMayRemoveListenersAndARemovedListenerGetsNothingMore)
{
    // Listener code runs with no lock of the list held (a write lock taken from inside a callback would
    // otherwise deadlock), and the second listener, removed by the first one's callback in the same pass,
    // must not receive the call any more.
    TestQueue q;
    Recorder first, second;
    kt::Listeners<Listener> listeners;
    first.onCall = [&]
    {
        listeners.remove(&second);
        listeners.remove(&first);
    };
    listeners.add(&first, q);
    listeners.add(&second, q);

    std::thread caller([&] { listeners.queue(&Listener::onValue, 1); });
    caller.join();
    q.synchronize();
    EXPECT_EQ(first.getValues(), std::vector<int>{1});
    EXPECT_TRUE(second.getValues().empty());
    EXPECT_EQ(listeners.getNumGroups(), 0);
}

TEST(Listeners, UpdateCoalescesPerMemberAndQueue)
{
    TestQueue q;
    Recorder r;
    kt::Listeners<Listener> listeners;
    listeners.add(&r, q);

    fromOtherThread(
        [&]
        {
            listeners.update(&Listener::onValue, 1);
            listeners.update(&Listener::onValue, 2);
            listeners.update(&Listener::onValue, 3);
            listeners.update(&Listener::onText, juce::String("x"));
        });
    q.synchronize();
    EXPECT_EQ(r.getValues(), std::vector<int>{3});
    EXPECT_EQ(r.texts, juce::StringArray{"x"});

    fromOtherThread([&] { listeners.update(&Listener::onValue, 4); }); // a new burst after the drain
    q.synchronize();
    EXPECT_EQ(r.getValues(), (std::vector<int>{3, 4}));
}

TEST(Listeners, UpdateBurstIsFilteredByItsFirstTimestamp)
{
    TestQueue q;
    Recorder early, late;
    kt::Listeners<Listener> listeners;
    listeners.add(&early, q);
    fromOtherThread([&] { listeners.update(&Listener::onValue, 1); });
    listeners.add(&late, q);
    fromOtherThread([&] { listeners.update(&Listener::onValue, 2); });
    q.synchronize();
    EXPECT_EQ(early.getValues(), std::vector<int>{2});
    EXPECT_TRUE(late.getValues().empty());
}

TEST(Listeners, UpdateRejectsAMemberOverSixteenBytes)
{
    struct Open : kt::Listeners<Listener>
    {
        using kt::Listeners<Listener>::getCallStore;
    } listeners;
    TestQueue q;
    Recorder r;
    listeners.add(&r, q);
    unsigned char bytes[17] = {};
    try
    {
        listeners.updatep(bytes, sizeof(bytes), nullptr);
        FAIL() << "no error";
    }
    catch (const kt::Error& e)
    {
        EXPECT_EQ(e.code(), kt::Error::general);
        EXPECT_EQ(e.getReasonText(), "the Proxy member is too large");
    }
}

TEST(Listeners, Queue1DeliversOnTheFirstQueueOnly)
{
    TestQueue q1, q2;
    Recorder r, other;
    kt::Listeners<Listener> listeners;
    // Groups keep the order of their creation: q2's group comes first, although r joined q1 first.
    listeners.add(&other, q2);
    listeners.add(&r, q1);
    listeners.add(&r, q2);
    listeners.queue1(&r, &Listener::onValue, 5);
    q1.synchronize();
    EXPECT_TRUE(r.getValues().empty());
    q2.synchronize();
    EXPECT_EQ(r.getValues(), std::vector<int>{5});
    EXPECT_TRUE(other.getValues().empty());
}

TEST(Listeners, RemoveTakesTheFirstEntryAndAnEmptiedGroupGoes)
{
    TestQueue q1, q2;
    Recorder a, b, stranger;
    kt::Listeners<Listener> listeners;
    listeners.add(&a, q1);
    listeners.add(&b, q2);
    listeners.remove(&stranger); // not registered: nothing changes
    EXPECT_EQ(listeners.getNumGroups(), 2);

    listeners.remove(&a);
    EXPECT_EQ(listeners.getNumGroups(), 1);

    // The queue's group comes back at the end of the order.
    std::vector<juce::String> log;
    Recorder c("c"), d("d");
    c.log = &log;
    d.log = &log;
    listeners.remove(&b);
    listeners.add(&d, q2);
    listeners.add(&c, q1);
    listeners.queue(&Listener::onValue, 1);
    q1.synchronize();
    q2.synchronize();
    EXPECT_EQ(log, (std::vector<juce::String>{"c", "d"}));
}

TEST(Listeners, RemoveTakesOnlyTheFirstEntryOfTheFirstGroupHoldingTheListener)
{
    TestQueue q1, q2;
    Recorder r;
    kt::Listeners<Listener> listeners;
    listeners.add(&r, q1);
    listeners.add(&r, q1);
    listeners.add(&r, q2);

    listeners.remove(&r); // one of the two entries on q1
    fromOtherThread([&] { listeners.queue(&Listener::onValue, 1); });
    q1.synchronize();
    EXPECT_EQ(r.getValues(), std::vector<int>{1});

    listeners.remove(&r); // the other one on q1: q1's group goes, q2 still delivers
    EXPECT_EQ(listeners.getNumGroups(), 1);
    fromOtherThread([&] { listeners.queue(&Listener::onValue, 2); });
    q1.synchronize();
    q2.synchronize();
    EXPECT_EQ(r.getValues(), (std::vector<int>{1, 1, 2}));
}

TEST(Listeners, WithNoListenerNothingHappensAndNoProxyIsMade)
{
    kt::Listeners<Listener> listeners;
    listeners.call(&Listener::onValue, 1);
    listeners.queue(&Listener::onValue, 1);
    listeners.update(&Listener::onValue, 1);
    EXPECT_EQ(listeners.getNumGroups(), 0);
    EXPECT_EQ(listeners.getNumProxies(), 0);
}

/** A queue whose push hook the test controls (a push onto an empty queue calls it). */
struct HookedQueue : kt::CallQueue
{
    HookedQueue() : kt::CallQueue("Hooked") {}
    ~HookedQueue() override { synchronize(); }
    std::function<void()> onSignal;

protected:
    void signal() override
    {
        if (onSignal)
            onSignal();
    }
    void reset() override {}
};

TEST(Listeners, NothingIsPushedOntoTheQueueOfARemovedListenerAfterRemoveReturns)
{
    // Once remove returns, its owner may stop and destroy the queue the listener was registered with; a
    // delivery running on another thread must not push onto that queue any more.
    HookedQueue first, second;
    Recorder a, b;
    kt::Listeners<Listener> listeners;
    listeners.add(&a, first);
    listeners.add(&b, second);

    std::atomic<bool> delivering{false}, removed{false}, pushedAfterRemove{false};
    first.onSignal = [&]
    {
        // Holds the delivery between its two pushes, giving the removal (bounded) time to finish.
        delivering = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (!removed && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
    };
    second.onSignal = [&]
    {
        if (removed)
            pushedAfterRemove = true;
    };

    std::thread deliverer([&] { listeners.queue(&Listener::onValue, 1); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!delivering && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    listeners.remove(&b);
    removed = true;
    deliverer.join();
    EXPECT_FALSE(pushedAfterRemove.load());
}

TEST(Listeners, ConcurrentDeliveriesAndChangesLoseNothing)
{
    kt::ThreadWithCallQueue worker("Worker");
    worker.start(nullptr);
    Recorder steady;
    kt::Listeners<Listener> listeners;
    listeners.add(&steady, worker);

    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 300; ++i)
                    listeners.queue(&Listener::onValue, t * 1000 + i);
            });
    threads.emplace_back(
        [&]
        {
            for (int i = 0; i < 300; ++i)
            {
                Recorder transient;
                listeners.add(&transient, worker);
                listeners.remove(&transient);
                worker.callf([] {}); // let the worker drop what it still holds
            }
        });
    for (auto& t : threads)
        t.join();
    worker.stop(true);

    auto values = steady.getValues();
    ASSERT_EQ(values.size(), 900u);
    // Calls issued by one thread keep their order.
    for (int t = 0; t < 3; ++t)
    {
        int last = -1;
        for (int v : values)
            if (v / 1000 == t)
            {
                EXPECT_GT(v, last);
                last = v;
            }
    }
}

} // namespace
