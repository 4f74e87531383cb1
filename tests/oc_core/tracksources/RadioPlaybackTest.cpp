// A personal radio playing real recordings through the mixer on the Virtual device: the first fill plays the
// first entry, and "next" moves on to the following one, heard in the captured output.
#include "../audio/MixerTestKit.h"
#include "../audio/PlaybackMedia.h"
#include "RadioRig.h"

#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/audio/detail/AudioMixerImpl.h>

namespace
{
using namespace orvane_test;

class RadioPlayback : public RadioRig
{
protected:
    RadioPlayback()
        : device(
              []
              {
                  oc::VirtualAudioIODevice::Setup setup;
                  setup.pacing = oc::VirtualAudioIODevice::Pacing::realTime;
                  setup.defaultSampleRate = 44100.0;
                  setup.captureCapacityFrames = 44100 * 60;
                  return setup;
              }())
    {
        oc::Options::Volume(1.0f);
    }

    /** A stored, finished recording of a steady tone, made by sox and lame. */
    oc::Media::Ptr tone(const juce::String& title, int hertz)
    {
        const auto wave = data.settings.storage().getChildFile(title + ".wav");
        wave.getParentDirectory().createDirectory();
        EXPECT_EQ(runProcess({"sox", "-n", "-r", "44100", "-c", "2", wave.getFullPathName(), "synth", "20",
                              "sine", juce::String(hertz), "vol", "0.5"}),
                  0);
        const auto mp3 = encode(wave, Codec::mp3);
        const auto size = mp3.getSize();
        oc::Media::Ptr media = new oc::Media(mp3.getFullPathName(), "audio/mpeg", 0, size, false);
        media->SetBegin(0, 0, 0, 44100);
        media->SetEnd(size, 20 * 44100, 20 * 44100, size);
        media->Title(title);
        media->MediaArtist(data.artist("Invented Tones"));
        media->Pinned(true);
        medias.Insert(media);
        return media;
    }

    /** The pitch of the last half second of output, from its zero crossings over the samples that sound
        (a loaded machine may leave gaps of silence between decoded blocks); 0 while it is silent. */
    static double recentPitch(oc::VirtualAudioIODevice& dev)
    {
        const auto capture = dev.getCapture();
        const int count = 22050, end = dev.getNumCapturedFrames();
        if (end < count)
            return 0;
        const float* samples = capture.getReadPointer(0);
        int crossings = 0, sounding = 0;
        for (int i = end - count + 1; i < end; ++i)
        {
            if (samples[i] == 0.0f)
                continue;
            ++sounding;
            crossings += (samples[i - 1] < 0) != (samples[i] < 0) && samples[i - 1] != 0.0f;
        }
        return sounding < 4410 ? 0 : crossings / 2.0 / (sounding / 44100.0);
    }

    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly device;
};

TEST_F(RadioPlayback, TheFirstFillPlaysTheFirstEntryAndNextMovesOn)
{
    juce::ReferenceCountedObjectPtr<oc::AudioMixerImpl> realMixer(new oc::AudioMixerImpl());
    auto* dev = virtualDevice(realMixer->getDeviceManager());
    ASSERT_NE(dev, nullptr);
    MixerEvents heard;
    realMixer->AddListener(&heard, &heard.queue);

    FakeRadioSource::Ptr source = new FakeRadioSource(1);
    source->give(tone("Low Tone", 440));
    source->give(tone("High Tone", 1320));

    MeasuredRadio::Ptr radio = new MeasuredRadio();
    radio->title("Tones");
    oc::TrackSourceRepository(data.db).insert(*radio);
    radio->setBufferPool(pool);
    radio->setMixer(realMixer.get());
    radio->setNetworkReachabilityService(reachability.get());
    radio->setEnvironmentTracker(environment.get());
    radio->addListener(&events, queue);
    radio->addSource(source);
    radio->start(true);

    // Once the mixer announced that it plays, the radio has that news queued before the wake.
    ASSERT_TRUE(eventually(
        [&]
        {
            heard.drain();
            return !heard.plays.empty() && heard.plays.back();
        }));
    ASSERT_TRUE(eventually([&] { return !radio->stopped(); }));
    source->wake();

    ASSERT_TRUE(until([&] { return events.started == 1; })) << "the first entry became the mixer's stream";
    EXPECT_TRUE(eventually([&] { return std::abs(recentPitch(*dev) - 440) < 44; }, 20000))
        << recentPitch(*dev);

    radio->playNext();
    EXPECT_TRUE(eventually([&] { return std::abs(recentPitch(*dev) - 1320) < 132; }, 20000))
        << recentPitch(*dev);

    radio->stop();
    radio->removeListener(&events);
    realMixer->RemoveListener(&heard);
    heard.drain();
    queue.synchronize();
}
} // namespace
