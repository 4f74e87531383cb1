#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <common/Eventually.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

using orvane_test::eventually;

/** True while the kernel shows the thread blocked (state S in /proc/self/task/<tid>/stat). */
bool isSleeping(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')'); // the name in parentheses may itself contain spaces
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

struct RecordingService : kt::ThreadWithCallQueue::EntryPoints
{
    std::atomic<int> inits{0}, exits{0}, idles{0};
    std::atomic<int> idleMoreTimes{0};
    std::function<void()> onIdle;

    void threadInit() override { ++inits; }
    void threadExit() override { ++exits; }
    bool threadIdle() override
    {
        ++idles;
        if (onIdle)
            onIdle();
        if (idleMoreTimes > 0)
        {
            --idleMoreTimes;
            return true;
        }
        return false;
    }
};

TEST(InterruptibleThread, WaitTimesOutOrReturnsAtOnceForAPendingInterrupt)
{
    struct Probe : kt::InterruptibleThread::EntryPoint
    {
        kt::InterruptibleThread* thread = nullptr;
        bool timedOutResult = true, pendingResult = false, pointOnce = false, pointTwice = true;
        double timedOutMs = 0, pendingMs = 1000;
        void threadRun() override
        {
            auto t0 = juce::Time::getMillisecondCounterHiRes();
            timedOutResult = thread->wait(100);
            timedOutMs = juce::Time::getMillisecondCounterHiRes() - t0;

            thread->interrupt(); // several interrupts before a wait count as one
            thread->interrupt();
            t0 = juce::Time::getMillisecondCounterHiRes();
            pendingResult = thread->wait(1000);
            pendingMs = juce::Time::getMillisecondCounterHiRes() - t0;

            thread->interrupt();
            pointOnce = thread->interruptionPoint();
            pointTwice = thread->interruptionPoint();
            finished.signal();
        }
        juce::WaitableEvent finished;
    } probe;
    {
        kt::InterruptibleThread thread("Probe");
        probe.thread = &thread;
        thread.start(&probe);
        ASSERT_TRUE(probe.finished.wait(5000)); // joining earlier would itself wake the waits
    }
    EXPECT_FALSE(probe.timedOutResult);
    EXPECT_GE(probe.timedOutMs, 90.0);
    EXPECT_TRUE(probe.pendingResult);
    EXPECT_LT(probe.pendingMs, 500.0);
    EXPECT_TRUE(probe.pointOnce);
    EXPECT_FALSE(probe.pointTwice);
}

TEST(InterruptibleThread, InterruptWakesAWaitingThread)
{
    struct Sleeper : kt::InterruptibleThread::EntryPoint
    {
        kt::InterruptibleThread* thread = nullptr;
        std::atomic<pid_t> tid{0};
        std::atomic<bool> woke{false};
        void threadRun() override
        {
            tid = (pid_t) syscall(SYS_gettid);
            woke = thread->wait(-1);
        }
    } sleeper;
    kt::InterruptibleThread thread("Sleeper");
    sleeper.thread = &thread;
    thread.start(&sleeper);
    // Interrupting before the thread sleeps would only leave an interrupt pending; wait until the kernel
    // shows it blocked, so that the wake-up itself is what gets tested.
    ASSERT_TRUE(eventually([&] { return sleeper.tid.load() != 0; }));
    EXPECT_TRUE(eventually([&] { return isSleeping(sleeper.tid.load()); }));
    thread.interrupt();
    EXPECT_TRUE(eventually([&] { return sleeper.woke.load(); }));
    thread.join();
}

TEST(InterruptibleThread, MapsOldIntegerPrioritiesOntoJucePriorities)
{
    using P = juce::Thread::Priority;
    const std::pair<int, P> cases[] = {
        {0, P::background}, {2, P::low}, {5, P::normal}, {7, P::high}, {10, P::highest}};
    for (auto [old, expected] : cases)
        EXPECT_EQ(kt::InterruptibleThread::toJucePriority(old), expected) << old;
}

TEST(ThreadWithCallQueue, RunsQueuedCallsOnTheWorkerAndStopsCleanly)
{
    RecordingService service;
    std::atomic<juce::Thread::ThreadID> ranOn{nullptr};
    {
        kt::ThreadWithCallQueue worker("Worker");
        worker.start(&service);
        worker.queue([&] { ranOn = juce::Thread::getCurrentThreadId(); });
        EXPECT_TRUE(eventually([&] { return ranOn.load() != nullptr; }));
        worker.stop(true);
        worker.stop(true); // only joins
        EXPECT_EQ(service.exits.load(), 1);
    }
    EXPECT_NE(ranOn.load(), juce::Thread::getCurrentThreadId());
    EXPECT_EQ(service.inits.load(), 1);
    EXPECT_EQ(service.exits.load(), 1);
}

TEST(ThreadWithCallQueue, StopWithoutWaitReturnsAndTheWorkerExitsOnce)
{
    RecordingService service;
    kt::ThreadWithCallQueue worker("Worker");
    worker.start(&service);
    worker.stop(false);
    EXPECT_TRUE(eventually([&] { return service.exits.load() == 1; }));
    worker.stop(false);
    worker.stop(true);
    EXPECT_EQ(service.exits.load(), 1);
}

TEST(ThreadWithCallQueue, StopRunByTheCallerStillWakesAWorkerThatWentToSleep)
{
    // The worker takes the wake-up of the stop's push but finds the caller's pass under way; the caller then
    // runs the stop request, and the worker, which saw no stop yet and an empty queue, goes to sleep. The
    // stop request itself must wake it. Each step below waits (bounded) for the one before.
    RecordingService service;
    kt::ThreadWithCallQueue worker("Worker");
    std::atomic<bool> callerInPass{false}, workerInSecondIdle{false}, stopReturned{false};
    auto waitFor = [](std::atomic<bool>& flag) { eventually([&] { return flag.load(); }); };
    service.onIdle = [&]
    {
        if (service.idles == 1)
            waitFor(callerInPass);
        else if (service.idles == 2)
        {
            workerInSecondIdle = true;
            waitFor(stopReturned);
        }
    };
    worker.start(&service);
    ASSERT_TRUE(eventually([&] { return service.idles.load() >= 1; }));
    worker.queue(
        [&]
        {
            callerInPass = true;
            waitFor(workerInSecondIdle);
        });
    worker.stop(false);
    stopReturned = true;
    EXPECT_TRUE(eventually([&] { return service.exits.load() == 1; }));
    worker.stop(true);
}

TEST(ThreadWithCallQueue, IdleReturningTrueRunsAgainWithoutWaiting)
{
    RecordingService service;
    service.idleMoreTimes = 5;
    kt::ThreadWithCallQueue worker("Worker");
    worker.start(&service);
    EXPECT_TRUE(eventually([&] { return service.idles.load() >= 6; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(service.idles.load(), 6); // then it sleeps until a call arrives
    worker.queue([] {});
    EXPECT_TRUE(eventually([&] { return service.idles.load() == 7; }));
    worker.stop(true);
}

TEST(ThreadWithCallQueue, CallQueuedDuringIdleRunsRightAfterIt)
{
    // The idle step polls the interruption point, as long work does, and so consumes the wake-up of the
    // call queued meanwhile: the worker must still run the call instead of going to sleep.
    RecordingService service;
    kt::ThreadWithCallQueue worker("Worker");
    std::atomic<bool> queued{false}, ran{false}, sawInterrupt{false};
    service.onIdle = [&]
    {
        if (!queued.exchange(true))
        {
            std::thread([&] { worker.queue([&] { ran = true; }); }).join();
            sawInterrupt = worker.interruptionPoint();
        }
    };
    worker.start(&service);
    EXPECT_TRUE(eventually([&] { return ran.load(); }, 2000));
    EXPECT_TRUE(sawInterrupt.load());
    worker.stop(true);
}

TEST(ThreadWithCallQueue, InterruptMakesTheNextInterruptionPointTrueOnce)
{
    struct LongWork : kt::ThreadWithCallQueue::EntryPoints
    {
        kt::ThreadWithCallQueue* worker = nullptr;
        std::atomic<bool> started{false};
        std::atomic<int> trueCount{0};
        std::atomic<bool> done{false};
        bool threadIdle() override
        {
            if (done)
                return false;
            started = true;
            // Polls until well after the first interrupt was seen (bounded), counting every true.
            for (int i = 0, after = 0; i < 5000 && after < 50; ++i)
            {
                if (worker->interruptionPoint())
                    ++trueCount;
                if (trueCount > 0)
                    ++after;
                std::this_thread::sleep_for(1ms);
            }
            done = true;
            return false;
        }
    } work;
    kt::ThreadWithCallQueue worker("Worker");
    work.worker = &worker;
    worker.start(&work);
    ASSERT_TRUE(eventually([&] { return work.started.load(); }));
    worker.interrupt();
    ASSERT_TRUE(eventually([&] { return work.done.load(); }));
    EXPECT_EQ(work.trueCount.load(), 1);
    worker.stop(true);
}

TEST(ThreadWithCallQueue, LongCallSeesNoInterruptWhenNothingWaits)
{
    // Each call's own push leaves an interrupt pending (the first because the worker has not started yet);
    // the pass that runs the call covers it, so the call must not see it as a new call waiting.
    kt::ThreadWithCallQueue worker("Worker");
    RecordingService service;
    std::atomic<int> interrupted{0}, done{0};
    auto longCall = [&]
    {
        for (int i = 0; i < 5; ++i)
        {
            if (worker.interruptionPoint())
                ++interrupted;
            std::this_thread::sleep_for(1ms);
        }
        ++done;
    };
    worker.queue(longCall);
    worker.start(&service);
    // The first idle step comes after the first pass, which ran the call.
    ASSERT_TRUE(eventually([&] { return service.idles.load() >= 1; }));
    ASSERT_EQ(done.load(), 1);
    worker.queue(longCall);
    ASSERT_TRUE(eventually([&] { return done.load() == 2; }));
    EXPECT_EQ(interrupted.load(), 0);
    worker.stop(true);
}

TEST(ThreadWithCallQueue, CallTakenInTheSamePassSeesOnlyWorkThatStillWaits)
{
    // A call pushed while a pass runs is taken by that same pass; its own push must not look like new work
    // to it, but a call still queued behind it must.
    kt::ThreadWithCallQueue worker("Worker");
    RecordingService service;
    worker.start(&service);
    ASSERT_TRUE(eventually([&] { return service.idles.load() >= 1; }));

    std::atomic<int> firstOfTwo{-1}, followed{-1}, done{0};
    worker.queue(
        [&]
        {
            worker.queue([&] { firstOfTwo = worker.interruptionPoint() ? 1 : 0; });
            worker.queue(
                [&]
                {
                    worker.queue([&] { ++done; });
                    followed = worker.interruptionPoint() ? 1 : 0;
                });
        });
    ASSERT_TRUE(eventually([&] { return done.load() == 1; }));
    EXPECT_EQ(firstOfTwo.load(), 1) << "the second call waited behind the first";
    EXPECT_EQ(followed.load(), 1) << "a third call waited behind the second";
    worker.stop(true);

    kt::ThreadWithCallQueue solo("Worker");
    RecordingService soloService;
    solo.start(&soloService);
    ASSERT_TRUE(eventually([&] { return soloService.idles.load() >= 1; }));
    std::atomic<int> sawOwnPush{-1};
    solo.queue([&] { solo.queue([&] { sawOwnPush = solo.interruptionPoint() ? 1 : 0; }); });
    ASSERT_TRUE(eventually([&] { return sawOwnPush.load() != -1; }));
    EXPECT_EQ(sawOwnPush.load(), 0);
    solo.stop(true);
}

TEST(ThreadWithCallQueue, StopRunsPendingCallsAndTheStopRequest)
{
    // Not started: the stop's close drains everything on the calling thread.
    kt::ThreadWithCallQueue worker("Worker");
    bool ran = false;
    worker.queue([&] { ran = true; });
    worker.stop(false);
    EXPECT_TRUE(ran);
}

TEST(ThreadWithCallQueue, EscapedExceptionsAreReportedAndTheWorkerGoesOn)
{
    std::mutex m;
    juce::StringArray reports;
    kt::ThreadWithCallQueue::setErrorHook(
        [&](const juce::String& thread, const juce::String& message)
        {
            const std::lock_guard<std::mutex> lock(m);
            reports.add(thread + ": " + message);
        });

    struct Throwing : kt::ThreadWithCallQueue::EntryPoints
    {
        void threadInit() override { throw std::runtime_error("init failed"); }
    } service;
    {
        kt::ThreadWithCallQueue worker("Thrower");
        worker.start(&service);
        std::atomic<bool> after{false};
        worker.queue([] { throw std::logic_error("call failed"); });
        worker.queue([&] { after = true; });
        EXPECT_TRUE(eventually([&] { return after.load(); }));
        worker.stop(true);
    }
    kt::ThreadWithCallQueue::setErrorHook(nullptr);
    const std::lock_guard<std::mutex> lock(m);
    EXPECT_TRUE(reports.contains("Thrower: init failed"));
    EXPECT_TRUE(reports.contains("Thrower: call failed"));
}

} // namespace
