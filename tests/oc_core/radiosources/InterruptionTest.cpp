// A capture thread that is asked to do something else must get out of a stalled stream or probe at
// once, not after the receive time-out: stopping a recording waits for it.
#include "RecordingShoutcast.h"

#include <common/IcyTestServer.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_core/radiosources/OCHttpAnalyzer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace
{
/** Runs the transfer on the worker, waits until ready() says it is inside the stall, queues other work
    and returns how long the transfer took to end after that (or 0 when it never ended). */
juce::uint32 interruptWhileStalled(kt::ThreadWithCallQueue& worker, std::function<void()> perform,
                                   std::function<bool()> ready)
{
    std::atomic<bool> done{false};
    worker.start(nullptr);
    juce::Thread::sleep(100);
    worker.queuef(
        [&]
        {
            perform();
            done = true;
        });
    for (int i = 0; i < 500 && !ready(); ++i)
        juce::Thread::sleep(10);
    juce::Thread::sleep(500); // well inside the stall
    EXPECT_FALSE(done) << "the transfer ended before anything interrupted it";
    const auto start = juce::Time::getMillisecondCounter();
    worker.queuef([] {});
    while (!done && juce::Time::getMillisecondCounter() - start < 15000)
        juce::Thread::sleep(5);
    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    worker.stop(true);
    return done ? juce::jmax(1u, elapsed) : 0;
}

juce::var stalledRoutes()
{
    return juce::JSON::parse(R"({"routes": {
        "/stream": {"metaint": 1000, "audio": {"pattern": "counter", "length": 20000},
                    "titles": [{"at": 0, "text": "StreamTitle='A - B';"}],
                    "stalls": [{"at": 5000, "seconds": 30}]},
        "/list.m3u": {"body": "#EXTM3U\nhttp://127.0.0.1:9/a\nhttp://127.0.0.1:9/b\n",
                      "content_type": "audio/x-mpegurl", "stalls": [{"at": 10, "seconds": 30}]}}})");
}
} // namespace

TEST(IcyInterruption, StalledStreamEndsWhenTheCaptureThreadGetsWork)
{
    orvane_test::IcyTestServer server(stalledRoutes());
    ASSERT_TRUE(server.isRunning());
    kt::ThreadWithCallQueue worker("capture");
    orvane_test::RecordingShoutcast reader(&worker);
    reader.SetUrl(server.url("/stream"));
    const auto elapsed = interruptWhileStalled(
        worker, [&] { reader.Perform(); }, [&] { return reader.audioCount >= 4000; });
    ASSERT_GT(elapsed, 0u) << "the stalled stream never ended";
    EXPECT_LT(elapsed, 3000u); // the receive time-out alone would take 10 s
    EXPECT_TRUE(reader.Interrupted());
    EXPECT_EQ(reader.finished, 1);
    EXPECT_EQ(reader.blocks.size(), 1u);
    EXPECT_EQ(reader.audio.size(), 4964u); // everything before the stall, nothing invented after it
}

TEST(IcyInterruption, StalledProbeEndsAndIsNoPlaylist)
{
    orvane_test::IcyTestServer server(stalledRoutes());
    ASSERT_TRUE(server.isRunning());
    kt::ThreadWithCallQueue worker("capture");
    oc::OCHttpAnalyzer probe(&worker);
    probe.SetUrl(server.url("/list.m3u"));
    std::atomic<bool> started{false};
    const auto elapsed = interruptWhileStalled(
        worker,
        [&]
        {
            started = true;
            probe.Perform();
        },
        [&] { return started.load(); });
    ASSERT_GT(elapsed, 0u) << "the stalled probe never ended";
    EXPECT_LT(elapsed, 3000u);
    EXPECT_TRUE(probe.Interrupted());
    EXPECT_FALSE(probe.IsPlaylist()); // half a document must not be parsed as the station's list
    EXPECT_FALSE(probe.IsAudio());
}
