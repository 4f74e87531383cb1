/*
 * Lets a test decide what a mixer hears and when: streams compute their samples from a function,
 * the transport pushes a current and a next stream to its listeners, and the virtual device
 * advances when the test steps it. What the mixer did is then read back from counters and last
 * arguments in the fakes, largely atomics because the audio thread writes many of them, and from
 * events that wait in a queue until drain(). The stepped device has to exist before a device
 * manager asks for its device types.
 */
#pragma once

// Small real-time-safe stand-ins for the mixer's tests: a stream that renders a known signal, a transport that
// announces the next stream, and a listener that records the mixer's events.

#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/audio/AudioStream2.h>
#include <oc_core/audio/Fade.h>
#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/audio/ITransport.h>
#include <oc_core/audio/VirtualAudioIODevice.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ManualCallQueue.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane_test
{
/** A stream of a computed signal: value(frame) on every channel, frame counted in the stream's own frames
    (one per device frame). Its received-stream position advances bytesPerFrame per frame from inputStart.
    Applies its fade like a real stream and ends after totalFrames (or a finished fade-out). */
class FakeStream : public oc::AudioStream2
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FakeStream>;
    using Signal = std::function<float(juce::int64 frame)>;

    // The defaults give an endless constant 0.5; a negative frame count means no end. The work
    // block is made here, once, and its 8192 frames are the most that one fill can render.
    explicit FakeStream(Signal s = [](juce::int64) { return 0.5f; }, juce::int64 frames = -1,
                        oc::ITrackRef::Ptr ref = nullptr)
        : signal(std::move(s)), totalFrames(frames), trackRef(std::move(ref)), work(2, 8192)
    {
    }

    ~FakeStream() override
    {
        if (onDestroyed)
            onDestroyed();
    }

    // Called from the destructor, so on whichever thread drops the last reference, while the
    // stream's members still exist.
    std::function<void()> onDestroyed;
    /** Runs on the audio thread when the mixer prepares the stream. */
    std::function<void()> onPrepared;

    void setPlayPos(juce::int64 frame) override { position = frame; }
    oc::ITrackRef::Ptr getITrackRef() override { return trackRef; }
    void addListener(Listener*, kt::CallQueue*) override {}
    void removeListener(Listener*) override {}

    void PrepareToPlayImpl(float rate, float fadeInSeconds, oc::AudioOutScanner2*, bool play) override
    {
        deviceRate = rate;
        preparedFadeIn = fadeInSeconds;
        ++prepareCount;
        playing = play;
        // Fades count in device frames: 0.5 s at 48000 Hz becomes 24000.
        fade.FadeIn(fadeInSeconds * rate);
        // The hook comes last so that it sees the new rate, play state and fade already in place.
        if (onPrepared)
            onPrepared();
    }
    void updateDeviceSampleRateImpl(float rate) override { deviceRate = rate; }
    void StartListeningToMediaChanges(oc::AudioOutScanner2*) override {}
    void StopListeningToMediaChanges() override { ++stopListeningCount; }
    void PlayImpl(bool play) override { playing = play; }
    void FadeInImpl(float seconds) override { fade.FadeIn(seconds * deviceRate.load()); }
    void FadeOutImpl(float seconds) override
    {
        fadeOutSeconds = seconds;
        fade.FadeOut(seconds * deviceRate.load());
    }
    // A stop is a fade-out whose length is left to Fade. The stream therefore reports its end only
    // after a later fill finds that fade finished, not on return from here.
    void StopImpl() override
    {
        ++stopCount;
        fade.FadeOut();
    }
    bool SetInputPos(juce::int64 streamPosition) override
    {
        // Moves forwards only, and returns true only for an exact frame boundary. With inputStart
        // 100 and 4 bytes per frame, position 148 is frame 12 and gives true; 150 also moves to
        // frame 12 but gives false, because frame 12 starts at 148.
        const auto frames = (streamPosition - inputStart) / bytesPerFrame;
        if (frames < position)
            return false;
        position = frames;
        return inputStart + position * bytesPerFrame == streamPosition;
    }
    void SkipToBufferFill(int) override {}
    // Records who the predecessor was and takes over nothing from it. The pointer holds no
    // reference, so use it for comparison, not for access.
    void ContinueOutputOf(oc::AudioStream2& previous) override { continuedFrom = &previous; }
    int FillBufferImpl(juce::AudioSampleBuffer& buffer, bool replace) override
    {
        const int frames = buffer.getNumSamples();
        // A paused or ended stream renders zero frames: the buffer then turns silent when
        // replacing and stays untouched when mixing.
        int n = playing && !eos ? frames : 0;
        // Cuts the last block short: with 1000 frames in total and the position at 900, a request
        // for 512 renders 100.
        if (totalFrames >= 0)
            n = (int) juce::jmin<juce::int64>(n, totalFrames - position);
        // The lower bound matters after a seek beyond totalFrames, where the remaining count is
        // negative.
        n = juce::jmax(0, juce::jmin(n, work.Capacity()));
        work.Reset();
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                work.Channel(c)[i] = signal(position + i);
        // Has to precede the fade, which is handed nothing but the block and so depends on the
        // fill count and positions stored in it.
        work.Update(position, n, 0, 0, 0);
        fade.Apply(work);
        // The work block has two channels, so the buffer must not have more.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            if (replace)
                buffer.copyFrom(c, 0, work.Channel(c), n);
            else
                buffer.addFrom(c, 0, work.Channel(c), n);
            // Only a replacing fill silences the tail; when mixing, those samples belong to the
            // streams added before.
            if (replace)
                buffer.clear(c, n, frames - n);
        }
        position += n;
        // Checked after the position has advanced, so the call that delivers the last frames also
        // raises the end: a caller can see a positive count and EOS() true together.
        if ((fade.IsFadeOut() && fade.IsFinished()) || (totalFrames >= 0 && position >= totalFrames))
            eos = true;
        return n;
    }
    void SetMinimumGainFactor(float f) override { minimumGain = f; }
    float GetMinimumGainFactor() override { return minimumGain; }
    juce::int64 CurrentFrame() override { return position; }
    juce::int64 CurrentInputStart() override { return inputStart; }
    juce::int64 CurrentInputEnd() override { return inputStart + position * bytesPerFrame; }
    int CurrentBufferFill() override { return 0; }
    bool EOS() override { return eos; }
    void OnPlayChanged(bool play) override { PlayImpl(play); }
    // The stream works out its own part from the pair. As the outgoing one it fades over the given
    // time, or simply stops when nothing follows; as the incoming one it only counts the call,
    // since its fade-in comes from being prepared.
    void OnCrossfade(oc::AudioStream2::Ptr from, oc::AudioStream2::Ptr to, float seconds) override
    {
        ++crossfadeCount;
        if (from.get() == this)
        {
            if (to != nullptr)
                FadeOutImpl(seconds);
            else
                StopImpl();
        }
        else if (to.get() != this)
        {
            // In neither role, the stream has no place in what plays next.
            StopImpl();
        }
    }

    Signal signal;
    juce::int64 totalFrames;
    oc::ITrackRef::Ptr trackRef;
    std::atomic<juce::int64> position{0};
    juce::int64 inputStart = 0;
    juce::int64 bytesPerFrame = 1;
    std::atomic<bool> playing{true};
    // Latched: nothing in the class clears it, so seeking back does not revive a finished stream.
    std::atomic<bool> eos{false};
    std::atomic<float> deviceRate{44100.0f};
    // The -1 here and in fadeOutSeconds means "never called", which a real length of 0 could not
    // express.
    std::atomic<float> preparedFadeIn{-1.0f};
    std::atomic<float> fadeOutSeconds{-1.0f};
    std::atomic<int> prepareCount{0}, stopCount{0}, crossfadeCount{0}, stopListeningCount{0};
    // Stored and returned, but not applied to the samples.
    float minimumGain = 0.0f;
    std::atomic<oc::AudioStream2*> continuedFrom{nullptr};
    oc::Fade fade;
    oc::OrvaAudioBlock work;
};

/** A transport that only announces the next stream. */
class FakeTransport : public oc::ITransport
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FakeTransport>;

    void addListener(Listener* listener, kt::CallQueue& queue) override
    {
        // Held across both the registration and the first notification, so a concurrent
        // setStreams() comes wholly before or wholly after: the new listener neither misses a pair
        // nor gets an older one last.
        const std::lock_guard<std::mutex> g(lock);
        listeners.add(listener, queue);
        listeners.queue1(listener, &Listener::onTransportNextStreamChanged, current, next);
    }
    void removeListener(Listener* listener) override { listeners.remove(listener); }
    void setStreams(oc::IAudioStream2::Ptr c, oc::IAudioStream2::Ptr n)
    {
        // Covers the queueing too, so listeners are told of the pairs in the order in which they
        // were set.
        const std::lock_guard<std::mutex> g(lock);
        current = c;
        next = n;
        // As the engine's transport does: the mixer's source registers with the next medium on the audio
        // thread.
        kt::ListenersBase::reserveForRegistrations();
        listeners.queue(&Listener::onTransportNextStreamChanged, c, n);
    }

    void close() override {}
    void setCurrentTrackRef(oc::ITrackRef::Ptr, float, float, bool) override {}
    void playNext(bool) override {}
    void playPrevious() override {}
    void setPlay(bool) override {}
    void togglePlay() override {}
    void stop() override {}
    oc::OVTrackSource::Ptr getCurrentTrackSource() override { return nullptr; }
    oc::TrackList::Ptr getCurrentTrackList() override { return nullptr; }
    oc::IAudioStream2::Ptr getCurrentStream() override { return current; }
    bool getPlaybackOnPlay() override { return true; }
    bool getIsLive() override { return false; }

private:
    std::mutex lock;
    oc::IAudioStream2::Ptr current, next;
    kt::Listeners<Listener> listeners;
};

/** Records the mixer's events, delivered on its own manual queue that the test drains. */
class MixerEvents : public oc::IAudioMixerListener
{
public:
    // The vectors below have no lock of their own; they rely on the callbacks being run from this
    // queue by the thread that also reads them.
    kt::ManualCallQueue queue{"test listener"};

    void OnCurrentStreamChanged(oc::IAudioStream2::Ptr stream) override
    {
        streams.push_back(stream);
    }
    void OnPlayChanged(bool play) override { plays.push_back(play); }
    void OnAudioMixerInterruptionStateChanged(bool interrupted) override { interruptions.push_back(interrupted); }
    void OnVolumeChanged(float volume, bool mute) override { volumes.push_back({volume, mute}); }
    void OnAudioMixerDeviceError(juce::String message) override { errors.add(message); }

    void drain()
    {
        // One pass is not taken as enough: delivering an event may lead to another being queued,
        // so this goes on until synchronize() returns false.
        while (queue.synchronize())
        {
        }
    }

    // These are counted references: a stream recorded here stays alive, and its onDestroyed does
    // not run, until the entry is removed or the recorder goes away.
    std::vector<oc::IAudioStream2::Ptr> streams;
    std::vector<bool> plays;
    std::vector<bool> interruptions;
    std::vector<std::pair<float, bool>> volumes;
    juce::StringArray errors;
};

/** The Virtual device, stepped by the test, as the only device type while the object lives. */
struct SteppedVirtualDevice
{
    // The default capture holds 960000 frames, which is 20 seconds at the default rate.
    explicit SteppedVirtualDevice(int channels = 2, double rate = 48000.0, int block = 512, int capture = 48000 * 20)
        : scope(
              [&]
              {
                  oc::VirtualAudioIODevice::Setup setup;
                  setup.pacing = oc::VirtualAudioIODevice::Pacing::stepped;
                  setup.numOutputChannels = channels;
                  setup.defaultSampleRate = rate;
                  setup.defaultBufferSize = block;
                  setup.captureCapacityFrames = capture;
                  return setup;
              }())
    {
    }
    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly scope;
};

// Null when the manager has no open device or its device is of another kind, so callers check the
// result. The manager itself must not be null.
inline oc::VirtualAudioIODevice* virtualDevice(juce::AudioDeviceManager* manager)
{
    return dynamic_cast<oc::VirtualAudioIODevice*>(manager->getCurrentAudioDevice());
}
} // namespace orvane_test
