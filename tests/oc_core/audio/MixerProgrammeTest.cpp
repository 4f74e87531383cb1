// A recorded programme played end to end through the mixer and the Virtual device, with real streams of
// an MP3 made at test time: a gapless hand-over between two media cut from one received stream, and a
// crossfade between two stations.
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
constexpr double deviceRate = 48000.0;

class MixerProgrammeTest : public ::testing::Test
{
protected:
    MixerProgrammeTest()
        : device(
              []
              {
                  VirtualAudioIODevice::Setup setup;
                  setup.pacing = VirtualAudioIODevice::Pacing::realTime;
                  setup.speed = 2.0; // ahead of real time, still well behind the decode-ahead on a loaded machine
                  setup.defaultSampleRate = deviceRate;
                  setup.captureCapacityFrames = (int) deviceRate * 40;
                  return setup;
              }())
    {
        Options::Volume(1.0f);
    }

    /** A medium of the received stream: the whole file, with its own in and out points. */
    TrackMedia::Ptr cutOf(const juce::File& file, Radio::Ptr radio, juce::int64 tag)
    {
        auto m = TrackMedia::New(radio, file.getFullPathName(), "audio/mpeg");
        m->setPinned(true);
        m->setStreamTag(tag);
        m->setStreamInOffset(0);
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

    void removeIndexes()
    {
        for (const auto& f : temp.getFile().findChildFiles(juce::File::findFiles, false, "*.sei"))
            f.deleteFile();
    }

    TempFolder temp;
    AudioDeviceTypeRegistry::ScopedVirtualOnly device;
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    FakeTransport::Ptr transport{new FakeTransport()};
};
} // namespace

TEST_F(MixerProgrammeTest, TwoMediaCutFromOneReceivedStreamPlayAsTheWholeStream)
{
    const auto mp3 = encode(makeWave(temp.getFile(), "programme", 8.0, 44100, 2), Codec::mp3);
    ASSERT_TRUE(mp3.existsAsFile());

    // The whole received stream, played alone: the reference.
    const auto whole = finishedMedium(mp3, Codec::mp3);
    const auto reference = playToEnd(IAudioSource::New(streamOf(whole), transport));

    // The same stream as two recordings of one station: the first ends, the second begins at one frame
    // boundary near 4 s.
    auto radio = Radio::New();
    auto first = cutOf(mp3, radio, 5);
    auto second = cutOf(mp3, radio, 5);
    second->updateBeginFromSamplePos(10, 153 * 1152);
    ASSERT_GT(second->getInOffset(), 0);
    // Each medium indexes the file afresh (a medium finished from an index left by another keeps no out
    // point).
    removeIndexes();
    first->finishWriting(second->getInOffset());
    removeIndexes();
    second->finishWriting(mp3.getSize());
    ASSERT_EQ(first->getOutOffset(), second->getInOffset());

    auto a = streamOf(first);
    auto b = streamOf(second);
    auto programmeTransport = FakeTransport::Ptr(new FakeTransport());
    programmeTransport->setStreams(a, b);
    const auto programme = playToEnd(IAudioSource::New(a, programmeTransport));

    const int referenceStart = soundStart(reference);
    const int start = soundStart(programme);
    const int length = soundEnd(reference) - referenceStart;
    ASSERT_GT(length, (int) deviceRate * 7);
    EXPECT_NEAR(soundEnd(programme) - start, length, 1152 * 2) << "no gap and no repeat";

    // The captures start after however long the decode-ahead took: align them on the signal itself.
    const auto worstDifference = [&](int from, int to, int shift)
    {
        double worst = 0.0;
        for (int i = from; i < to; ++i)
            worst = std::max(worst, (double) std::abs(programme.getSample(0, i + shift) - reference.getSample(0, i)));
        return worst;
    };
    const auto align = [&](int from, int guess)
    {
        int best = guess;
        double bestError = 1e30;
        for (int shift = guess - 1024; shift <= guess + 1024; ++shift)
        {
            double error = 0.0;
            for (int i = from; i < from + 4800; ++i)
            {
                const double d = programme.getSample(0, i + shift) - reference.getSample(0, i);
                error += d * d;
            }
            if (error < bestError)
                bestError = error, best = shift;
        }
        return best;
    };

    // The first recording is the stream's first half, sample for sample ...
    const int headFrom = referenceStart + 4800;
    const int headShift = align(headFrom, start - referenceStart);
    EXPECT_LT(worstDifference(headFrom, headFrom + (int) deviceRate * 3, headShift), 1e-4);
    // ... and the second continues it with the rest of the stream, within a fraction of an MP3 frame (the
    // two streams read in blocks of their own, so the hand-over may not land on the very same byte).
    const int tailFrom = soundEnd(reference) - (int) deviceRate * 3;
    const int tailShift = align(tailFrom, soundEnd(programme) - soundEnd(reference));
    EXPECT_NEAR(tailShift, headShift, 1152) << "the hand-over lost or repeated a frame at most";
    double cross = 0.0, energyP = 0.0, energyR = 0.0;
    for (int i = tailFrom; i < tailFrom + (int) deviceRate * 2; ++i)
    {
        const double p = programme.getSample(0, i + tailShift), r = reference.getSample(0, i);
        cross += p * r, energyP += p * p, energyR += r * r;
    }
    EXPECT_GT(cross / std::sqrt(energyP * energyR), 0.95) << "the second recording plays the stream's rest";
}

TEST_F(MixerProgrammeTest, TwoStationsCrossfadeOverFourSecondsWithoutAGap)
{
    const auto first = encode(makeWave(temp.getFile(), "first", 6.0, 44100, 2), Codec::mp3);
    const auto second = encode(makeWave(temp.getFile(), "second", 6.0, 44100, 2), Codec::mp3);
    ASSERT_TRUE(first.existsAsFile() && second.existsAsFile());
    auto one = cutOf(first, Radio::New(), 1);
    auto two = cutOf(second, Radio::New(), 1);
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
