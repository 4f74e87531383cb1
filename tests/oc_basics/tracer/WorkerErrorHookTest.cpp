/*
 * Queues a call that throws on a worker thread and checks that the exception lands in the shared
 * tracer's log with the thread's name and message.
 */
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/tracer/CTracer.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

TEST(WorkerErrorHook, ExceptionEscapingAWorkerCallIsLoggedAtErrorLevel)
{
    orvane_test::TempFolder temp;
    auto& tracer = oc::CTracer::Instance();
    tracer.SetTraceFile(temp.getChild("Orvane.log"));
    tracer.SetTraceLevel(oc::CTracer::ERROR);

    juce::WaitableEvent done;
    {
        kt::ThreadWithCallQueue worker("Recorder Worker");
        worker.start(nullptr);
        worker.queuef([] { throw oc::OrvaException(__FILE__, __LINE__, "disk full at %d", 42); });
        // This call runs after the throwing one, so its signal shows that the worker survived the
        // exception.
        worker.queuef([&done] { done.signal(); });
        ASSERT_TRUE(done.wait(10000));
        worker.stop(true);
    }
    // The tracer instance outlives this test, so it must let go of the log before the temporary
    // folder is removed.
    tracer.SetTraceLevel(oc::CTracer::NONE);
    tracer.SetTraceFile({});

    const auto log = temp.getChild("Orvane.log").loadFileAsString();
    EXPECT_TRUE(log.contains("] ERROR Uncaught exception on Recorder Worker: disk full at 42\r\n")) << log;
}
