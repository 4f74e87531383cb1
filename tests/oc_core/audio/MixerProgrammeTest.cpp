// A recorded programme played end to end through the mixer and the Virtual device, with real streams of
// MP3 and AAC made at test time: a gapless hand-over between two recordings cut from one received stream,
// and a crossfade between two stations.
#include "MixerTestKit.h"
#include "PlaybackMedia.h"

#include <oc_core/audio/detail/AudioMixerImpl.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/TrackRef.h>

#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_basics/settings/Options.h>

#include <common/Eventually.h>
#include <common/TempFolder.h>
#include <gtest/gtest.h>

using namespace oc;
using namespace orvane_test;

namespace
{
/** Plays recorded programmes on the Virtual device, paced ahead of real time, and captures the output. */
class MixerProgrammeTest : public ::testing::Test
{
protected:
    explicit MixerProgrammeTest(double rate = 48000.0)
        : deviceRate(rate),
          device(
              [rate]
              {
                  VirtualAudioIODevice::Setup setup;
                  setup.pacing = VirtualAudioIODevice::Pacing::realTime;
                  setup.speed = 2.0; // ahead of real time, still well behind the decode-ahead on a loaded machine
                  setup.defaultSampleRate = rate;
                  setup.captureCapacityFrames = (int) rate * 40;
                  return setup;
              }())
    {
        Options::Volume(1.0f);
    }

    /** A medium of a station's received stream, as the recorder leaves it: the file, the stream's tag and
        where the file begins in the received stream. */
    TrackMedia::Ptr recordingOf(const juce::File& file, Codec codec, Radio::Ptr radio, juce::int64 tag,
                                juce::int64 streamIn)
    {
        auto m = TrackMedia::New(radio, file.getFullPathName(), contentTypeOf(codec));
        m->setPinned(true);
        m->setStreamTag(tag);
        m->setStreamInOffset(streamIn);
        return m;
    }

    IAudioStream2::Ptr streamOf(TrackMedia::Ptr m)
    {
        return IAudioStream2::New(new TrackRef(nullptr, nullptr, m), pool, 0.1f);
    }

    /** Plays the source from its start until the mixer has nothing left to play, and returns the output. */
    juce::AudioBuffer<float> playToEnd(IAudioSource::Ptr source)
    {
        auto mixer = juce::ReferenceCountedObjectPtr<AudioMixerImpl>(new AudioMixerImpl());
        MixerEvents events;
        mixer->AddListener(&events, &events.queue);
        auto* dev = virtualDevice(mixer->getDeviceManager());
        EXPECT_NE(dev, nullptr);
        dev->clearCapture();
        // A running device forgets its capture only before its next block: wait for that block, or the
        // programme's first frames could be rendered into the block whose capture is then forgotten.
        if (dev->isPlaying())
        {
            const auto rendered = dev->getBlocksRendered();
            EXPECT_TRUE(eventually([&] { return dev->getBlocksRendered() >= rendered + 2; }));
        }
        mixer->SetPlay(true);
        mixer->SetCurrentSource(source, 0.0f, 0.0f);
        const bool ended = eventually(
            [&]
            {
                events.drain();
                return events.streams.size() >= 3 && events.streams.back() == nullptr;
            },
            60000);
        EXPECT_TRUE(ended);
        mixer->SetPlay(false);
        auto capture = dev->getCapture();
        mixer->RemoveListener(&events);
        events.drain();
        return capture;
    }

    /** The index of the first sample louder than the threshold, scanning from the end backwards: where the
        sound ends. */
    static int soundEnd(const juce::AudioBuffer<float>& b)
    {
        for (int i = b.getNumSamples(); --i >= 0;)
            if (std::abs(b.getSample(0, i)) > 1e-4f)
                return i + 1;
        return 0;
    }

    static int soundStart(const juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (std::abs(b.getSample(0, i)) > 1e-4f)
                return i;
        return 0;
    }

    const double deviceRate;
    TempFolder temp;
    AudioDeviceTypeRegistry::ScopedVirtualOnly device;
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    FakeTransport::Ptr transport{new FakeTransport()};
};

/** One way of cutting a received stream: its codec, the frame (in the medium's samples) at which the
    recorder cut it, and the output device's rate. */
struct CutCase
{
    Codec codec;
    juce::int64 cutFrame;
    double deviceRate;
};

std::string nameOf(const CutCase& c)
{
    return std::string(c.codec == Codec::mp3 ? "mp3" : "aac") + "_to_" + std::to_string((int) c.deviceRate);
}

/** Test names, and the parameter as CTest lists it, stay the same from one build to the next. */
void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << nameOf(c);
}

class MixerProgrammeGaplessTest : public MixerProgrammeTest, public ::testing::WithParamInterface<CutCase>
{
protected:
    MixerProgrammeGaplessTest()
        : MixerProgrammeTest(GetParam().deviceRate), loudnessControl(Options::DynamicReplayGainAdjustment())
    {
        // The loudness control measures each stream on its own, so a successor's measurement starts at its
        // in point and its later steps fall elsewhere than the whole stream's; here only the audio counts.
        Options::DynamicReplayGainAdjustment(false);
    }
    ~MixerProgrammeGaplessTest() override { Options::DynamicReplayGainAdjustment(loudnessControl); }

    const bool loudnessControl;

    /** A file holding the bytes [from, to) of another. */
    static juce::File slice(const juce::File& file, const juce::String& name, juce::int64 from, juce::int64 to)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        const auto out = file.getSiblingFile(name + file.getFileExtension());
        out.replaceWithData(static_cast<const char*>(bytes.getData()) + from, (size_t) (to - from));
        return out;
    }

    /** Whether the output pauses for a run of silent samples between its first and last sound: the decode-
        ahead fell behind the device on a loaded machine, which says nothing about a hand-over. */
    static bool hasDropout(const juce::AudioBuffer<float>& b)
    {
        int run = 0;
        for (int i = soundStart(b), end = soundEnd(b); i < end; ++i)
            if ((run = b.getSample(0, i) == 0.0f ? run + 1 : 0) >= 32)
                return true;
        return false;
    }

    /** Plays the source made afresh by make, again when a run was disturbed by a dropout (at most three
        times). */
    template <class Make>
    juce::AudioBuffer<float> playWithoutDropout(Make&& make)
    {
        juce::AudioBuffer<float> out;
        for (int attempt = 0; attempt < 3; ++attempt)
            if (!hasDropout(out = playToEnd(make())))
                return out;
        ADD_FAILURE() << "the output dropped out in every run";
        return out;
    }
};
} // namespace

TEST_P(MixerProgrammeGaplessTest, TwoRecordingsCutFromOneReceivedStreamPlayAsTheWholeStreamSampleForSample)
{
    const auto codec = GetParam().codec;
    const auto received = encode(makeWave(temp.getFile(), "received", 6.0, 44100, 2), codec);
    ASSERT_TRUE(received.existsAsFile());

    // The recorder cuts the received stream at a frame boundary. The first recording goes on past the cut
    // (its out point lies inside the file); the second begins with a preroll taken from some byte before
    // the cut (inside a frame, as the recorder cuts at any byte), and its in point is the cut.
    auto probe = TrackMedia::New(nullptr, received.getFullPathName(), contentTypeOf(codec));
    probe->setPinned(true);
    probe->updateBeginFromSamplePos(10, GetParam().cutFrame);
    const juce::int64 cut = probe->getInOffset();
    const juce::int64 prerollStart = cut - 5001;
    ASSERT_GT(prerollStart, 0);
    const juce::int64 size = received.getSize();
    const auto firstFile = slice(received, "first", 0, cut + 9001);
    const auto secondFile = slice(received, "second", prerollStart, size);

    const auto makeProgramme = [&]
    {
        // Each run finishes its recordings afresh (a medium finished from a stored index keeps no out
        // point).
        firstFile.withFileExtension("sei").deleteFile();
        secondFile.withFileExtension("sei").deleteFile();
        auto radio = Radio::New();
        auto first = recordingOf(firstFile, codec, radio, 5, 0);
        first->finishWriting(cut);
        auto second = recordingOf(secondFile, codec, radio, 5, prerollStart);
        second->updateBegin(10, cut - prerollStart);
        second->finishWriting(secondFile.getSize());
        EXPECT_EQ(first->getStreamInOffset() + first->getOutOffset(),
                  second->getStreamInOffset() + second->getInOffset());
        auto a = streamOf(first);
        auto programmeTransport = FakeTransport::Ptr(new FakeTransport());
        programmeTransport->setStreams(a, streamOf(second));
        return IAudioSource::New(a, programmeTransport);
    };
    const auto programme = playWithoutDropout(makeProgramme);

    // The reference: the whole received stream played alone, through the same resampling.
    const auto whole = finishedMedium(received, codec);
    const auto reference = playWithoutDropout([&] { return IAudioSource::New(streamOf(whole), transport); });

    // The captures start after however long the decode-ahead took: align them on the signal's start.
    const int referenceStart = soundStart(reference);
    const int shift = soundStart(programme) - referenceStart;
    const int referenceEnd = soundEnd(reference);
    ASSERT_GT(referenceEnd - referenceStart, (int) (deviceRate * 5));
    EXPECT_EQ(soundEnd(programme) - shift, referenceEnd) << "no gap and no repeat";

    // Sample for sample over the whole span, the hand-over included.
    int worstAt = referenceStart;
    float worst = 0.0f;
    const int end = juce::jmin(referenceEnd, programme.getNumSamples() - shift);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = referenceStart; i < end; ++i)
            if (const float d = std::abs(programme.getSample(ch, i + shift) - reference.getSample(ch, i)); d > worst)
                worst = d, worstAt = i;
    EXPECT_LT(worst, 1e-4f) << "worst " << (worstAt - referenceStart) / deviceRate << " s after the sound began; "
                            << "the cut lies near " << (double) GetParam().cutFrame / 44100.0 << " s";
}

INSTANTIATE_TEST_SUITE_P(ReceivedStreams, MixerProgrammeGaplessTest,
                         ::testing::Values(CutCase{Codec::mp3, 116 * 1152, 44100.0},
                                           CutCase{Codec::mp3, 116 * 1152, 48000.0},
                                           CutCase{Codec::aac, 130 * 1024, 44100.0},
                                           CutCase{Codec::aac, 130 * 1024, 48000.0}),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(MixerProgrammeTest, TwoStationsCrossfadeOverFourSecondsWithoutAGap)
{
    const auto first = encode(makeWave(temp.getFile(), "first", 6.0, 44100, 2), Codec::mp3);
    const auto second = encode(makeWave(temp.getFile(), "second", 6.0, 44100, 2), Codec::mp3);
    ASSERT_TRUE(first.existsAsFile() && second.existsAsFile());
    auto one = recordingOf(first, Codec::mp3, Radio::New(), 1, 0);
    auto two = recordingOf(second, Codec::mp3, Radio::New(), 1, 0);
    one->finishWriting(first.getSize());
    two->finishWriting(second.getSize());

    auto a = streamOf(one);
    auto b = streamOf(two);
    transport->setStreams(a, b);
    const auto programme = playToEnd(IAudioSource::New(a, transport));

    // 6 s, then the second station fading in over the first's last 4 s, then the rest of its 6 s.
    const int start = soundStart(programme);
    const int length = soundEnd(programme) - start;
    EXPECT_NEAR(length, (int) deviceRate * 8, (int) deviceRate / 5);
    // No silence anywhere in between (the sweep itself starts and ends softly): every 20 ms window carries
    // sound.
    const int window = (int) deviceRate / 50;
    for (int from = start + (int) deviceRate / 10; from + window < start + length - (int) deviceRate / 10;
         from += window)
        ASSERT_GT(programme.getRMSLevel(0, from, window), 0.01f) << "silent at " << from;
}
