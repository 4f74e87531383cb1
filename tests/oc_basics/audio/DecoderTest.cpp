/*
 * Checks the MP3 and AAC decoders on generated files against the packet list from ffprobe. The
 * simple tests open a file, scan or decode it to the end and compare index, positions and sample
 * counts; others hand an index from one decoder to another and seek with it. Broken, hostile and
 * empty inputs must end without an exception or an endless loop. For recordings in progress a
 * reader releases its bytes step by step while a worker thread decodes, and the test thread
 * watches atomic counters, then releases the rest, marks the end and joins.
 */
#include "DecoderFixtures.h"
#include "common/FixtureServer.h"

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/FFmpegDecoderImpl.h>
#include <oc_basics/audio/Mpg123Decoder.h>
#include <oc_basics/files/FileReader.h>
#include <oc_basics/files/MemoryReader.h>

#include <kt_concurrent/threads/InterruptibleThread.h>

#include <atomic>
#include <cmath>

using orvane_test::adtsFrame;
using orvane_test::AudioFiles;

namespace
{
struct Source
{
    const char* name;
    // A pointer to member lets this table be set up before main without running the encoders. The
    // file is resolved only in a test, as AudioFiles::get().*source.file.
    juce::File AudioFiles::*file;
    const char* contentType;
    int rate;
    // Counted per channel: an MP3 frame holds 1152 samples at 44100 Hz but 576 at 22050 Hz, while
    // the AAC frames here hold 1024 at either rate.
    int samplesPerPacket;
};

const Source sources[] = {
    {"cbr mp3", &AudioFiles::cbrMp3, "audio/mpeg", 44100, 1152},
    {"vbr mp3", &AudioFiles::vbrMp3, "audio/mpeg", 44100, 1152},
    {"mono 22050 mp3", &AudioFiles::monoMp3, "audio/mpeg", 22050, 576},
    {"aac", &AudioFiles::aac, "audio/aac", 44100, 1024},
    {"mono 22050 aac", &AudioFiles::monoAac, "audio/aacp", 22050, 1024},
};

oc::Decoder::Ptr open(const juce::File& file, const char* contentType)
{
    auto decoder = oc::Decoder::Create(contentType, oc::FileReader::Create(file));
    // An unknown content type gives no decoder, and null is passed on for the caller to check. The
    // result of setup is dropped here, so a failure shows in the first Scan or Decode.
    if (decoder != nullptr)
        decoder->setup();
    return decoder;
}

int scanAll(oc::Decoder& decoder)
{
    int frames = 0;
    // Scan answers true once per frame, so the count equals the number of packets, and the decoder
    // is left at the end of its input.
    while (decoder.Scan())
        ++frames;
    return frames;
}
} // namespace

TEST(Decoder, CreateKnowsOnlyMpegAndAac)
{
    // The reader is empty, so the choice of decoder can depend on the content type alone.
    auto reader = oc::MemoryReader::Create({});
    EXPECT_NE(dynamic_cast<oc::Mpg123Decoder*>(oc::Decoder::Create("audio/mpeg", reader).get()), nullptr);
    EXPECT_NE(dynamic_cast<oc::FFmpegDecoderImpl*>(oc::Decoder::Create("audio/aac", reader).get()), nullptr);
    EXPECT_NE(dynamic_cast<oc::FFmpegDecoderImpl*>(oc::Decoder::Create("audio/aacp", reader).get()), nullptr);
    EXPECT_EQ(oc::Decoder::Create("audio/ogg", reader), nullptr);
}

TEST(Decoder, ScanIndexMatchesFfprobePackets)
{
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source.name);
        const auto& file = AudioFiles::get().*source.file;
        const auto expected = AudioFiles::probePackets(file, source.rate);
        // If ffprobe fails the list is empty and the loop below would compare nothing; this stops
        // such a run from passing.
        ASSERT_GT(expected.size(), 50u);

        auto decoder = open(file, source.contentType);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(scanAll(*decoder), (int) expected.size());
        EXPECT_TRUE(decoder->FormatDetected());
        EXPECT_EQ(decoder->SampleRate(), source.rate);

        auto index = decoder->FrameIndex();
        // The loop below indexes by the expected size, so the index must be at least that long;
        // the exact size depends on the format and is checked afterwards.
        ASSERT_GE(index->Size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            ASSERT_EQ((*index)[(int) i].InputOffset(), expected[i].position) << "frame " << i;
            ASSERT_EQ((*index)[(int) i].FrameOffset(), expected[i].frameOffset) << "frame " << i;
        }
        const juce::int64 packets = (juce::int64) expected.size();
        if (juce::String(source.contentType) == "audio/mpeg")
        {
            EXPECT_EQ(index->Size(), expected.size());
            // For MP3 the length includes the last packet: 459 packets give 459 * 1152 = 528768.
            EXPECT_EQ(decoder->LengthInFrames(), packets * source.samplesPerPacket);
        }
        else
        {
            // One closing entry: where the last packet's bytes end, at the last packet's first frame.
            ASSERT_EQ(index->Size(), expected.size() + 1);
            EXPECT_EQ(index->Back().InputOffset(), file.getSize());
            EXPECT_EQ(index->Back().FrameOffset(), expected.back().frameOffset);
            // For AAC the length is where the last packet starts, not where it ends: 500 packets
            // from 0 on give 499 * 1024 = 510976.
            EXPECT_EQ(decoder->LengthInFrames(), expected.back().frameOffset);
        }
        EXPECT_NEAR(decoder->LengthInSeconds(), (double) decoder->LengthInFrames() / source.rate, 1e-9);
    }
}

TEST(Decoder, DecodeGivesInterleavedFloatForEveryFrame)
{
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source.name);
        const auto& file = AudioFiles::get().*source.file;
        const auto expected = AudioFiles::probePackets(file, source.rate);
        auto decoder = open(file, source.contentType);
        ASSERT_NE(decoder, nullptr);

        juce::uint8* data = nullptr;
        size_t bytes = 0;
        juce::int64 samples = 0;
        double energy = 0.0;
        // Starting at -1 lets the first block begin at frame 0 and still pass the strict
        // comparison.
        juce::int64 lastFrame = -1;
        while (decoder->Decode(&data, &bytes))
        {
            ASSERT_GT(bytes, 0u);
            const int channels = decoder->NumberOfChannels();
            const auto* floats = reinterpret_cast<const float*>(data);
            const size_t count = bytes / sizeof(float);
            for (size_t i = 0; i < count; ++i)
                energy += (double) floats[i] * floats[i];
            // Bytes become sample frames in two steps: a stereo MP3 frame of 9216 bytes is 2304
            // floats, which is 1152 per channel.
            samples += (juce::int64)(count / (size_t) channels);
            EXPECT_GT(decoder->CurrentFrame(), lastFrame);
            EXPECT_LE(decoder->CurrentInputStart(), decoder->CurrentInputEnd());
            lastFrame = decoder->CurrentFrame();
        }
        EXPECT_EQ(decoder->PcmEncoding(), oc::eSampleEncodingFloat);
        EXPECT_EQ(decoder->WavFormat(), oc::eWavFormatIeeeFloat);
        EXPECT_EQ(decoder->BitsPerSample(), 32);
        // Dividing by the output channels makes this hold for the mono AAC file as well, although
        // it comes out as stereo.
        EXPECT_EQ(samples, (juce::int64) expected.size() * source.samplesPerPacket);
        EXPECT_GT(energy / (double) samples, 1e-3) << "real audio, not silence";
    }
}

TEST(Decoder, Mp3OutputChannelsFollowTheSourceAndAacIsAlwaysStereo)
{
    auto mp3 = open(AudioFiles::get().monoMp3, "audio/mpeg");
    ASSERT_TRUE(mp3->Scan());
    EXPECT_EQ(mp3->NumberOfChannels(), 1);
    auto aac = open(AudioFiles::get().monoAac, "audio/aac");
    ASSERT_TRUE(aac->Scan());
    // The source is mono, yet two channels come out. Code here that counts AAC output as 8 bytes
    // per sample frame relies on this.
    EXPECT_EQ(aac->NumberOfChannels(), 2);
}

TEST(Decoder, ID3TaggedMp3IsSkippedToTheFirstFrame)
{
    const auto& file = AudioFiles::get().taggedMp3;
    const auto expected = AudioFiles::probePackets(file, 44100);
    auto decoder = open(file, "audio/mpeg");
    ASSERT_TRUE(decoder->Scan());
    // mpg123 treats the Info frame as a silent frame where ffprobe hides it; frames after it must line up.
    scanAll(*decoder);
    auto index = decoder->FrameIndex();
    // Because of the one extra frame, index entry i + 1 belongs to expected packet i in the checks
    // below.
    ASSERT_EQ(index->Size(), expected.size() + 1);
    EXPECT_GT(index->Front().InputOffset(), 0) << "the tag is not a frame";
    EXPECT_EQ((*index)[1].InputOffset(), expected[0].position);
    EXPECT_EQ(index->Back().InputOffset(), expected.back().position);
}

TEST(Decoder, Mp3SeeksWithAStoredIndex)
{
    const auto& file = AudioFiles::get().cbrMp3;
    auto scanner = open(file, "audio/mpeg");
    scanAll(*scanner);
    auto index = scanner->FrameIndex();

    auto decoder = open(file, "audio/mpeg");
    ASSERT_TRUE(decoder->Scan());
    decoder->FrameIndex(index);
    // 100 * 1152 = 115200 is exactly where frame 100 starts, so the position reached can equal the
    // request and the next block must come from entry 100.
    const juce::int64 reached = decoder->Seek(100 * 1152);
    EXPECT_EQ(reached, 100 * 1152);
    juce::uint8* data = nullptr;
    size_t bytes = 0;
    ASSERT_TRUE(decoder->Decode(&data, &bytes));
    EXPECT_EQ(decoder->CurrentInputStart(), (*index)[100].InputOffset());

    auto noReader = oc::Mpg123Decoder::Create(nullptr);
    // Without a reader there is nothing to position, and the requested frame comes back unchanged.
    EXPECT_EQ(noReader->Seek(12345), 12345);
}

TEST(Decoder, AacSeekDropsThePacketAtTheTarget)
{
    const auto& file = AudioFiles::get().aac;
    auto decoder = open(file, "audio/aac");
    scanAll(*decoder);
    auto index = decoder->FrameIndex();
    ASSERT_GT(index->Size(), 200u);

    const juce::int64 target = (*index)[150].FrameOffset();
    // Seek reports the target itself, 150 * 1024 = 153600, although the next audio handed out
    // starts one packet later, at 154624.
    EXPECT_EQ(decoder->Seek(target), target);
    juce::uint8* data = nullptr;
    size_t bytes = 0;
    ASSERT_TRUE(decoder->Decode(&data, &bytes));
    EXPECT_EQ(decoder->CurrentFrame(), (*index)[151].FrameOffset());
    EXPECT_EQ(decoder->CurrentInputStart(), (*index)[151].InputOffset());

    auto fresh = open(file, "audio/aac");
    // This decoder has neither scanned nor been given an index, so it cannot place frame 5000 and
    // answers 0.
    EXPECT_EQ(fresh->Seek(5000), 0) << "nothing known yet: nothing happens";

    // Playback of a stored recording: the index comes from its side file and the first call is a seek.
    auto restored = open(file, "audio/aac");
    // Unlike the MP3 case above, nothing is scanned before the index is handed over, so the seek
    // itself has to get the decoder going.
    restored->FrameIndex(index);
    EXPECT_EQ(restored->Seek(target), target);
    ASSERT_TRUE(restored->Decode(&data, &bytes));
    EXPECT_EQ(restored->CurrentFrame(), (*index)[151].FrameOffset());
    EXPECT_EQ(restored->CurrentInputStart(), (*index)[151].InputOffset());
}

TEST(Decoder, AacFrameIndexHandOverAppends)
{
    auto scanner = open(AudioFiles::get().aac, "audio/aac");
    scanAll(*scanner);
    auto stored = scanner->FrameIndex();

    auto decoder = open(AudioFiles::get().aac, "audio/aac");
    EXPECT_EQ(decoder->FrameIndex()->Size(), 0u) << "before detection";
    decoder->FrameIndex(stored);
    // The length comes from the handed-over index alone, as this decoder has not read a packet
    // yet.
    EXPECT_EQ(decoder->LengthInFrames(), scanner->LengthInFrames());
    ASSERT_TRUE(decoder->Scan());
    // The stored index already covers the whole file, so scanning its first packet again must not
    // add an entry.
    EXPECT_EQ(decoder->FrameIndex()->Size(), stored->Size()) << "the first packet (offset 0) sorts before";
}

TEST(Decoder, BrokenInputReportsFailureWithoutCrashing)
{
    struct Case
    {
        const char* name;
        juce::File AudioFiles::*file;
        const char* contentType;
        bool detected;
    };
    const Case cases[] = {
        {"garbage as mp3", &AudioFiles::garbage, "audio/mpeg", false},
        {"garbage as aac", &AudioFiles::garbage, "audio/aac", false},
        {"video only as aac", &AudioFiles::noAudio, "audio/aac", false},
        {"truncated mp3", &AudioFiles::truncatedMp3, "audio/mpeg", true},
        {"truncated aac", &AudioFiles::truncatedAac, "audio/aac", true},
        // AAC input is ADTS: FFmpeg is not let to guess another format from the bytes.
        {"mp3 read as aac", &AudioFiles::cbrMp3, "audio/aac", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto decoder = oc::Decoder::Create(c.contentType, oc::FileReader::Create(AudioFiles::get().*c.file));
        ASSERT_NE(decoder, nullptr);
        decoder->setup();
        int scanned = 0;
        // The limit only ends the loop if Scan should keep answering true; these files have far
        // fewer frames.
        while (decoder->Scan() && scanned < 100000)
            ++scanned;
        juce::uint8* data = nullptr;
        size_t bytes = 0;
        int decoded = 0;
        // Decode is tried after the scan has run out, so it too has to come to an end from that
        // state.
        while (decoder->Decode(&data, &bytes) && decoded < 100000)
            ++decoded;
        EXPECT_EQ(decoder->FormatDetected(), c.detected);
        if (!c.detected)
        {
            EXPECT_EQ(scanned, 0);
            EXPECT_EQ(decoder->LengthInFrames(), 0);
            auto index = decoder->FrameIndex();
            EXPECT_TRUE(index->Empty());
            // With no format detected the index is empty but still names usable values, two
            // channels at 44100 Hz, so code that divides by them has no zero to deal with.
            EXPECT_EQ(index->NumberOfChannels(), 2);
            EXPECT_EQ(index->SampleRate(), 44100);
        }
        else
        {
            // Half of the 12 seconds is still some 229 MP3 or 258 AAC frames, so 100 leaves ample
            // room for what is lost at the cut.
            EXPECT_GT(scanned, 100);
        }
    }
}

// Input from which FFmpeg learns no sample rate or no channels ends the audio; it must not throw out of
// Scan or Decode, whose callers (media scans, end-point detection) would be left half-way.
TEST(Decoder, AacWithoutRateOrChannelsEndsWithoutThrowing)
{
    struct Case
    {
        const char* name;
        std::vector<juce::uint8> bytes;
    };
    auto repeated = [](std::vector<juce::uint8> frame, int times)
    {
        std::vector<juce::uint8> all;
        for (int i = 0; i < times; ++i)
            all.insert(all.end(), frame.begin(), frame.end());
        return all;
    };
    // Each frame is a 7-byte header with 10 zero bytes behind it. Sampling indexes 13 and 15 name
    // no rate, and channel configuration 0 says that the header does not tell the channels.
    const Case cases[] = {
        {"one 17-byte frame", adtsFrame(4, 2, 17)},
        {"one 17-byte frame, no channel configuration", adtsFrame(4, 0, 17)},
        {"reserved sample rate index", repeated(adtsFrame(13, 2, 17), 20)},
        {"escape sample rate index", repeated(adtsFrame(15, 2, 17), 20)},
        {"zero frames without channels", repeated(adtsFrame(4, 0, 17), 20)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh decoder is used for each way in, so Scan and Decode both meet the input in its
        // untouched state.
        for (const bool decode : {false, true})
        {
            auto decoder = oc::Decoder::Create("audio/aac", oc::MemoryReader::Create(c.bytes));
            ASSERT_NE(decoder, nullptr);
            decoder->setup();
            juce::uint8* data = nullptr;
            size_t bytes = 0;
            int steps = 0;
            EXPECT_NO_THROW({
                if (decode)
                    while (decoder->Decode(&data, &bytes) && ++steps < 1000)
                    {
                    }
                else
                    while (decoder->Scan() && ++steps < 1000)
                    {
                    }
            });
            // The loops stop counting at 1000, so a smaller number shows that the decoder ended by
            // itself.
            EXPECT_LT(steps, 1000);
            // Seeking must not throw either, although no usable index can have come from such
            // input.
            EXPECT_NO_THROW(decoder->Seek(0));
        }
    }
}

// Recorded bytes are decoded as what the station said they are. Shaped as a playlist or a manifest
// they must not make FFmpeg fetch the URLs named inside.
TEST(Decoder, AacInputNeverMakesFFmpegFetchAnything)
{
    orvane_test::FixtureServer server("http/http_test_server.py", {}, 60.0);
    // The server has to be up, or the final check for zero requests would pass without proving
    // anything.
    ASSERT_TRUE(server.isRunning());
    // Names with a media extension: FFmpeg opens such segments without further question.
    const auto segment = server.url("/segment.aac");
    const std::pair<const char*, juce::String> inputs[] = {
        {"HLS playlist", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\n" + segment +
                             "\n#EXT-X-ENDLIST\n"},
        {"DASH manifest",
         R"(<?xml version="1.0" encoding="utf-8"?>
<MPD xmlns="urn:mpeg:dash:schema:mpd:2011" type="static" mediaPresentationDuration="PT10S" minBufferTime="PT1S"
     profiles="urn:mpeg:dash:profile:isoff-on-demand:2011">
 <Period><AdaptationSet mimeType="audio/mp4"><Representation id="a" bandwidth="128000" codecs="mp4a.40.2">
  <BaseURL>)" +
             server.url("/segment.mp4") + "</BaseURL></Representation></AdaptationSet></Period></MPD>\n"},
    };
    for (const auto& [name, text] : inputs)
    {
        SCOPED_TRACE(name);
        const auto* utf8 = text.toRawUTF8();
        // The text is copied without its terminating zero, so the decoder gets just the bytes a
        // file would hold.
        std::vector<juce::uint8> bytes(utf8, utf8 + strlen(utf8));
        auto decoder = oc::Decoder::Create("audio/aac", oc::MemoryReader::Create(bytes));
        decoder->setup();
        juce::uint8* data = nullptr;
        size_t size = 0;
        while (decoder->Decode(&data, &size))
        {
        }
        EXPECT_FALSE(decoder->FormatDetected());
    }
    EXPECT_EQ(server.requests().size(), 0);
}

TEST(Decoder, EmptyReader)
{
    auto decoder = oc::Decoder::Create("audio/mpeg", oc::MemoryReader::Create({}));
    juce::uint8* data = nullptr;
    // A value other than zero shows that a failing Decode resets the size instead of leaving it
    // alone.
    size_t bytes = 99;
    // setup is not called in this test, so Scan and Decode must cope without it.
    EXPECT_FALSE(decoder->Scan());
    EXPECT_FALSE(decoder->Decode(&data, &bytes));
    EXPECT_EQ(bytes, 0u);
    EXPECT_FALSE(decoder->FormatDetected());
    EXPECT_TRUE(decoder->FrameIndex()->Empty());
    EXPECT_EQ(decoder->CurrentFrame(), 0);
    EXPECT_EQ(decoder->LengthInFrames(), 0);
}

namespace
{
/** A recording in progress: hands out the bytes released so far, then reports "nothing yet" without the end.
 */
class GrowingReader : public oc::CFileReader
{
public:
    explicit GrowingReader(juce::MemoryBlock data) : bytes(std::move(data)) {}

    // The amount adds to what is already there and is capped at the total, so
    // release(bytes.getSize()) always means everything. Only the test thread calls it, while the
    // decoding thread reads the value.
    void release(size_t n) { available = std::min(bytes.getSize(), available.load() + n); }
    void finish() { finished = true; }
    int emptyReads() const { return emptyReadCount; }

    bool Open() override { return true; }
    bool IsOpen() override { return true; }
    size_t Read(juce::uint8* buffer, size_t count) override
    {
        // A seek may go past what has been released so far. The difference is then negative and is
        // raised to 0, which makes the read an empty one.
        const size_t n =
            std::min(count, (size_t) std::max<juce::int64>(0, (juce::int64) available - position));
        std::memcpy(buffer, (const char*) bytes.getData() + position, n);
        position += (juce::int64) n;
        if (n == 0)
        {
            ++emptyReadCount;
            // The end is reported only after a read that found nothing once finish was called, so
            // all released bytes are delivered before EOS turns true.
            end = finished;
        }
        return n;
    }
    bool EOS() override { return end; }
    juce::int64 Seek(juce::int64 p) override { return position = p; }
    juce::int64 Position() override { return position; }
    juce::int64 Length() override { return (juce::int64) available; }
    void ForceBufferRefill() override {}
    void Close() override {}

private:
    juce::MemoryBlock bytes;
    std::atomic<size_t> available{0};
    std::atomic<bool> finished{false};
    std::atomic<int> emptyReadCount{0};
    // Position and end belong to the decoding thread alone and need no atomics; the test thread
    // touches only the three atomic members above.
    juce::int64 position = 0;
    bool end = false;
};

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // The condition is tested before the clock, so one that already holds succeeds even with no
    // time left.
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep(5);
    }
    return true;
}

class DecodeThread : public juce::Thread
{
public:
    explicit DecodeThread(oc::Decoder::Ptr d) : juce::Thread("AAC decode"), decoder(std::move(d)) {}
    void run() override
    {
        decoder->setup();
        juce::uint8* data = nullptr;
        size_t bytes = 0;
        // Each sample frame takes 8 bytes, two channels of 4-byte floats, because AAC output is
        // always stereo.
        while (decoder->Decode(&data, &bytes))
            samples += (juce::int64)(bytes / 8);
        // Set last, so once a test sees it the sample count is final.
        done = true;
    }
    oc::Decoder::Ptr decoder;
    std::atomic<juce::int64> samples{0};
    std::atomic<bool> done{false};
};
} // namespace

TEST(Decoder, AacWaitsForAGrowingFileUntilItEnds)
{
    juce::MemoryBlock bytes;
    AudioFiles::get().aac.loadFileAsData(bytes);
    const size_t total = bytes.getSize();
    juce::ReferenceCountedObjectPtr<GrowingReader> reader(new GrowingReader(bytes));
    DecodeThread thread(oc::Decoder::Create("audio/aac", reader.get()));
    reader->release(total / 3);
    thread.startThread();

    // Probing may take a while on a busy machine: measure the waits only once the first one happened.
    ASSERT_TRUE(waitFor([&] { return reader->emptyReads() > 0; }, 10000));
    const int readsBefore = reader->emptyReads();
    const auto started = juce::Time::getMillisecondCounter();
    juce::Thread::sleep(600);
    const int reads = reader->emptyReads() - readsBefore;
    const auto elapsed = juce::Time::getMillisecondCounter() - started;
    EXPECT_FALSE(thread.done) << "waiting for more bytes, not at the end";
    EXPECT_GE(reads, 1) << "it keeps looking";
    // For 600 ms that allows 600 / 250 + 1 = 3 reads; the extra one covers a read that falls just
    // after the count was taken.
    EXPECT_LE(reads, (int) (elapsed / 250) + 1) << "waits in 250 ms steps, no busy loop";
    // The bytes must be released before finish is called. The other way round, an empty read in
    // between would report the end with two thirds of the file still to come.
    reader->release(total);
    reader->finish();
    ASSERT_TRUE(thread.waitForThreadToExit(10000));
    const auto expected = AudioFiles::probePackets(AudioFiles::get().aac, 44100);
    EXPECT_EQ(thread.samples.load(), (juce::int64) expected.size() * 1024);
}

TEST(Decoder, AacWaitEndsWhenTheThreadIsAskedToStop)
{
    juce::MemoryBlock bytes;
    AudioFiles::get().aac.loadFileAsData(bytes);
    juce::ReferenceCountedObjectPtr<GrowingReader> reader(new GrowingReader(bytes));
    reader->release(bytes.getSize() / 4);
    DecodeThread thread(oc::Decoder::Create("audio/aac", reader.get()));
    thread.startThread();
    juce::Thread::sleep(400);
    ASSERT_FALSE(thread.done);
    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_TRUE(thread.stopThread(2000)) << "joining a worker that waits on a growing file must not hang";
    // One second leaves room for a waiting step of 250 ms, but not for the two seconds after which
    // stopThread gives up.
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 1000u);
    EXPECT_TRUE(thread.done);
}

namespace
{
/** A stream worker: decodes what there is, then waits for a wake-up, as the decode-ahead does. */
class InterruptibleDecodeLoop : public kt::InterruptibleThread::EntryPoint
{
public:
    explicit InterruptibleDecodeLoop(oc::Decoder::Ptr d) : decoder(std::move(d)) {}
    void threadRun() override
    {
        auto* self = kt::InterruptibleThread::getCurrentThread();
        decoder->setup();
        // Decode returns false both at the end and when an interrupt breaks its wait. The loop
        // therefore tries again after each pause, and only quit ends it.
        while (!quit)
        {
            juce::uint8* data = nullptr;
            size_t bytes = 0;
            while (decoder->Decode(&data, &bytes))
                samples += (juce::int64)(bytes / 8);
            // Counts the interrupt only if it is still pending on the thread after Decode has
            // returned; a decoder that swallowed it would leave the count at 0.
            if (self->interruptionPoint())
                ++interruptsSeen;
            self->wait(50);
        }
    }
    oc::Decoder::Ptr decoder;
    std::atomic<juce::int64> samples{0};
    std::atomic<int> interruptsSeen{0};
    std::atomic<bool> quit{false};
};
} // namespace

/** A live ring's reader: it hands out what was written and knows no positions. */
class RingReader : public GrowingReader
{
public:
    using GrowingReader::GrowingReader;
    // Seeks are ignored, while the base class still advances its own position in Read, so bytes
    // once handed out never come again.
    juce::int64 Seek(juce::int64) override { return 0; }
    juce::int64 Position() override { return 0; }
};

TEST(Decoder, AacWaitEndsOnInterruptWhereverTheReaderStandsAndResumes)
{
    const auto& file = AudioFiles::get().aac;
    const auto packets = AudioFiles::probePackets(file, 44100);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    struct Case
    {
        const char* name;
        bool ring;
        size_t beyondBoundary; // bytes of packet 200 already there when the input stalls
        // -1 stands for a number worked out below from the real packet sizes.
        int mayLose;           // packets a reader that cannot go back loses with the cut one
    };
    const Case cases[] = {
        {"file cut between packets", false, 0, 0},
        {"file cut inside a packet", false, 100, 0},
        {"ring cut between packets", true, 0, 0},
        // A ring cannot go back: the rest of the cut packet is noise to the ADTS parser. A false sync
        // word in it may claim a frame of up to 8191 bytes (the largest ADTS length) and the search
        // after it may hit one more, so the packets starting in twice that span may go.
        {"ring cut inside a packet", true, 100, -1},
    };
    // Counts the packets from 200 on that start within the given number of bytes, so the allowance
    // follows the actual file.
    const auto packetsWithin = [&](juce::int64 span)
    {
        int n = 0;
        for (size_t i = 200; i < packets.size() && packets[i].position < packets[200].position + span; ++i)
            ++n;
        return n;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::ReferenceCountedObjectPtr<GrowingReader> reader(c.ring ? new RingReader(bytes)
                                                                     : new GrowingReader(bytes));
        // Packets 0 to 199 are complete at this point, which gives 200 * 1024 = 204800 sample
        // frames before the input stalls.
        reader->release((size_t) packets[200].position + c.beyondBoundary);

        InterruptibleDecodeLoop loop(oc::Decoder::Create("audio/aac", reader.get()));
        kt::InterruptibleThread thread("Stream");
        thread.start(&loop);
        ASSERT_TRUE(waitFor([&] { return reader->emptyReads() > 0; }, 10000));
        EXPECT_EQ(loop.samples.load(), 200 * 1024);

        const auto interruptedAt = juce::Time::getMillisecondCounter();
        thread.interrupt();
        EXPECT_TRUE(waitFor([&] { return loop.interruptsSeen > 0; }, 2000));
        // Exactly one: the interrupt must be neither lost in the decoder nor reported again on a
        // later round.
        EXPECT_EQ(loop.interruptsSeen.load(), 1)
            << "the waiting decoder gave the interrupt back to its worker";
        // One 250 ms step of waiting, with room for a busy machine; before, the wait never ended.
        EXPECT_LT(juce::Time::getMillisecondCounter() - interruptedAt, 1500u);

        reader->release(bytes.getSize());
        reader->finish();
        thread.interrupt();
        const auto all = (juce::int64) packets.size() * 1024;
        // Twice 8191 bytes is 16382. At 128 kbit/s and 44100 Hz a packet has about 370 bytes, so
        // some 44 packets may be lost.
        const int mayLose = c.mayLose >= 0 ? c.mayLose : packetsWithin(2 * 8191);
        const auto least = all - mayLose * 1024;
        EXPECT_TRUE(waitFor([&] { return loop.samples >= least; }, 30000))
            << "the cut packet is read again where the reader can go back; decoded " << loop.samples.load()
            << " of " << all;
        // The lower bound may be met while decoding still goes on. This gives the rest up to a
        // second to arrive, so that the upper bound is checked on a settled count; not getting
        // there is allowed.
        if (mayLose > 0)
            waitFor([&] { return loop.samples >= all; }, 1000);
        EXPECT_LE(loop.samples.load(), all);
        // quit must be set before join, or threadRun would go on looping and join would not
        // return.
        loop.quit = true;
        thread.join();
    }
}

TEST(Decoder, AacWaitForTheFirstFrameEndsOnInterruptAndTheSetupGoesOnAfterwards)
{
    // A live station stalled before its first whole frame: the worker is inside setup when a call is
    // queued for it. The interrupt must end that wait too, and decoding must start once bytes arrive.
    const auto& file = AudioFiles::get().aac;
    const auto packets = AudioFiles::probePackets(file, 44100);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    struct Case
    {
        const char* name;
        size_t released; // bytes there when the input stalls
    };
    const Case cases[] = {{"nothing received yet", 0},
                          {"half a frame received", (size_t) packets[1].position / 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The ring reader cannot go back, so whatever the decoder read before the interrupt has to
        // be kept inside it.
        juce::ReferenceCountedObjectPtr<GrowingReader> reader(new RingReader(bytes));
        reader->release(c.released);
        InterruptibleDecodeLoop loop(oc::Decoder::Create("audio/aac", reader.get()));
        kt::InterruptibleThread thread("Stream");
        thread.start(&loop);
        ASSERT_TRUE(waitFor([&] { return reader->emptyReads() > 0; }, 10000));

        thread.interrupt();
        EXPECT_TRUE(waitFor([&] { return loop.interruptsSeen > 0; }, 3000))
            << "the worker is still held in setup by the stalled input";
        // No whole frame has arrived, so no audio may have come out, neither silence nor a guess.
        EXPECT_EQ(loop.samples.load(), 0);

        reader->release(bytes.getSize());
        reader->finish();
        thread.interrupt();
        const auto all = (juce::int64) packets.size() * 1024;
        EXPECT_TRUE(waitFor([&] { return loop.samples >= all; }, 30000))
            << "decoded " << loop.samples.load() << " of " << all;
        // Unlike the cut at packet 200, nothing may be lost here: the half frame read before the
        // interrupt and its second half must still become audio.
        EXPECT_EQ(loop.samples.load(), all);
        loop.quit = true;
        thread.join();
    }
}

namespace
{
std::vector<float> decodeAll(oc::Decoder& decoder)
{
    std::vector<float> samples;
    juce::uint8* data = nullptr;
    size_t bytes = 0;
    while (decoder.Decode(&data, &bytes))
    {
        const auto* floats = reinterpret_cast<const float*>(data);
        // The floats stay interleaved, so the result holds two entries per sample frame for stereo
        // output.
        samples.insert(samples.end(), floats, floats + bytes / sizeof(float));
    }
    return samples;
}

/** The start bytes to cut at: every byte of the two frames from packet `from` on, and some at random. */
std::vector<juce::int64> cutPoints(const std::vector<orvane_test::ProbedPacket>& packets, size_t from,
                                   juce::int64 fileSize, int randomOnes)
{
    std::vector<juce::int64> starts;
    // Covers every byte from the start of packet `from` up to the start of the second packet after
    // it, so packet from + 2 must exist.
    for (auto s = packets[from].position; s < packets[from + 2].position; ++s)
        starts.push_back(s);
    // A fixed seed gives the same cuts on each run, so a failing start byte can be reproduced.
    juce::Random random(0x5eed);
    for (int i = 0; i < randomOnes; ++i)
        starts.push_back((juce::int64)(random.nextDouble() * (double) fileSize));
    return starts;
}
} // namespace

// A recording starts wherever the recorder cut the received stream. From any byte, decoding starts at the
// next real frame, places it and the ones after it where they are in the file, and gives their audio: the
// very first frame's output differs, as AAC overlaps each frame with the previous one's second half, which
// a decoder starting there has not seen; from the frame after it the samples are the whole file's exactly.
TEST(Decoder, AacCutAnywhereDecodesFromTheNextRealFrame)
{
    constexpr size_t framesPerSlice = 12;
    struct Case
    {
        const char* name;
        juce::File AudioFiles::*file;
        int rate;
        size_t everyByteFrom; // packet whose and whose successor's every byte is a start
    };
    const Case cases[] = {
        {"aac, first two frames", &AudioFiles::aac, 44100, 0},
        {"aac, two frames inside", &AudioFiles::aac, 44100, 200},
        {"mono 22050 aac, two frames inside", &AudioFiles::monoAac, 22050, 50},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto& file = AudioFiles::get().*c.file;
        const auto packets = AudioFiles::probePackets(file, c.rate);
        // The last of the every-byte starts lies just before packet everyByteFrom + 2, and its
        // slice ends at the packet 12 further on. For 200 that is packet 214, which has to exist.
        ASSERT_GT(packets.size(), c.everyByteFrom + framesPerSlice + 2);
        juce::MemoryBlock block;
        file.loadFileAsData(block);
        const auto* fileBytes = static_cast<const juce::uint8*>(block.getData());

        auto whole = open(file, "audio/aac");
        const auto reference = decodeAll(*whole);
        // Each packet gives 1024 * 2 = 2048 floats, so packet n starts at float n * 2048 in the
        // reference.
        ASSERT_EQ(reference.size(), packets.size() * 1024 * 2);

        int differingFirstFrames = 0;
        int ringCases = 0;
        for (const auto start : cutPoints(packets, c.everyByteFrom, (juce::int64) block.getSize(), 40))
        {
            SCOPED_TRACE("start byte " + std::to_string(start));
            // The next real frame, and the slice ending on a frame boundary some frames later.
            size_t first = 0;
            while (packets[first].position < start)
                ++first;
            if (first + framesPerSlice >= packets.size())
                continue;
            // The start of the packet after the slice serves as its end, so the slice closes on a
            // frame boundary and holds 12 whole frames.
            const juce::int64 end = packets[first + framesPerSlice].position;
            const std::vector<juce::uint8> slice(fileBytes + start, fileBytes + end);

            // Every seventh start is read through a live ring's reader, which cannot seek.
            const bool ring = start % 7 == 0;
            oc::IFileReader::Ptr reader;
            if (ring)
            {
                juce::ReferenceCountedObjectPtr<GrowingReader> ringReader(
                    new RingReader(juce::MemoryBlock(slice.data(), slice.size())));
                // Everything is released and finished before the decoder sees the reader, so this
                // case tests reading without seeking and never waits.
                ringReader->release(slice.size());
                ringReader->finish();
                reader = ringReader.get();
                ++ringCases;
            }
            else
            {
                reader = oc::MemoryReader::Create(slice);
            }
            auto decoder = oc::Decoder::Create("audio/aac", reader);
            ASSERT_TRUE(decoder->setup());
            const auto samples = decodeAll(*decoder);

            auto index = decoder->FrameIndex();
            // Twelve frames plus the closing entry make 13. A false header taken for a frame, or a
            // skipped real one, would change this number.
            ASSERT_EQ(index->Size(), framesPerSlice + 1) << index->getDump();
            for (size_t i = 0; i < framesPerSlice; ++i)
            {
                // Byte offsets count from the start of the slice and so include the skipped rest.
                // With a cut 40 bytes before packet 201, the first entry is at 40.
                ASSERT_EQ((*index)[(int) i].InputOffset(), packets[first + i].position - start)
                    << "frame " << i;
                // Sample offsets begin at the first real frame instead, so the first entry is 0
                // and the next 1024, wherever the cut lies.
                ASSERT_EQ((*index)[(int) i].FrameOffset(),
                          packets[first + i].frameOffset - packets[first].frameOffset)
                    << "frame " << i;
            }
            EXPECT_EQ(index->Back().InputOffset(), end - start);

            ASSERT_EQ(samples.size(), framesPerSlice * 1024 * 2);
            const size_t frameFloats = 1024 * 2;
            // Shifts the whole file's samples to the first real frame; for packet 201 that is
            // float 201 * 2048 = 411648.
            const auto* expected = reference.data() + first * frameFloats;
            // A difference in the first frame is allowed and only counted, since it depends on the
            // sound before the cut.
            if (!std::equal(samples.begin(), samples.begin() + (std::ptrdiff_t) frameFloats, expected))
                ++differingFirstFrames;
            // From float 2048 on the values must be equal bit for bit, without tolerance, as both
            // runs decode the same frames.
            for (size_t i = frameFloats; i < samples.size(); ++i)
                ASSERT_EQ(samples[i], expected[i]) << "sample " << i / 2 << " of the slice";
        }
        // Makes sure that the starts included some divisible by 7, so that the ring path really
        // ran.
        EXPECT_GT(ringCases, 0);
        // The overlap makes the first frame differ where the previous frame carried sound.
        if (c.everyByteFrom > 0)
            EXPECT_GT(differingFirstFrames, 0);
    }
}

// A recording that has only just begun may hold less than the frames the search needs to trust one: the
// decoder waits for more bytes, as it does for any growing file, rather than skipping the frame it has.
TEST(Decoder, AacRecordingCutInsideAFrameWaitsWhileItHoldsTooFewFrames)
{
    const auto& file = AudioFiles::get().aac;
    const auto packets = AudioFiles::probePackets(file, 44100);
    juce::MemoryBlock whole;
    file.loadFileAsData(whole);
    // The recording begins with the last 40 bytes of packet 99, which can never be decoded.
    const juce::int64 start = packets[100].position - 40; // inside packet 99
    juce::MemoryBlock bytes(static_cast<const char*>(whole.getData()) + start,
                            whole.getSize() - (size_t) start);
    juce::ReferenceCountedObjectPtr<GrowingReader> reader(new GrowingReader(bytes));
    // The rest of packet 99, packet 100 and half of packet 101.
    reader->release(
        (size_t) (packets[101].position - start + (packets[102].position - packets[101].position) / 2));

    DecodeThread thread(oc::Decoder::Create("audio/aac", reader.get()));
    thread.startThread();
    ASSERT_TRUE(waitFor([&] { return reader->emptyReads() > 0; }, 10000));
    // 300 ms is longer than one waiting step of 250 ms, so the decoder has looked again with the
    // same bytes before the checks.
    juce::Thread::sleep(300);
    EXPECT_FALSE(thread.done);
    // One whole frame is present, but one and a half are not yet the three in a row that the sync
    // search wants.
    EXPECT_EQ(thread.samples.load(), 0);

    reader->release(bytes.getSize());
    reader->finish();
    ASSERT_TRUE(thread.waitForThreadToExit(10000));
    // Only the cut packet 99 is missing. Had the decoder skipped packet 100 while it was short of
    // bytes, the count would be 1024 lower.
    EXPECT_EQ(thread.samples.load(), (juce::int64)(packets.size() - 100) * 1024);
    auto index = thread.decoder->FrameIndex();
    ASSERT_FALSE(index->Empty());
    // The first entry lies right after the 40 leftover bytes, which shows that packet 100 was
    // kept.
    EXPECT_EQ(index->Front().InputOffset(), 40);
    EXPECT_EQ((*index)[1].InputOffset(), packets[101].position - start);
}
