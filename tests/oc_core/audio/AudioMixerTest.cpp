/*
 * Tests the mixer with a virtual audio device that renders only when told to, so each test decides
 * how many blocks are played and can inspect the exact samples. Fake streams supply constant or
 * patterned signals and record what the mixer asks of them. Listener calls collect in a queue and
 * reach the MixerEvents record only when the test drains it. A typical test sets play and a
 * source, renders, drains and then compares. Blocks are 512 frames at 48 kHz unless a test changes
 * that.
 */
#include "MixerTestKit.h"

#include <oc_core/audio/detail/AudioMixerImpl.h>
#include <oc_core/audio/detail/AudioSourceImpl.h>

#include <oc_basics/settings/Options.h>

#include <common/Eventually.h>
#include <gtest/gtest.h>

using namespace oc;
using namespace orvane_test;

namespace
{
// Volume and device state are stored options that outlast a test. They are set to full volume and
// no saved device here and put back at the end.
struct SavedVolumeSettings
{
    SavedVolumeSettings() : volume(Options::Volume()), state(Options::getAudioDeviceState())
    {
        Options::Volume(1.0f);
        Options::setAudioDeviceState({});
    }
    ~SavedVolumeSettings()
    {
        Options::Volume(volume);
        Options::setAudioDeviceState(state);
    }
    float volume;
    juce::String state;
};

class AudioMixerTest : public ::testing::Test
{
protected:
    explicit AudioMixerTest(int channels = 2) : device(channels) {}

    void SetUp() override
    {
        mixer = new AudioMixerImpl();
        mixer->AddListener(&events, &events.queue);
    }

    void TearDown() override
    {
        // The mixer is dropped here because the listener record is the last member and so the
        // first to be destroyed.
        mixer->RemoveListener(&events);
        mixer = nullptr;
    }

    // Looks the device up on each call, because the mixer may close it and open another; do not
    // keep the reference across such a change.
    VirtualAudioIODevice& dev()
    {
        auto* d = virtualDevice(mixer->getDeviceManager());
        EXPECT_NE(d, nullptr);
        return *d;
    }

    /** A source over a fake stream, without transport (it never ends by itself). */
    static IAudioSource::Ptr sourceOf(FakeStream::Ptr stream, ITransport::Ptr transport = nullptr)
    {
        return IAudioSource::New(stream.get(), transport);
    }

    /** Renders n blocks and returns what they put out. */
    juce::AudioBuffer<float> render(int blocks)
    {
        dev().clearCapture(); // takes effect before the next block
        EXPECT_TRUE(dev().renderBlocks(blocks));
        return dev().getCapture();
    }

    // Declared first, so the options are neutral before the mixer exists and are restored after
    // everything else is gone.
    SavedVolumeSettings settings;
    SteppedVirtualDevice device;
    juce::ReferenceCountedObjectPtr<AudioMixerImpl> mixer;
    MixerEvents events;
};

class MonoMixerTest : public AudioMixerTest
{
protected:
    MonoMixerTest() : AudioMixerTest(1) {}
};

float maxAbs(const juce::AudioBuffer<float>& b, int channel)
{
    // Both ends count, as the largest peak may be negative: a range of -0.9 to 0.3 gives 0.9.
    auto range = juce::FloatVectorOperations::findMinAndMax(b.getReadPointer(channel), b.getNumSamples());
    return juce::jmax(std::abs(range.getStart()), std::abs(range.getEnd()));
}
} // namespace

TEST_F(AudioMixerTest, VolumeIsLimitedStoredAndAnnouncedEvenWhilePaused)
{
    struct Case
    {
        float volume;
        bool mute;
        float stored;
    };
    events.drain(); // the state a new listener hears
    ASSERT_EQ(events.volumes.size(), 1u);
    events.volumes.clear();
    // Zero is stored as the tiny value 1e-10 and 1.5 is limited to 1. Muting leaves the stored
    // volume at 0.5, so it can come back later.
    for (const auto& c : {Case{0.0f, false, 1e-10f}, Case{1.5f, false, 1.0f}, Case{0.5f, true, 0.5f}})
    {
        mixer->SetVolume(c.volume, c.mute);
        EXPECT_FLOAT_EQ(Options::Volume(), c.stored);
        // Nothing plays: no device callback drains the mixer's queue, yet the change must arrive.
        events.drain();
        ASSERT_FALSE(events.volumes.empty()) << c.volume;
        EXPECT_FLOAT_EQ(events.volumes.back().first, c.stored);
        EXPECT_EQ(events.volumes.back().second, c.mute);
    }
    // One event for each of the three changes, with none repeated.
    EXPECT_EQ(events.volumes.size(), 3u);
}

TEST_F(AudioMixerTest, RendersSourcesWithVolumeMuteAndFadeFactor)
{
    auto a = FakeStream::Ptr(new FakeStream([](juce::int64) { return 0.5f; }));
    mixer->SetPlay(true);
    mixer->SetCurrentSource(sourceOf(a), 0.0f, 0.0f);
    mixer->SetVolume(0.5f, false);
    auto out = render(4);
    EXPECT_NEAR(out.getSample(0, 100), 0.25f, 1e-6f);
    EXPECT_NEAR(out.getSample(1, 2000), 0.25f, 1e-6f);

    // A change glides over the next block, from the gain reached to the new one (a step would click),
    // and then holds.
    mixer->setVolumeFadeFactor(0.5f);
    out = render(2);
    // The gain falls from 0.5 to 0.25 over 512 frames, so the 0.5 signal goes from 0.25 to 0.125
    // and passes 0.1875 at frame 256.
    EXPECT_NEAR(out.getSample(0, 0), 0.25f, 1e-3f);
    EXPECT_NEAR(out.getSample(0, 256), 0.1875f, 1e-3f);
    for (int i = 1; i < 512; ++i)
        ASSERT_LE(out.getSample(0, i), out.getSample(0, i - 1)) << "no step at " << i;
    EXPECT_NEAR(out.getSample(0, 600), 0.125f, 1e-6f);

    mixer->SetVolume(0.5f, true);
    out = render(2);
    EXPECT_GT(out.getSample(0, 10), 0.1f) << "mute fades out over one block";
    juce::AudioBuffer<float> second(2, 512);
    // Only the second block has to be silent, as the first still carries the fade.
    for (int ch = 0; ch < 2; ++ch)
        second.copyFrom(ch, 0, out, ch, 512, 512);
    EXPECT_EQ(maxAbs(second, 0), 0.0f);
    EXPECT_EQ(maxAbs(second, 1), 0.0f);
}

TEST_F(AudioMixerTest, ACrossfadeAddsTheSecondSourceOntoTheFirstAndClips)
{
    auto a = FakeStream::Ptr(new FakeStream([](juce::int64) { return 0.8f; }));
    auto b = FakeStream::Ptr(new FakeStream([](juce::int64) { return 0.7f; }));
    mixer->SetPlay(true);
    mixer->SetCurrentSource(sourceOf(a), 0.0f, 0.0f);
    // The first source must be sounding before the next one arrives, otherwise there is nothing to
    // fade out.
    render(1);
    mixer->SetCurrentSource(sourceOf(b), 4.0f, 4.0f);
    ASSERT_TRUE(dev().renderBlocks(1));
    EXPECT_EQ(mixer->getNumActiveSources(), 2);
    EXPECT_FLOAT_EQ(a->fadeOutSeconds.load(), 4.0f);
    EXPECT_FLOAT_EQ(b->preparedFadeIn.load(), 4.0f);

    // Half-way through the crossfade: gains 0.5 each, the sum follows the two ramps.
    const int blocks = 48000 * 2 / 512;
    // 187 blocks, after the one already rendered, bring the second source to 188 * 512 = 96256 of
    // 192000 frames, a gain of about 0.501. Taking the gain from the stream's own position keeps
    // the rounding to whole blocks out of the check.
    const auto out = render(blocks);
    const int frame = out.getNumSamples() - 1;
    const float gb = (float) b->position.load() / (4.0f * 48000.0f);
    EXPECT_NEAR(out.getSample(0, frame), 0.8f * (1.0f - gb) + 0.7f * gb, 0.01f);

    // Two loud sources together are clipped at full scale.
    auto c = FakeStream::Ptr(new FakeStream([](juce::int64) { return 0.9f; }));
    auto d = FakeStream::Ptr(new FakeStream([](juce::int64) { return 0.9f; }));
    mixer->SetCurrentSource(sourceOf(c), 0.0f, 0.0f);
    // The new source starts at full level while the old one takes 100 seconds to leave, so the sum
    // is close to 1.8 and must be cut to 1.
    mixer->SetCurrentSource(sourceOf(d), 0.0f, 100.0f);
    const auto loud = render(2);
    EXPECT_EQ(maxAbs(loud, 0), 1.0f);
}

TEST_F(AudioMixerTest, WithoutActiveSourcesTheOutputIsSilentAndTheCurrentSourceIsCleared)
{
    auto transport = FakeTransport::Ptr(new FakeTransport());
    // The stream is 2048 frames long, which is four of the twelve blocks rendered below. The
    // source gets a transport because without one it would not end.
    auto a = FakeStream::Ptr(new FakeStream([](juce::int64) { return 0.5f; }, 2048));
    mixer->SetPlay(true);
    mixer->SetCurrentSource(sourceOf(a, transport), 0.0f, 0.0f);
    const auto out = render(12);
    EXPECT_NEAR(out.getSample(0, 0), 0.5f, 1e-6f);
    EXPECT_EQ(out.getSample(0, out.getNumSamples() - 1), 0.0f);
    EXPECT_EQ(mixer->getNumActiveSources(), 0);

    events.drain();
    ASSERT_GE(events.streams.size(), 3u); // the initial null, the stream, null again
    EXPECT_EQ(events.streams[1].get(), a.get());
    EXPECT_EQ(events.streams.back(), nullptr);
}

TEST_F(AudioMixerTest, PlayStateIsAnnouncedOnceAndANewListenerHearsTheCurrentState)
{
    mixer->SetPlay(true);
    mixer->SetPlay(true);
    auto a = FakeStream::Ptr(new FakeStream());
    mixer->SetCurrentSource(sourceOf(a), 0.0f, 0.0f);
    render(1);
    events.drain();
    EXPECT_EQ(std::count(events.plays.begin(), events.plays.end(), true), 1);

    // The late listener receives one event of each kind, describing the state as it is now and not
    // the changes that led to it.
    MixerEvents late;
    mixer->AddListener(&late, &late.queue);
    late.drain();
    ASSERT_EQ(late.streams.size(), 1u);
    EXPECT_EQ(late.streams[0].get(), a.get());
    EXPECT_EQ(late.plays, std::vector<bool>{true});
    EXPECT_EQ(late.interruptions, std::vector<bool>{false});
    EXPECT_EQ(late.volumes, (std::vector<std::pair<float, bool>>{{1.0f, false}}));
    // The listener is a local object, so it must be removed before it goes out of scope.
    mixer->RemoveListener(&late);

    mixer->SetPlay(false);
    EXPECT_FALSE(a->playing.load()); // the queue ran at once: the stream pauses now
}

TEST_F(AudioMixerTest, TheDeviceManagerOutlivesStopDeviceAndTheDeviceReopens)
{
    auto* manager = mixer->getDeviceManager();
    mixer->SetPlay(true);
    ASSERT_NE(manager->getCurrentAudioDevice(), nullptr);
    auto setup = manager->getAudioDeviceSetup();
    setup.bufferSize = 256; // the user picks another block size in the routing panel
    // The true marks the setup as the user's own choice, which is what makes JUCE include it in
    // the state it saves.
    ASSERT_TRUE(manager->setAudioDeviceSetup(setup, true).isEmpty());
    mixer->StopDevice();
    EXPECT_EQ(mixer->getDeviceManager(), manager);
    EXPECT_EQ(manager->getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE(Options::getAudioDeviceState().contains("Virtual"));

    // Switching play off and on opens a device again, built from the saved state.
    mixer->SetPlay(false);
    mixer->SetPlay(true);
    ASSERT_NE(manager->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(manager->getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 256); // the saved choice
    auto a = FakeStream::Ptr(new FakeStream([](juce::int64) { return 0.5f; }));
    mixer->SetCurrentSource(sourceOf(a), 0.0f, 0.0f);
    EXPECT_NEAR(render(2).getSample(0, 10), 0.5f, 1e-6f);
}

TEST_F(AudioMixerTest, DeviceErrorsAreReportedAndARateChangeReachesTheStreams)
{
    auto a = FakeStream::Ptr(new FakeStream([](juce::int64) { return 0.5f; }));
    mixer->SetPlay(true);
    mixer->SetCurrentSource(sourceOf(a), 0.0f, 0.0f);
    render(1);
    EXPECT_FLOAT_EQ(a->deviceRate.load(), 48000.0f);

    dev().injectError("device unplugged");
    dev().injectError("'who?' asked the driver");
    render(1);
    dev().injectSampleRateChange(44100.0);
    const auto out = render(4);
    EXPECT_FLOAT_EQ(a->deviceRate.load(), 44100.0f);
    EXPECT_FLOAT_EQ(mixer->getDeviceRateImpl(), 44100.0f);
    EXPECT_NEAR(out.getSample(0, out.getNumSamples() - 1), 0.5f, 1e-6f); // still playing

    events.drain();
    EXPECT_TRUE(events.errors.contains("device unplugged"));
    // The second injected message must be kept from the listeners, while the first one gets
    // through.
    for (const auto& e : events.errors)
        EXPECT_FALSE(e.contains("'who?'"));
}

TEST_F(AudioMixerTest, TheLastReferenceToAStreamIsDroppedAwayFromTheAudioThread)
{
    // Written on whichever thread reads or destroys the stream and read by the test, hence atomic.
    std::atomic<juce::Thread::ThreadID> destroyedOn{nullptr};
    std::atomic<juce::Thread::ThreadID> audioThread{nullptr};
    {
        // The test's own references end with this block, so from then on only the mixer and its
        // events keep the stream alive.
        auto transport = FakeTransport::Ptr(new FakeTransport());
        auto a = FakeStream::Ptr(new FakeStream(
            [&](juce::int64)
            {
                audioThread = juce::Thread::getCurrentThreadId();
                return 0.5f;
            },
            1024));
        a->onDestroyed = [&] { destroyedOn = juce::Thread::getCurrentThreadId(); };
        mixer->SetPlay(true);
        mixer->SetCurrentSource(sourceOf(a, transport), 0.0f, 0.0f);
    }
    render(8); // plays out, the source ends, the mixer lets go
    events.drain();
    // The recorded events hold references to the stream too and would keep it from being
    // destroyed.
    events.streams.clear();
    mixer->flushReleased();
    // The release may happen on another thread a little later, so the test waits for it and does
    // not check at once.
    ASSERT_TRUE(eventually([&] { return destroyedOn.load() != nullptr; }));
    EXPECT_NE(destroyedOn.load(), audioThread.load());
}

TEST_F(MonoMixerTest, OnlyChannelZeroOfAMonoDeviceIsClippedAndFullScaleIsKept)
{
    // Samples alternate between 1.0 and 1.5. The first must pass unchanged and the second be cut,
    // so every output sample is exactly 1.
    auto a = FakeStream::Ptr(new FakeStream([](juce::int64 f) { return f % 2 == 0 ? 1.0f : 1.5f; }));
    mixer->SetPlay(true);
    mixer->SetCurrentSource(sourceOf(a), 0.0f, 0.0f);
    const auto out = render(2);
    ASSERT_EQ(out.getNumChannels(), 1);
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_EQ(out.getSample(0, i), 1.0f);
}

TEST_F(AudioMixerTest, ANewListenerHearsTheVolumeAndMuteStateLastApplied)
{
    struct Case
    {
        float volume;
        bool mute;
    };
    // Muted while paused (the change is applied at once) and while playing (applied by the callback).
    for (bool play : {false, true})
    {
        mixer->SetPlay(play);
        // The mute flag flips in both directions, so a state left over from the case before would
        // show.
        for (const auto& c : {Case{0.3f, true}, Case{0.6f, false}, Case{0.2f, true}})
        {
            mixer->SetVolume(c.volume, c.mute);
            // While playing, the change waits for the next device callback, so a block has to run
            // before the new listener is added.
            if (play)
                render(1);
            MixerEvents late;
            mixer->AddListener(&late, &late.queue);
            late.drain();
            mixer->RemoveListener(&late);
            ASSERT_EQ(late.volumes.size(), 1u) << c.volume;
            EXPECT_FLOAT_EQ(late.volumes[0].first, c.volume);
            EXPECT_EQ(late.volumes[0].second, c.mute) << c.volume << " play " << play;
        }
    }
}
