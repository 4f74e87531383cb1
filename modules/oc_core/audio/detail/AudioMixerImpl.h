#pragma once

#include <oc_core/audio/AudioMixer.h>
#include <oc_core/audio/AudioOutScanner2.h>
#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/audio/ITransport.h>
#include <oc_core/audio/detail/CurrentThreadPriority.h>
#include <oc_core/audio/detail/FixedRefList.h>
#include <oc_core/audio/detail/ObjectReaper.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <kt_concurrent/threads/ManualCallQueue.h>

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <memory>
#include <pthread.h>

namespace oc
{
class AudioSourceImpl;

/** The mixer. One device manager lives as long as the mixer: stopping closes the device and the next play
    opens it again, so whoever holds the manager (the routing panel) never holds a dangling one.
*/
class AudioMixerImpl : public AudioMixer, public juce::AudioIODeviceCallback
{
public:
    AudioMixerImpl();
    ~AudioMixerImpl() override;

    // IAudioMixer
    void SetPlay(bool play) override;
    void SetVolume(float volume, bool mute) override;
    void setVolumeFadeFactor(float factor) override;
    void SetCurrentSource(IAudioSource::Ptr source, float fadeInSeconds, float fadeOutSeconds) override;
    void StopDevice() override;
    juce::AudioDeviceManager* getDeviceManager() override { return deviceManager.get(); }
    juce::String dumpDeviceInfo() override;
    void AddListener(IAudioMixerListener* listener, kt::CallQueue* queue) override;
    void RemoveListener(IAudioMixerListener* listener) override;

    // AudioMixer
    void SetCurrentSourceImpl(AudioSource::Ptr source, float fadeInSeconds, float fadeOutSeconds) override;
    /** What SetCurrentSource does on the caller's thread before the source goes to the audio thread: the
        stream's worker makes its resampler for the device's rate, and the listener entries that the audio
        thread adds for the new source are given their memory. */
    void prepareForAudioThread(AudioSource* source);
    void AddCurrentStreamImpl(AudioStream2::Ptr stream) override;
    void RemoveStreamImpl(AudioStream2::Ptr stream) override;
    void AddPlaybackListener(AudioMixerPlaybackListener* listener, kt::CallQueue* queue) override;
    void RemovePlaybackListener(AudioMixerPlaybackListener* listener) override;
    AudioSource::Ptr NewSourceImpl(AudioStream2::Ptr stream, ITransport::Ptr transport) override;
    void ReleaseLater(juce::ReferenceCountedObject* object) override;
    using AudioMixer::ReleaseLater;
    float getDeviceRateImpl() const override { return deviceRate.load(); }

    // juce::AudioIODeviceCallback
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}
    void audioDeviceError(const juce::String& message) override;

    /** [[ any_thread ]] Waits until the references the audio thread gave up are dropped (tests). */
    void flushReleased() { reaper->flush(); }
    /** [[ any_thread ]] Whether a source for the next crossfade is made already (tests). */
    bool hasSpareSource() const { return spareSource.load() != nullptr; }
    /** [[ any_thread ]] Active sources (a snapshot, for tests). */
    int getNumActiveSources() const { return numActive.load(); }
    /** [[ any_thread ]] The priority the device callback's thread got when it first called. */
    AudioThreadPriority getCallbackThreadPriority() const { return callbackThreadPriority.load(); }

private:
    static constexpr int maxSources = 32;

    void SetPlayImpl(bool play);
    void SetVolumeImpl(float volume, bool mute);
    void SetFadeFactorImpl(float factor);
    void applyOutputGain(juce::AudioSampleBuffer& buffer);

    void startDeviceManager();
    void stopDeviceLocked();
    void removeCallbackLocked();
    bool isCallbackLiveLocked();
    /** Runs what is queued on the calling thread when no callback will; under the control lock. */
    void drainIfIdleLocked();
    void drainQueue();
    void releaseRetired();
    void keepSpareSource();
    void raiseCallbackThreadOnce();
    void logCallbackThreadPriorityOnce();

    std::unique_ptr<juce::AudioDeviceManager> deviceManager;

    kt::ReadWriteMutex lock;
    AudioSource::Ptr currentSource;
    bool playing = false;
    bool interrupted = false;
    std::atomic<bool> hasCurrentSource{false};

    /** The volume and mute state last announced, for listeners that register later; read and announced
        under the spin lock so that a new listener never hears an older state after a newer one. */
    juce::SpinLock announcedVolumeLock;
    float announcedVolume = 1.0f;
    bool announcedMute = false;

    std::atomic<float> deviceRate{44100.0f};
    int deviceBlockSize = 0;

    // Owned by whichever thread drains the queue (the audio thread while the callback runs).
    float volume = 1.0f;
    float mute = 0.0f;
    float fadeFactor = 1.0f;
    /** The gain the last rendered block ended with; negative before the first. */
    float appliedGain = -1.0f;
    bool audioPlay = false;
    FixedRefList<AudioSource, maxSources> activeSources;
    FixedRefList<AudioSource, maxSources> retiredSources;
    FixedRefList<AudioStream2, maxSources> removedStreams;
    std::atomic<int> numActive{0};

    // Control side: SetPlay, SetCurrentSource, StopDevice, and the drains they run, one thread at a time.
    juce::CriticalSection controlLock;
    bool callbackRegistered = false;

    kt::ManualCallQueue queue{"AudioMixerImpl"};
    std::unique_ptr<AudioOutScanner2> scanner;
    kt::Listeners<IAudioMixerListener> listeners;
    kt::Listeners<AudioMixerPlaybackListener> playbackListeners;

    /** Set when a device that paces like a sound card starts: its callback thread is raised once. */
    std::atomic<bool> raiseCallbackThread{false};
    std::atomic<pthread_t> raisedThread{};
    std::atomic<AudioThreadPriority> callbackThreadPriority{AudioThreadPriority::notAsked};
    std::atomic<bool> priorityLogged{false};

    std::atomic<AudioSourceImpl*> spareSource{nullptr};
    std::unique_ptr<ObjectReaper> reaper;
};
} // namespace oc
