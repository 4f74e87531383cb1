/*
 * Checks that a running HTTP transfer gives up soon after other work is queued to the worker
 * thread that owns it. The fixture performs the transfer on the worker, queues an empty call from
 * the test thread and times how long the transfer takes to return; each test then looks at the
 * state of its request. Covered are a body without end, an answer that falls silent, a download to
 * a file, and a request without an owner.
 */
#include "HttpTestServer.h"

#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/http/OCHttpRequestFile.h>

#include <curl/curl.h>

#include <atomic>

namespace
{
using orvane_test::HttpServerTest;

// The request must be built with the same worker that is passed to interruptWhileRunning, since it
// is that worker's queue that interrupts it. The time taken is left in elapsed for the test to
// read afterwards.
class OCHttpInterruptionTest : public HttpServerTest
{
protected:
    /** Runs the transfer on a worker, queues other work to it once the body flows, and waits. */
    template <class Transfer>
    void interruptWhileRunning(Transfer& transfer, kt::ThreadWithCallQueue& worker)
    {
        std::atomic<bool> done{false};
        worker.start(nullptr);
        // A call queued before the worker first waits finds the wake-up of its own push pending.
        juce::Thread::sleep(100);
        // The lambda holds references to the request and to done, so the worker has to be stopped
        // before this method returns.
        worker.queuef(
            [&]
            {
                transfer.Perform();
                done = true;
            });
        juce::Thread::sleep(300);
        // A transfer that had already ended would make the short time measured below meaningless.
        EXPECT_FALSE(done) << "the transfer ended before anything interrupted it";
        const auto start = juce::Time::getMillisecondCounter();
        // The call does nothing; its presence in the queue is the signal.
        worker.queuef([] {});
        // The limit of 10 seconds keeps a transfer that ignores the signal from holding the poll
        // forever.
        while (!done && juce::Time::getMillisecondCounter() - start < 10000)
            juce::Thread::sleep(2);
        // Taken before the worker is stopped, so the shutdown is not counted.
        elapsed = juce::Time::getMillisecondCounter() - start;
        worker.stop(true);
        // A fatal assertion in a helper leaves only the helper; the calling test still runs its
        // own checks.
        ASSERT_TRUE(done);
    }
    juce::uint32 elapsed = 0;
};

TEST_F(OCHttpInterruptionTest, EndlessBodyEndsPromptlyWhenWorkIsQueued)
{
    kt::ThreadWithCallQueue worker("HTTP test worker");
    oc::OCHttpRequest request(&worker, 0);
    request.SetUrl(url("/endless"));
    interruptWhileRunning(request, worker);
    EXPECT_TRUE(request.Interrupted());
    EXPECT_FALSE(request.Success());
    EXPECT_NE(request.Result(), 0);
    EXPECT_LT(elapsed, 2000u);
}

TEST_F(OCHttpInterruptionTest, StalledAnswerEndsThroughTheProgressCallback)
{
    kt::ThreadWithCallQueue worker("HTTP test worker");
    oc::OCHttpRequest request(&worker, 0);
    request.SetUrl(url("/stall-upload?seconds=20")); // headers read, then silence
    request.SetReceiveTimeout(0);
    interruptWhileRunning(request, worker);
    EXPECT_TRUE(request.Interrupted());
    // No body data arrives during the stall, so the write callback has no chance to stop the
    // transfer. This is curl's code for an abort requested by a callback such as the progress one.
    EXPECT_EQ(request.Result(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_LT(elapsed, 2000u);
}

TEST_F(OCHttpInterruptionTest, InterruptedDownloadLeavesNoFiles)
{
    orvane_test::TempFolder folder;
    kt::ThreadWithCallQueue worker("HTTP test worker");
    oc::OCHttpRequestFile request(&worker, folder.getChild("stream.mp3"), "", "");
    request.SetUrl(url("/endless"));
    interruptWhileRunning(request, worker);
    EXPECT_TRUE(request.Interrupted());
    EXPECT_FALSE(request.Success());
    // The request object still exists here, so the partial file must be gone by the end of
    // Perform, not only after destruction.
    EXPECT_TRUE(folder.getFile().findChildFiles(juce::File::findFiles, false).isEmpty());
}

TEST_F(OCHttpInterruptionTest, WithoutOwnerNothingInterrupts)
{
    oc::OCHttpRequest request(nullptr, 0);
    EXPECT_FALSE(request.InterruptionPoint());
    request.SetUrl(url("/bytes?n=10"));
    request.Perform();
    EXPECT_FALSE(request.Interrupted());
    EXPECT_TRUE(request.Success());
}
} // namespace
