#include "AllocationCounter.h"
#include "PlaybackMedia.h"
#include "StreamPlayer.h"

#include <oc_basics/settings/Options.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

using namespace oc;
using namespace orvane_test;

namespace
{
float rms(const std::vector<float>& samples, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count && i < samples.size(); ++i)
        sum += (double) samples[i] * samples[i];
    return (float) std::sqrt(sum / (double) count);
}
} // namespace

// Positions stay in the medium's own frames whatever the device rate; the output has the device's rate.
TEST(AudioStream2, PlaysRealMediaAtAnyDeviceRate)
{
    struct Case
    {
        Codec codec;
        int mediumRate;
        int channels;
        float deviceRate;
    };
    const Case cases[] = {
        {Codec::mp3, 44100, 2, 44100.0f},
        {Codec::mp3, 44100, 2, 48000.0f},
        {Codec::aac, 44100, 2, 48000.0f},
        {Codec::mp3, 22050, 1, 48000.0f},
    };
    TempFolder temp;
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(contentTypeOf(c.codec) + " " + juce::String(c.mediumRate) + " -> " +
                     juce::String(c.deviceRate));
        const double seconds = 3.0;
        auto medium = finishedMedium(
            encode(makeWave(temp.getFile(), "s" + juce::String(n++), seconds, c.mediumRate, c.channels),
                   c.codec),
            c.codec);
        const juce::int64 length = medium->getLengthInFrames();
        ASSERT_GT(length, (juce::int64)(seconds * c.mediumRate) - 10);

        StreamPlayer player(medium, c.deviceRate);
        const auto left = player.play();
        ASSERT_TRUE(player.stream->EOS());
        const double ratio = c.deviceRate / c.mediumRate;
        EXPECT_NEAR((double) left.size(), (double) length * ratio, 3 * 1184 * ratio);
        EXPECT_NEAR((double) player.stream->CurrentFrame(), (double) length, 1184.0) << "the medium's frames";
        EXPECT_GT(rms(left, left.size() / 2, 4096), 0.05f);

        // Reports carry medium frames, never go backwards, and are throttled to the interval (0.1 s worth
        // of device frames, measured against the medium's frames).
        const auto& reported = player.events.positions;
        const double expectedReports = (double) length / (0.1 * c.deviceRate);
        EXPECT_NEAR((double) reported.size(), expectedReports, expectedReports * 0.25 + 2);
        EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
        EXPECT_LE(reported.back(), length + 1184);

        // The scanner answered with the medium's own values, at its rate.
        ASSERT_TRUE(eventually(
            [&]
            {
                player.queue.synchronize();
                return player.events.prepared.size() == 2;
            }));
        const auto last = player.events.prepared.back();
        EXPECT_EQ(last[0], medium->getInSample());
        EXPECT_EQ(last[1], medium->getOutSample());
        EXPECT_EQ(last[2], length);
        EXPECT_EQ(last[3], c.mediumRate);
    }
}

TEST(AudioStream2, NewStreamAnnouncesUnknownPropertiesAndPlaying)
{
    TempFolder temp;
    auto medium =
        finishedMedium(encode(makeWave(temp.getFile(), "s", 1.0, 44100, 2), Codec::mp3), Codec::mp3);
    StreamPlayer player(medium, 44100.0f, false);
    player.queue.synchronize();
    ASSERT_EQ(player.events.plays.size(), 1u);
    EXPECT_TRUE(player.events.plays[0]);
    ASSERT_EQ(player.events.prepared.size(), 1u);
    EXPECT_EQ(player.events.prepared[0], (std::array<juce::int64, 4>{-1, -1, -1, 44100}));
}

// A medium that joined the library long ago still reaches every stream that plays it, the late one too:
// the medium reports its finished state to each new listener, which asks the scanner again.
TEST(AudioStream2, ScannerResultsReachAStreamThatJoinsLate)
{
    TempFolder temp;
    auto medium =
        finishedMedium(encode(makeWave(temp.getFile(), "s", 1.0, 44100, 2), Codec::aac), Codec::aac);
    StreamPlayer first(medium, 48000.0f);
    ASSERT_TRUE(eventually(
        [&]
        {
            first.queue.synchronize();
            return first.events.prepared.size() == 2;
        }));
    StreamPlayer late(medium, 44100.0f);
    ASSERT_TRUE(eventually(
        [&]
        {
            late.queue.synchronize();
            return late.events.prepared.size() == 2;
        }));
    EXPECT_EQ(late.events.prepared[1], first.events.prepared[1]);
    EXPECT_EQ(late.events.prepared[1][2], medium->getLengthInFrames());
}

// A recording still being written: the stream plays what is there, gives short fills (silence) while the
// writer is behind, never blocks, and ends only after the writing has finished.
TEST(AudioStream2, FollowsAGrowingMediumUntilWritingFinishes)
{
    TempFolder temp;
    const auto source = encode(makeWave(temp.getFile(), "src", 4.0, 44100, 2), Codec::mp3);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(source.loadFileAsData(bytes));
    auto medium = TrackMedia::New(nullptr, temp.getChild("growing.mp3").getFullPathName(), "audio/mpeg");
    medium->setPinned(true);
    auto writer = medium->createWriter();
    ASSERT_TRUE(writer->Open());

    std::atomic<bool> finished{false};
    std::atomic<bool> started{false};
    StreamPlayer player(medium, 48000.0f);
    std::thread recorder(
        [&]
        {
            const auto* data = static_cast<const juce::uint8*>(bytes.getData());
            size_t done = 0;
            while (done < bytes.getSize())
            {
                // About 1.5 times real time at 128 kbit/s, so playback catches up and must wait.
                const size_t n = std::min<size_t>(4096, bytes.getSize() - done);
                writer->Write(data + done, n);
                medium->bytesWritten(n);
                done += n;
                started = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(170));
            }
            finished = true;
            medium->finishWriting(medium->getOutOffset());
        });

    std::vector<float> left;
    juce::AudioSampleBuffer buffer(2, 512);
    bool endedEarly = false;
    int emptyFillsWhileWriting = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!player.stream->EOS() && std::chrono::steady_clock::now() < deadline)
    {
        const int n = player.stream->FillBufferImpl(buffer, true);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
        if (n < 512)
        {
            EXPECT_EQ(buffer.getMagnitude(n, 512 - n), 0.0f) << "the rest is cleared";
            if (started && !finished)
                ++emptyFillsWhileWriting;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (player.stream->EOS() && !finished)
            endedEarly = true;
    }
    recorder.join();
    writer = nullptr;

    EXPECT_FALSE(endedEarly);
    EXPECT_TRUE(player.stream->EOS());
    EXPECT_GT(emptyFillsWhileWriting, 0) << "playback caught up with the writer";
    EXPECT_NEAR((double) left.size(), medium->getLengthInFrames() * 48000.0 / 44100.0, 3 * 1300);
    EXPECT_GE(player.stream->CurrentInputEnd(), medium->getFileSize());
}

// A recording finished from a side file that already exists announces no file size; a stream playing it
// still ends.
TEST(AudioStream2, EndsWhenTheFinishedMediumKnowsNoSize)
{
    TempFolder temp;
    const auto file = encode(makeWave(temp.getFile(), "s", 1.0, 44100, 2), Codec::mp3);
    finishedMedium(file, Codec::mp3); // leaves the side file
    auto recording = TrackMedia::New(nullptr, file.getFullPathName(), "audio/mpeg");
    recording->setPinned(true);

    StreamPlayer player(recording, 44100.0f);
    player.play(22050);
    recording->finishWriting(file.getSize());
    ASSERT_LT(recording->getFileSize(), 0);
    const auto left = player.play(1LL << 40, 20000);
    EXPECT_TRUE(player.stream->EOS());
    EXPECT_NEAR((double) left.size() + 22050, 44100.0, 3 * 1152);
}

TEST(AudioStream2, SeekPauseAndResume)
{
    TempFolder temp;
    auto medium =
        finishedMedium(encode(makeWave(temp.getFile(), "s", 6.0, 44100, 2), Codec::mp3), Codec::mp3);
    StreamPlayer player(medium, 44100.0f);
    auto& stream = *player.stream;
    player.play(44100);
    ASSERT_FALSE(stream.EOS());

    // Pause: what is left of the work block still plays, then nothing.
    stream.PlayImpl(false);
    const auto paused = player.play(4 * 512, 2000);
    EXPECT_LE(paused.size(), 1184u * 2);
    const juce::int64 pausedAt = stream.CurrentFrame();
    EXPECT_EQ(stream.CurrentFrame(), pausedAt);

    // Resume with a half-second fade-in, from where it stopped.
    stream.PlayImpl(true);
    const auto resumed = player.play(44100);
    EXPECT_LT(rms(resumed, 0, 1000), 0.3f * rms(resumed, 30000, 1000));
    EXPECT_NEAR((double) stream.CurrentFrame(), (double) pausedAt + 44100, 2 * 1184);
    player.queue.synchronize();
    EXPECT_EQ(player.events.plays, (std::vector<bool>{true, false, true}));

    // Play to the end, then seek back: the end is cleared and playback goes on from the new position,
    // after the blocks that were already decoded.
    player.play();
    ASSERT_TRUE(stream.EOS());
    stream.setPlayPos(2 * 44100);
    EXPECT_FALSE(stream.EOS());
    // The end was seen on the last block with data; what is left of it plays first.
    const size_t leftover = (size_t) stream.CurrentBufferFill();
    const auto again = player.play(44100);
    EXPECT_FALSE(stream.EOS());
    EXPECT_NEAR((double) stream.CurrentFrame(), 3 * 44100, 8 * 1184);
    EXPECT_LT(rms(again, leftover, 500), 0.3f * rms(again, leftover + 20000, 1000))
        << "a quarter-second fade-in";
}

TEST(AudioStream2, StopEndsWithTheNextBlockAndCrossfadeRoles)
{
    TempFolder temp;
    auto medium =
        finishedMedium(encode(makeWave(temp.getFile(), "s", 3.0, 44100, 2), Codec::mp3), Codec::mp3);
    StreamPlayer a(medium, 44100.0f), b(medium, 44100.0f), c(medium, 44100.0f);
    for (auto* p : {&a, &b, &c})
        p->play(8192);

    // To the incoming stream nothing changes; a third stream stops; the outgoing one fades out.
    for (auto* p : {&a, &b, &c})
        p->stream->OnCrossfade(a.stream.get(), b.stream.get(), 4.0f);
    EXPECT_LT(c.play(4096).size(), 4096u);
    EXPECT_TRUE(c.stream->EOS());
    EXPECT_EQ(b.play(8192).size(), 8192u);
    EXPECT_FALSE(b.stream->EOS());
    EXPECT_EQ(a.play(8192).size(), 8192u) << "fading out over 4 s";
    EXPECT_FALSE(a.stream->EOS());

    // Without a successor the outgoing stream stops.
    b.stream->OnCrossfade(b.stream.get(), nullptr, 4.0f);
    EXPECT_LT(b.play(4096).size(), 4096u);
    EXPECT_TRUE(b.stream->EOS());
}

TEST(AudioStream2, SkipToBufferFillKeepsAtMostTheFramesAsked)
{
    TempFolder temp;
    auto medium =
        finishedMedium(encode(makeWave(temp.getFile(), "s", 1.0, 44100, 2), Codec::mp3), Codec::mp3);
    StreamPlayer player(medium, 44100.0f);
    player.play(512);
    const int fill = player.stream->CurrentBufferFill();
    ASSERT_GT(fill, 300);
    player.stream->SkipToBufferFill(300);
    EXPECT_EQ(player.stream->CurrentBufferFill(), 300);
    player.stream->SkipToBufferFill(500);
    EXPECT_EQ(player.stream->CurrentBufferFill(), 300);
}

// The audio-device thread's path over a whole song with a seek in it: after the first blocks (which set up
// the resampler for the device rate), no call of the fill operation allocates.
TEST(AudioStream2AudioThread, FillAllocatesNothingOverASongWithASeek)
{
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "the allocator belongs to the sanitizer";
    {
        // The probe itself sees what the thread allocates.
        const ScopedAllocationCount count;
        std::string* volatile text = new std::string(100, 'x');
        delete text;
        EXPECT_GT(count.count(), 0);
    }
    TempFolder temp;
    auto medium =
        finishedMedium(encode(makeWave(temp.getFile(), "s", 8.0, 44100, 2), Codec::mp3), Codec::mp3);
    StreamPlayer player(medium, 48000.0f);
    auto& stream = *player.stream;
    player.play(8192);
    ASSERT_FALSE(stream.EOS());

    juce::AudioSampleBuffer buffer(2, 512);
    long allocations = 0;
    juce::int64 rendered = 0;
    bool seeked = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stream.EOS() && std::chrono::steady_clock::now() < deadline)
    {
        int n;
        {
            const ScopedAllocationCount count;
            n = stream.FillBufferImpl(buffer, true);
            allocations += count.count();
        }
        rendered += n;
        if (!seeked && rendered > 2 * 48000)
        {
            stream.setPlayPos(6 * 44100); // as transport would, from its own thread
            seeked = true;
        }
        if (n < 512)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        player.queue.synchronize();
    }
    EXPECT_TRUE(seeked);
    EXPECT_TRUE(stream.EOS());
    EXPECT_LT(rendered, 5 * 48000) << "the seek skipped most of the song";
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(player.events.positions.size(), 10u) << "position reports left the audio thread meanwhile";
}

// A gapless hand-over on the audio-device thread: the successor, a recording that begins inside the
// previous one, moves to the byte where the previous stream stands and continues its resampled output.
// The two together play what one stream of the whole file plays, and the hand-over allocates nothing.
TEST(AudioStream2AudioThread, ASuccessorAtTheSameByteContinuesThePreviousOutputWithoutAllocating)
{
    // Each stream measures its own loudness from its own start, so their gain steps fall elsewhere.
    const bool loudnessControl = Options::DynamicReplayGainAdjustment();
    Options::DynamicReplayGainAdjustment(false);
    const juce::ScopeGuard restore{[&] { Options::DynamicReplayGainAdjustment(loudnessControl); }};
    TempFolder temp;
    const auto file = encode(makeWave(temp.getFile(), "s", 4.0, 44100, 2), Codec::mp3);
    const auto copy = file.getSiblingFile("successor.mp3");
    ASSERT_TRUE(file.copyFileTo(copy));
    auto medium = finishedMedium(file, Codec::mp3);
    auto later = finishedMedium(copy, Codec::mp3);
    later->updateBeginFromSamplePos(10, 30 * 1152);

    const float rate = 48000.0f;
    const auto whole = StreamPlayer(medium, rate).play();
    StreamPlayer previous(medium, rate), successor(later, rate);
    auto played = previous.play(2 * 48000);
    const juce::int64 position = previous.stream->CurrentInputEnd();
    ASSERT_GT(position, later->getInOffset());
    // The successor's decode-ahead may still be behind: the mixer tries again in the next block.
    ASSERT_TRUE(orvane_test::eventually([&] { return successor.stream->SetInputPos(position); }, 30000));

    juce::AudioSampleBuffer buffer(2, 512);
    std::vector<float> rest(whole.size(), 0.0f);
    size_t filled = 0;
    long allocations = 0;
    {
        const ScopedAllocationCount count;
        successor.stream->SkipToBufferFill(previous.stream->CurrentBufferFill());
        successor.stream->ContinueOutputOf(*previous.stream);
        allocations += count.count();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!successor.stream->EOS() && filled + 512 <= rest.size() && std::chrono::steady_clock::now() < deadline)
    {
        int n;
        {
            const ScopedAllocationCount count;
            n = successor.stream->FillBufferImpl(buffer, true);
            allocations += count.count();
        }
        std::copy_n(buffer.getReadPointer(0), n, rest.begin() + (std::ptrdiff_t) filled);
        filled += (size_t) n;
        if (n < 512) // the decode-ahead is behind; a device would play silence meanwhile
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        successor.queue.synchronize();
    }
    played.insert(played.end(), rest.begin(), rest.begin() + (std::ptrdiff_t) filled);

    ASSERT_GT(played.size(), (size_t) 3 * 48000);
    float worst = 0.0f;
    for (size_t i = 0; i < std::min(played.size(), whole.size()); ++i)
        worst = std::max(worst, std::abs(played[i] - whole[i]));
    EXPECT_LT(worst, 1e-6f);
    if (ScopedAllocationCount::available())
        EXPECT_EQ(allocations, 0);
}
