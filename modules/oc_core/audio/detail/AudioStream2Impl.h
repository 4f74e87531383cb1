#pragma once

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_core/audio/AudioOutScanner2.h>
#include <oc_core/audio/AudioStream2.h>
#include <oc_core/audio/DecodingAudioSource.h>
#include <oc_core/audio/Fade.h>
#include <oc_core/audio/IResampler.h>
#include <oc_core/audio/ThreadedAudioSource.h>
#include <oc_data/media/ITrackMedia.h>
#include <oc_data/tracks/ITrackRef.h>

#include <atomic>
#include <memory>

namespace oc
{
/** One playing track: its medium's reader, the decode-ahead chain and the resampler, decoding on the
    worker "AudioStream2Impl" and rendering on the audio-device thread.

    The worker receives every medium and scanner event (they are queued to its queue), so none races
    with the decode-ahead. The audio-device thread reads the flags it needs from atomics and takes no lock
    that the worker holds while decoding.
*/
class AudioStream2Impl : public AudioStream2,
                         public AudioOutScanner2::Listener,
                         public ITrackMedia::Listener,
                         private kt::ThreadWithCallQueue::EntryPoints
{
public:
    AudioStream2Impl(ITrackRef::Ptr trackRef, AudioBufferPoolTemplate<OrvaAudioBlock>& pool, float interval);
    /** Stops the worker and waits for it. */
    ~AudioStream2Impl() override;

    // IAudioStream2
    void setPlayPos(juce::int64 frame) override;
    ITrackRef::Ptr getITrackRef() override { return trackRef; }
    void addListener(IAudioStream2::Listener* listener, kt::CallQueue* queue) override;
    void removeListener(IAudioStream2::Listener* listener) override;

    // AudioStream2
    void PrepareToPlayImpl(float deviceRate, float fadeInSeconds, AudioOutScanner2* scanner,
                           bool play) override;
    void updateDeviceSampleRateImpl(float deviceRate) override;
    void StartListeningToMediaChanges(AudioOutScanner2* scanner) override;
    void StopListeningToMediaChanges() override;
    void PlayImpl(bool play) override;
    void FadeInImpl(float seconds) override;
    void FadeOutImpl(float seconds) override;
    void StopImpl() override;
    bool SetInputPos(juce::int64 streamPosition) override;
    void SkipToBufferFill(int frames) override;
    void ContinueOutputOf(AudioStream2& previous) override;
    int FillBufferImpl(juce::AudioSampleBuffer& buffer, bool replace) override;
    void SetMinimumGainFactor(float factor) override { threaded.SetMinimumGainFactor(factor); }
    float GetMinimumGainFactor() override { return threaded.GetMinimumGainFactor(); }
    juce::int64 CurrentFrame() override { return threaded.CurrentFrame(); }
    juce::int64 CurrentInputStart() override { return threaded.CurrentInputStart(); }
    juce::int64 CurrentInputEnd() override { return threaded.CurrentInputEnd(); }
    int CurrentBufferFill() override { return workBlock->Fill(); }
    bool EOS() override { return endOfStream.load(); }

    // AudioMixerPlaybackListener
    void OnPlayChanged(bool play) override { PlayImpl(play); }
    void OnCrossfade(AudioStream2::Ptr from, AudioStream2::Ptr to, float seconds) override;

    // ITrackMedia::Listener, on the worker
    void onTrackMediaWrite(ITrackMedia::Ptr medium, juce::int64 bytes, juce::int64 outOffset) override;
    void onTrackMediaBeginChanged(ITrackMedia::Ptr medium, juce::int64 primeOffset, juce::int64 inOffset,
                                  juce::int64 inSample, long sampleRate) override;
    void onTrackMediaEndChanged(ITrackMedia::Ptr medium, juce::int64 outOffset, juce::int64 outSample,
                                juce::int64 lengthInFrames, bool finished) override;

    // AudioOutScanner2::Listener, on the worker
    void OnAudioPropertiesChanged(ITrackMedia::Ptr medium, IFrameIndex::Ptr index) override;
    void OnAudioEnvelopesChanged(ITrackMedia::Ptr medium, IEnvelopeIndex::Ptr index) override;

    /** [[ any_thread ]] Whether the worker has opened the reader and made the resampler. */
    bool isInitialised() const { return initialised.load(); }
    /** [[ any_thread ]] For tests: the decode-ahead source. */
    ThreadedAudioSource& getThreadedSource() { return threaded; }

private:
    void threadInit() override;
    void threadExit() override;
    bool threadIdle() override;

    void InitializeImpl();
    void CleanupImpl();
    void prepareResampler();
    void releaseResamplerSlots();
    bool takeNewResampler();
    void applyPendingSeek();
    void reportPosition();
    void setReportInterval(float deviceRate);
    /** [[ stream_worker ]] Announces the medium's properties, once its rate is known. */
    void announcePreparedProperties();
    /** Queues an announcement made on the worker, where no owner's reference keeps the stream alive. */
    template <class Announce>
    void announceFromWorker(Announce&& announce);
    bool isOurMedium(const ITrackMedia::Ptr& medium) const { return medium.get() == media.get(); }

    const ITrackRef::Ptr trackRef;
    const ITrackMedia::Ptr media;
    AudioBufferPoolTemplate<OrvaAudioBlock>& pool;
    const float interval;
    OrvaAudioBlock* workBlock;

    // Declared before the reader and the sources, so it is destroyed after them: queued events
    // that name the reader die unrun with the queue, never after the reader is gone.
    kt::ThreadWithCallQueue thread;
    IFileReader::Ptr reader;
    DecodingAudioSource decoding;
    ThreadedAudioSource threaded;
    /** Made and configured by the worker at the device rate; the audio thread's own once initialised. */
    IResampler::Ptr resampler;
    /** One made by the worker for a new device rate, waiting for the audio thread to take it; and the one
        that thread put aside in exchange, for the worker to release (a resampler is never made, configured
        or freed on the audio thread). Each slot holds one reference. */
    std::atomic<IResampler*> pendingResampler{nullptr};
    std::atomic<IResampler*> retiredResampler{nullptr};
    /** Worker only: the rate of the newest resampler it made (0: none yet). */
    int builtRate = 0;
    bool readerListening = false;

    /** The medium's properties below, written by the worker; never taken on the audio thread. */
    kt::ReadWriteMutex mutex;
    /** The scanner and medium registrations: the audio thread makes and drops them; the worker holds it
        only while it asks the scanner for a scan, so the scanner cannot go in between. */
    juce::CriticalSection registrationLock;
    // The audio thread reads the atomics without any lock.
    std::atomic<bool> initialised{false};
    std::atomic<bool> playing{true};
    std::atomic<juce::int64> endOffset{-1};
    AudioOutScanner2* scanner = nullptr;
    bool listeningToMedia = false;
    juce::int64 inSample = -1;
    juce::int64 outSample = -1;
    juce::int64 lengthInFrames = -1;
    std::atomic<juce::int64> sampleRate{44100};
    /** [[ stream_worker ]] The scanner answered before the first block told the rate. */
    bool propertiesAwaitRate = false;
    IEnvelopeIndex::Ptr envelopeIndex = IEnvelopeIndex::New();

    std::atomic<float> deviceRate{44100.0f};
    std::atomic<juce::int64> reportIntervalFrames;
    juce::int64 lastReportedFrame = -1;
    std::atomic<bool> endOfStream{false};
    /** A seek asked on another thread: the audio thread starts the fade-in itself, so the fade is only
        ever touched there. */
    std::atomic<bool> seekFadePending{false};

    kt::Listeners<IAudioStream2::Listener> listeners;
    Fade fade;
    /** Set when destruction begins: events still run by the stopping worker must not hand out new
        references to a stream that is already going. */
    std::atomic<bool> closing{false};
};
} // namespace oc
