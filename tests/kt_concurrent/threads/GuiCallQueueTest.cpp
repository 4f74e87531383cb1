/*
 * Checks on which thread and at which moment a queued call runs. Calls made on the test's own
 * thread are run from inside callf, flush or close, while calls made by a worker stay pending
 * until pumpUntil turns the message loop. Workers are joined before the checks, so the set of
 * pending calls is settled by then.
 */
#include <kt_concurrent/threads/GuiCallQueue.h>
#include <kt_concurrent/threads/MessageThread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

/** Pumps the message loop until the condition holds (bounded). */
template <class Condition>
bool pumpUntil(Condition&& condition, int milliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    // Asked once more, so a condition that came true during the last dispatch still counts after
    // the deadline.
    return condition();
}

TEST(GuiCallQueue, CallfOnTheMessageThreadRunsAtOnce)
{
    kt::GuiCallQueue gui;
    bool ran = false;
    gui.callf([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(GuiCallQueue, CallsFromAWorkerRunOnTheMessageThread)
{
    kt::GuiCallQueue gui;
    std::atomic<bool> ran{false};
    std::atomic<bool> onMessageThread{false};
    std::thread(
        [&]
        {
            gui.callf(
                [&]
                {
                    onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                    ran = true;
                });
        })
        .join();
    // The message loop has not turned since the worker queued the call, so it must still be
    // pending.
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(pumpUntil([&] { return ran.load(); }));
    EXPECT_TRUE(onMessageThread.load());
}

TEST(GuiCallQueue, FlushRunsEverythingPendingNow)
{
    kt::GuiCallQueue gui;
    std::atomic<int> runs{0};
    std::thread(
        [&]
        {
            for (int i = 0; i < 10; ++i)
                gui.queue([&] { ++runs; });
        })
        .join();
    gui.queue(
        [&]
        {
            ++runs;
            gui.queue([&] { ++runs; }); // queued from inside: flush runs it too
        });
    gui.flush();
    // Ten calls from the worker, the outer call and the one nested in it make 12.
    EXPECT_EQ(runs.load(), 12);
}

TEST(GuiCallQueue, CloseDrainsPendingCalls)
{
    kt::GuiCallQueue gui;
    bool ran = false;
    gui.queue([&] { ran = true; });
    gui.close();
    EXPECT_TRUE(ran);
}

TEST(MessageThread, IsOneProcessWideQueueDrainedOnTheMessageThread)
{
    auto& queue = kt::MessageThread::getInstance();
    EXPECT_EQ(&queue, &kt::MessageThread::getInstance());
    std::atomic<bool> ran{false};
    std::thread([&] { queue.queue([&] { ran = true; }); }).join();
    EXPECT_TRUE(pumpUntil([&] { return ran.load(); }));
}

} // namespace
