/*
 * Checks that long reads and copies on a worker thread stop when an interrupt is pending and say
 * so in their return value. onWorker sets up the thread with or without an interrupt and runs the
 * given operation on it. Each test goes through both cases and compares the return value with the
 * amount of data that arrived.
 */
#include <oc_basics/files/FileWriter.h>
#include <oc_basics/files/MemoryReader.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <sstream>

namespace
{
// Runs f on a worker thread that has an interrupt pending (as when a new request arrives during a long
// read), or none, and waits for it.
void onWorker(bool interruptFirst, const std::function<void(kt::ThreadWithCallQueue&)>& f)
{
    kt::ThreadWithCallQueue worker("Reader Worker");
    juce::WaitableEvent done;
    worker.start(nullptr);
    worker.queuef(
        [&]
        {
            // Queueing this call may itself have left an interrupt pending; start from a clean state.
            worker.interruptionPoint();
            if (interruptFirst)
                worker.interrupt();
            f(worker);
            done.signal();
        });
    // The operation writes to the caller's variables by reference, so they may be read only after
    // this wait has succeeded.
    ASSERT_TRUE(done.wait(10000));
    worker.stop(true);
}

std::vector<juce::uint8> bytes(size_t size)
{
    return std::vector<juce::uint8>(size, 'z');
}
} // namespace

TEST(InterruptibleReads, StopAfterTheChunkDuringWhichTheInterruptCame)
{
    for (const bool interrupt : {false, true})
    {
        SCOPED_TRACE(interrupt ? "interrupted" : "not interrupted");
        // Each flag starts as the opposite of the expected result, so an operation that never
        // assigns it fails the test.
        bool stopped = !interrupt, streamStopped = !interrupt, textStopped = !interrupt;
        std::vector<juce::uint8> data;
        std::ostringstream out;
        juce::String text("unchanged");
        onWorker(interrupt, [&](kt::ThreadWithCallQueue& thread)
                 { stopped = oc::MemoryReader::Create(bytes(5000))->ReadToEnd(thread, data); });
        onWorker(interrupt, [&](kt::ThreadWithCallQueue& thread)
                 { streamStopped = oc::MemoryReader::Create(bytes(5000))->ReadToEnd(thread, out); });
        onWorker(interrupt, [&](kt::ThreadWithCallQueue& thread)
                 { textStopped = oc::MemoryReader::Create(bytes(5000))->ReadString(thread, text); });
        EXPECT_EQ(stopped, interrupt);
        EXPECT_EQ(streamStopped, interrupt);
        EXPECT_EQ(textStopped, interrupt);
        // The interrupt takes effect after a chunk has been stored. 5000 bytes arrive as 2048,
        // 2048 and 904, so a pending interrupt leaves exactly the first 2048.
        EXPECT_EQ(data.size(), interrupt ? 2048u : 5000u);
        EXPECT_EQ(out.str().size(), interrupt ? 2048u : 5000u);
        // Unlike the vector and the stream, the string gets no partial content: an interrupted
        // read leaves it as it was.
        EXPECT_EQ(text, interrupt ? juce::String("unchanged") : juce::String::repeatedString("z", 5000));
    }
}

TEST(InterruptibleReads, WriterCopyStopsOnInterrupt)
{
    orvane_test::TempFolder temp;
    for (const bool interrupt : {false, true})
    {
        // Each round has its own file, so the 10000 bytes of the first cannot be mistaken for
        // output of the second.
        const auto file = temp.getChild(interrupt ? "stopped.bin" : "whole.bin");
        bool stopped = !interrupt;
        onWorker(interrupt,
                 [&](kt::ThreadWithCallQueue& thread)
                 {
                     oc::FileWriter::Ptr writer(new oc::FileWriter(file));
                     writer->Open();
                     stopped = writer->Write(thread, *oc::MemoryReader::Create(bytes(10000)));
                 });
        EXPECT_EQ(stopped, interrupt);
        // An interrupted copy leaves no first chunk behind. getSize() gives 0 for an absent file
        // as well as an empty one, so either passes.
        EXPECT_EQ(file.getSize(), interrupt ? 0 : 10000);
    }
}
