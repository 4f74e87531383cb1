#include "PlaybackMedia.h"

#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_core/audio/FFmpegResampler.h>
#include <oc_core/audio/ThreadedAudioSource.h>
#include <oc_data/media/VirtualFileReader2.h>

#include <common/Eventually.h>
#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <thread>

using namespace oc;
using namespace orvane_test;

namespace
{
/** A reader of a file that may still grow, which notes where buffer refills are asked for. */
class NotingReader : public VirtualFileReader2
{
public:
    NotingReader(const juce::File& file, bool finished) : VirtualFileReader2(nullptr, file, finished) {}
    void ForceBufferRefill() override
    {
        ++refills;
        refillThread = juce::Thread::getCurrentThreadId();
    }
    void finish() { onTrackMediaEndChanged(nullptr, 0, 0, 0, true); }

    /** While parked, a read waits: the worker then sits inside decoding, holding what it holds there. */
    size_t Read(juce::uint8* buffer, size_t count) override
    {
        if (parkNext.load())
        {
            parked = true;
            unpark.wait(20000);
            parkNext = false;
        }
        return VirtualFileReader2::Read(buffer, count);
    }

    std::atomic<bool> parkNext{false};
    std::atomic<bool> parked{false};
    juce::WaitableEvent unpark;

    std::atomic<int> refills{0};
    std::atomic<juce::Thread::ThreadID> refillThread{nullptr};
};

/** The stream's worker in miniature: decodes ahead while enabled, and runs test steps on its thread. */
class Worker : private kt::ThreadWithCallQueue::EntryPoints
{
public:
    Worker(NotingReader* reader, Codec codec, AudioBufferPoolTemplate<OrvaAudioBlock>& pool)
        : thread("AudioStream2Impl"),
          decoding(reader, contentTypeOf(codec), 0, 0),
          threaded(&decoding, &thread, pool)
    {
        reader->Open();
        thread.start(this);
        run([this] { decoding.PrimeDecoder(); });
    }
    ~Worker() { thread.stop(true); }

    /** Runs fn on the worker and waits for it. */
    template <class Fn>
    void run(Fn fn)
    {
        juce::WaitableEvent done;
        thread.queuef(
            [&]
            {
                fn();
                done.signal();
            });
        ASSERT_TRUE(done.wait(20000));
    }

    void setDecodingAhead(bool on)
    {
        run([this, on] { decodingAhead = on; });
        thread.interrupt();
    }

    kt::ThreadWithCallQueue thread;
    DecodingAudioSource decoding;
    ThreadedAudioSource threaded;
    std::atomic<bool> dry{false};

private:
    bool threadIdle() override
    {
        if (!decodingAhead)
            return false;
        const bool again = threaded.doRefillBlocks();
        dry = !again;
        return again;
    }

    bool decodingAhead = false;
};

struct Song
{
    explicit Song(Codec codec, double seconds = 4.0)
        : file(encode(makeWave(temp.getFile(), "song", seconds, 44100, 2), codec))
    {
    }
    TempFolder temp;
    juce::File file;
};
} // namespace

TEST(ThreadedAudioSource, SeekKeepsTheSixOldestBlocksAndDropsOneStaleBlockPerPass)
{
    Song song(Codec::mp3);
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    NotingReader::Ptr reader = new NotingReader(song.file, true);
    Worker worker(static_cast<NotingReader*>(reader.get()), Codec::mp3, pool);
    auto& source = worker.threaded;

    worker.setDecodingAhead(true);
    ASSERT_TRUE(eventually([&] { return source.getNumFilled() == ThreadedAudioSource::numBlocks; }));
    worker.setDecodingAhead(false);

    EXPECT_EQ(source.Seek(3 * 44100), 3 * 44100) << "answers at once";
    ASSERT_TRUE(eventually([&] { return source.getSeekGeneration() == 1; }));
    EXPECT_EQ(source.getNumFilled(), 6);
    EXPECT_EQ(source.getNumFree(), ThreadedAudioSource::numBlocks - 6);

    // One pass, stopped by an interrupt after its first block: one fresh block in, one stale block out.
    worker.run(
        [&]
        {
            worker.thread.interrupt();
            EXPECT_TRUE(source.doRefillBlocks());
        });
    EXPECT_EQ(source.getNumFilled(), 6);

    // The oldest blocks come first, still from before the seek; then the seek's position.
    OrvaAudioBlock block(2, 1184);
    std::vector<juce::int64> starts;
    for (int i = 0; i < 6; ++i)
    {
        source.Read(block);
        starts.push_back(block.StartFrame());
    }
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[4], 4 * 1152);
    EXPECT_GE(starts[5], 3 * 44100 - 1152);
    EXPECT_LE(starts[5], 3 * 44100);
}

TEST(ThreadedAudioSource, SeekReturnsBeforeTheWorkerHasSeeked)
{
    Song song(Codec::aac, 2.0);
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    NotingReader::Ptr reader = new NotingReader(song.file, true);
    Worker worker(static_cast<NotingReader*>(reader.get()), Codec::aac, pool);

    juce::WaitableEvent release;
    worker.thread.queuef([&] { release.wait(20000); });
    EXPECT_EQ(worker.threaded.Seek(44100), 44100);
    EXPECT_EQ(worker.threaded.getSeekGeneration(), 0);
    release.signal();
    EXPECT_TRUE(eventually([&] { return worker.threaded.getSeekGeneration() == 1; }));
}

// A medium still being written: decoding runs dry without an end marker, and only the end of writing
// adds one empty block whose input end is the final size.
TEST(ThreadedAudioSource, EndMarkerOnlyOnceWritingHasFinished)
{
    Song song(Codec::mp3, 3.0);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(song.file.loadFileAsData(bytes));
    const juce::File growing = song.temp.getChild("growing.mp3");
    const size_t half = bytes.getSize() / 2;
    ASSERT_TRUE(growing.replaceWithData(bytes.getData(), half));

    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    NotingReader::Ptr reader = new NotingReader(growing, false);
    auto* noting = static_cast<NotingReader*>(reader.get());
    Worker worker(noting, Codec::mp3, pool);
    auto& source = worker.threaded;

    OrvaAudioBlock block(2, 1184);
    juce::int64 nextFrame = 0;
    int emptyWithoutEnd = 0;
    bool appended = false;
    bool sawEnd = false;
    worker.setDecodingAhead(true);
    for (int guard = 0; guard < 200000 && !sawEnd; ++guard)
    {
        source.Read(block);
        if (block.Fill() > 0)
        {
            EXPECT_EQ(block.StartFrame(), nextFrame) << "no gap and no repeat across the wait";
            nextFrame = block.StartFrame() + block.Fill();
            continue;
        }
        if (block.InputEnd() == (juce::int64) bytes.getSize() && appended)
        {
            sawEnd = true;
            break;
        }
        ++emptyWithoutEnd;
        if (!appended && worker.dry.load() && source.getNumFilled() == 0)
        {
            // Dry and no marker: now the writer delivers the rest and finishes.
            juce::FileOutputStream out(growing);
            ASSERT_TRUE(out.openedOk());
            out.write(static_cast<const char*>(bytes.getData()) + half, bytes.getSize() - half);
            out.flush();
            noting->finish();
            source.doWritingHasFinished((juce::int64) bytes.getSize());
            appended = true;
            worker.thread.interrupt();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(appended);
    EXPECT_TRUE(sawEnd);
    EXPECT_GT(emptyWithoutEnd, 0);
    EXPECT_NEAR((double) nextFrame, 3.0 * 44100, 2 * 1152 + 1105);
}

// Refilling a reader's buffer may allocate or read the disk: an underrun asks the worker to do it, once
// per run of underruns.
TEST(ThreadedAudioSource, UnderrunsAskTheWorkerForOneBufferRefill)
{
    Song song(Codec::mp3, 1.0);
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    NotingReader::Ptr reader = new NotingReader(song.file, true);
    auto* noting = static_cast<NotingReader*>(reader.get());
    Worker worker(noting, Codec::mp3, pool);
    auto& source = worker.threaded;

    juce::Thread::ThreadID workerId = nullptr;
    worker.run([&] { workerId = juce::Thread::getCurrentThreadId(); });

    OrvaAudioBlock block(2, 1184);
    source.Read(block);
    source.Read(block);
    EXPECT_EQ(block.Fill(), 0);
    EXPECT_EQ(noting->refills.load(), 0) << "never on the audio thread";
    worker.run([&] { source.doRefillBlocks(); });
    EXPECT_EQ(noting->refills.load(), 1);
    EXPECT_EQ(noting->refillThread.load(), workerId);

    source.Read(block);
    ASSERT_GT(block.Fill(), 0) << "a block with data ends the underrun";
    while (block.Fill() > 0)
        source.Read(block);
    worker.run([&] { source.doRefillBlocks(); });
    EXPECT_EQ(noting->refills.load(), 2);
}

TEST(ThreadedAudioSource, PrimingIsIgnoredOnceABlockWasHandedOut)
{
    Song song(Codec::mp3, 3.0);
    auto medium = finishedMedium(song.file, Codec::mp3);
    medium->updateBeginFromSamplePos(10, 2 * 44100);
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    NotingReader::Ptr reader = new NotingReader(song.file, true);
    Worker worker(static_cast<NotingReader*>(reader.get()), Codec::mp3, pool);
    auto& source = worker.threaded;

    worker.run([&] { source.doRefillBlocks(); });
    OrvaAudioBlock block(2, 1184);
    source.Read(block);
    EXPECT_EQ(block.StartFrame(), 0);
    juce::int64 decoderFrame = -1;
    worker.run([&] { decoderFrame = worker.decoding.CurrentFrame(); });
    source.PrimeDecoder(medium->getPrimeOffset(), medium->getInOffset());
    worker.run([&] { EXPECT_EQ(worker.decoding.CurrentFrame(), decoderFrame) << "not primed again"; });

    // A source that has handed out nothing follows a new beginning.
    AudioBufferPoolTemplate<OrvaAudioBlock> pool2;
    NotingReader::Ptr reader2 = new NotingReader(song.file, true);
    Worker fresh(static_cast<NotingReader*>(reader2.get()), Codec::mp3, pool2);
    fresh.threaded.PrimeDecoder(medium->getPrimeOffset(), medium->getInOffset());
    fresh.run([&] { fresh.threaded.doRefillBlocks(); });
    fresh.threaded.Read(block);
    EXPECT_GT(block.StartFrame(), 2 * 44100 - 1152);
}

// The transport prepares the next stream at a title change, and the recorder's cut then moves its in point:
// what was decoded ahead from the old in point must not be played before the new one.
TEST(ThreadedAudioSource, PrimingAgainBeforeTheFirstBlockDropsWhatWasDecodedAhead)
{
    Song song(Codec::aac, 3.0);
    auto medium = finishedMedium(song.file, Codec::aac);
    medium->updateBeginFromSamplePos(10, 2 * 44100);
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    NotingReader::Ptr reader = new NotingReader(song.file, true);
    Worker worker(static_cast<NotingReader*>(reader.get()), Codec::aac, pool);
    auto& source = worker.threaded;

    worker.run([&] { source.doRefillBlocks(); });
    ASSERT_GT(source.getNumFilled(), 10) << "decoded ahead from the old in point";

    // The same beginning again keeps what was decoded: the decoder goes on after it.
    source.PrimeDecoder(0, 0);
    worker.run([] {});
    EXPECT_GT(source.getNumFilled(), 10);

    source.PrimeDecoder(medium->getPrimeOffset(), medium->getInOffset());
    worker.run([&] { source.doRefillBlocks(); });
    OrvaAudioBlock block(2, 1184);
    source.Read(block);
    EXPECT_GT(block.StartFrame(), 2 * 44100 - 1024) << "the first block played starts at the new in point";
    EXPECT_LE(block.StartFrame(), 2 * 44100);
    const juce::int64 next = block.StartFrame() + block.Fill();
    source.Read(block);
    EXPECT_EQ(block.StartFrame(), next) << "and the audio goes on from there";
}

// The audio thread reads while the worker refills, seeks and recycles blocks. Under ThreadSanitizer this
// shows any block touched by both at once; everywhere it checks that no block is lost or handed out twice.
TEST(ThreadedAudioSourceConcurrency, ReadWhileRefillingAndSeeking)
{
    Song song(Codec::mp3, 6.0);
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    NotingReader::Ptr reader = new NotingReader(song.file, true);
    Worker worker(static_cast<NotingReader*>(reader.get()), Codec::mp3, pool);
    auto& source = worker.threaded;
    worker.setDecodingAhead(true);

    std::atomic<bool> stop{false};
    std::thread seeker(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                source.Seek((i * 7919 * 13) % (5 * 44100));
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });

    // Reads until 200 blocks have come, however slow the build: the time limit only catches a stall.
    OrvaAudioBlock block(2, 1184);
    juce::int64 delivered = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (delivered < 200 && std::chrono::steady_clock::now() < end)
    {
        source.Read(block);
        if (block.Fill() > 0)
        {
            ++delivered;
            EXPECT_LE(block.Fill(), block.Capacity());
            EXPECT_TRUE(std::isfinite(block.Channel(0)[block.Fill() - 1]));
        }
    }
    stop = true;
    seeker.join();
    worker.setDecodingAhead(false);
    EXPECT_EQ(delivered, 200) << "blocks keep coming while the worker seeks and refills";
    worker.run([&]
               { EXPECT_EQ(source.getNumFilled() + source.getNumFree(), ThreadedAudioSource::numBlocks); });
}

// The audio thread never waits for the worker: with the worker stuck inside a read of the medium (in the
// middle of decoding a block), the resampler keeps handing out the decoded blocks and then empty ones.
TEST(ThreadedAudioSourceConcurrency, ReadGoesOnWhileTheWorkerIsStuckInDecoding)
{
    Song song(Codec::mp3, 4.0);
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    NotingReader::Ptr reader = new NotingReader(song.file, true);
    auto* noting = static_cast<NotingReader*>(reader.get());
    Worker worker(noting, Codec::mp3, pool);
    auto& source = worker.threaded;
    auto resampler = FFmpegResampler::New(&source, pool, 2, 48000);

    worker.setDecodingAhead(true);
    ASSERT_TRUE(eventually([&] { return source.getNumFilled() >= 20; }));
    noting->parkNext = true;
    OrvaAudioBlock block(2, 1184);
    // Reading frees blocks, so the worker goes on decoding until its next read of the medium parks it.
    ASSERT_TRUE(eventually(
        [&]
        {
            resampler->Read(block);
            return noting->parked.load();
        }));

    std::atomic<int> reads{0};
    std::atomic<int> withAudio{0};
    std::thread audio(
        [&]
        {
            OrvaAudioBlock out(2, 1184);
            for (int i = 0; i < 200; ++i, ++reads)
            {
                resampler->Read(out);
                if (out.Fill() > 0)
                    ++withAudio;
            }
        });
    const bool finished = eventually([&] { return reads.load() == 200; });
    noting->unpark.signal();
    audio.join();
    EXPECT_TRUE(finished) << "the audio thread waited for the worker";
    EXPECT_GT(withAudio.load(), 0) << "the blocks decoded before were still handed out";
    EXPECT_LT(withAudio.load(), 200);
    worker.setDecodingAhead(false);
}
