#pragma once

#include "../support/LightTheme.h"

#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_core/audio/IAudioSource.h>
#include <oc_core/audio/IAudioStream2.h>
#include <oc_core/audio/IOutputDeviceTypeExtension.h>
#include <oc_core/audio/VirtualAudioIODevice.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace orvane_test
{
/** A device type of several named outputs, each with its own facts (transport, speakers, gain) and
    optionally an open that fails, counting the devices it creates. */
class NamedOutputsType : public juce::AudioIODeviceType, public oc::IOutputDeviceTypeExtension
{
public:
    static constexpr const char* typeName = "Test Outputs";

    struct Output
    {
        juce::String name;
        oc::VirtualAudioIODevice::Facts facts;
        juce::String openError;
    };

    NamedOutputsType(std::vector<Output> outputs, std::shared_ptr<std::atomic<int>> created,
                     oc::VirtualAudioIODevice::Setup setup = {});

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override;
    std::uint32_t getOutputTransportType(const juce::String& outputName) override;

    /** Registers a type with these outputs under typeName for the life of the returned counter's owner
        (the registry is reset by the fixture). */
    static std::shared_ptr<std::atomic<int>> install(std::vector<Output> outputs,
                                                     oc::VirtualAudioIODevice::Setup setup = {});

private:
    const Output* find(const juce::String& name) const;
    std::vector<Output> outputs;
    std::shared_ptr<std::atomic<int>> created;
    oc::VirtualAudioIODevice::Setup setup;
};

/** Hears a stream's positions and prepared values on the message thread. */
class StreamWatcher : public oc::IAudioStream2::Listener
{
public:
    StreamWatcher(oc::IAudioStream2::Ptr stream, kt::GuiCallQueue& queue);
    ~StreamWatcher() override;

    void OnPlayPos(oc::IAudioStream2::Ptr, juce::int64 frame) override;
    void OnPrepared(oc::IAudioStream2::Ptr, juce::int64 in, juce::int64 out, juce::int64 length,
                    long rate) override;

    oc::IAudioStream2::Ptr stream;
    kt::GuiCallQueue& queue;
    std::vector<juce::int64> positions;
    juce::int64 inSample = -1, outSample = -1, length = 0;
    long sampleRate = 0;
};

/** A stream that only announces what a test tells it (length, in and out points, a position), for the
    pictures of states a real file would take long to reach; it counts seeks. */
class ScriptedStream : public oc::IAudioStream2
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ScriptedStream>;
    ScriptedStream(juce::int64 in, juce::int64 out, juce::int64 length, long rate);

    void setPlayPos(juce::int64 frame) override { seeks.push_back(frame); }
    juce::ReferenceCountedObjectPtr<oc::ITrackRef> getITrackRef() override { return nullptr; }
    void addListener(Listener* listener, kt::CallQueue* queue) override;
    void removeListener(Listener* listener) override;
    /** Announces a play position to every listener. */
    void announcePosition(juce::int64 frame);

    std::vector<juce::int64> seeks;

private:
    juce::int64 in, out, length;
    long rate;
    kt::Listeners<Listener> listeners;
};

/** Passes everything on to a real stream and counts the seeks asked of it; its listeners hear the events
    as events of this stream. */
class CountingStream : public oc::IAudioStream2
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<CountingStream>;
    explicit CountingStream(oc::IAudioStream2::Ptr inner);
    ~CountingStream() override;

    void setPlayPos(juce::int64 frame) override;
    juce::ReferenceCountedObjectPtr<oc::ITrackRef> getITrackRef() override { return inner->getITrackRef(); }
    void addListener(Listener* listener, kt::CallQueue* queue) override;
    void removeListener(Listener* listener) override;

    std::vector<juce::int64> seeks;

private:
    class Forwarder;
    oc::IAudioStream2::Ptr inner;
    std::vector<std::unique_ptr<Forwarder>> forwarders;
};

/** A real core on the Virtual device (capturing its output) with a library in a temp folder, and helpers
    that play real MP3 files through the core's mixer. */
class PlaybackUiFixture : public CoreViewFixture
{
protected:
    PlaybackUiFixture();
    void SetUp() override;
    void TearDown() override;

    oc::IAudioMixer& mixer() { return *coreView->getCore().getIMixer(); }
    oc::VirtualAudioIODevice* virtualDevice();
    /** A stream of the file made the mixer's current source and played; returned once it is prepared. */
    oc::IAudioStream2::Ptr play(oc::ITrackRef::Ptr ref);
    /** A steady loud tone of that many seconds as an MP3 recording in the temp folder. */
    juce::File toneMp3(int seconds);
    /** Makes a seeded recording real: 30 s of the tone in its file, its offsets and length to match. */
    void giveRealRecording(juce::int64 medium);
    /** The ICY fixture's configuration of a station at "/stream" that sends a minute of the tone twice as
        fast as it plays, titled "Loop Artist - Loop Song". */
    juce::var loopStationConfig();
    /** A new recording: a generated MP3 of that many minutes in the temp folder. */
    juce::File minutesOfMp3(int minutes);
    /** Makes a mixer stream current and waits until the component saw it. */
    static bool waitFor(const std::function<bool()>& condition) { return pumpUntil(condition, 20000); }

    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly capturing;
};
} // namespace orvane_test
