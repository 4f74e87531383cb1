#pragma once

#include <oc_engine/core/Transport.h>

#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/audio/IAudioStream2.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>

namespace oc
{
/** Everything but the getters and addListener runs on the call queue given at construction. */
class TransportImpl : public Transport,
                      public ILibrary::Listener,
                      public IAudioMixerListener,
                      public IAudioStream2::Listener,
                      public IEnvironmentTracker::Listener
{
public:
    TransportImpl(kt::CallQueue& queue, ILibrary& library, IAudioMixer& mixer, IEnvironmentTracker& tracker,
                  BufferPoolHolder& pool);
    ~TransportImpl() override;

    // ITransport
    void addListener(ITransport::Listener* listener, kt::CallQueue& queue) override;
    void removeListener(ITransport::Listener* listener) override;
    void close() override;
    void setCurrentTrackRef(ITrackRef::Ptr ref, float fadeInSeconds, float fadeOutSeconds,
                            bool play) override;
    void playNext(bool wrap) override;
    void playPrevious() override;
    void setPlay(bool play) override;
    void togglePlay() override;
    void stop() override;
    OVTrackSource::Ptr getCurrentTrackSource() override { return currentTrackSource; }
    TrackList::Ptr getCurrentTrackList() override { return currentTrackList; }
    IAudioStream2::Ptr getCurrentStream() override;
    bool getPlaybackOnPlay() override { return playbackOnPlay; }
    bool getIsLive() override { return isLive; }

    /** The stream prefetched to follow the current one. [[ any_thread ]] */
    IAudioStream2::Ptr getNextStream();

    /** The current stream's reference, else the list's first. */
    ITrackRef::Ptr getCurrentTrackRef();
    /** Null when ref is the last, is not in the list, or there is no list. */
    ITrackRef::Ptr getNextTrackRef(ITrackRef::Ptr ref);
    /** Null when ref is the first or is not in the list. */
    ITrackRef::Ptr getPreviousTrackRef(ITrackRef::Ptr ref);

    /** What a stream that stops being current did to its medium's play status: 1 started, 2 played. */
    static void updatePlayStatus(ILibrary& library, ITrackMedia::Ptr medium, juce::int64 position,
                                 juce::int64 in, juce::int64 out, juce::int64 rate);

private:
    // ILibrary::Listener
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryRemoveTrackSource(OVTrackSource::Ptr source) override;
    void onLibraryAddTrackRef(ITrackRef::Ptr ref) override;
    void onLibraryWantRemoveTrackRefs(ILibrary::TrackRefs refs) override;

    // IAudioMixerListener
    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;
    void OnPlayChanged(bool play) override;
    void OnAudioMixerInterruptionStateChanged(bool interrupted) override;
    void OnAudioMixerDeviceError(juce::String message) override;

    // IAudioStream2::Listener
    void OnPlayPos(IAudioStream2::Ptr stream, juce::int64 frame) override;
    void OnPrepared(IAudioStream2::Ptr stream, juce::int64 inSample, juce::int64 outSample,
                    juce::int64 lengthInFrames, long sampleRate) override;

    // IEnvironmentTracker::Listener
    void onForegroundStatusChanged(bool foreground) override;

    IAudioStream2::Ptr newStream(ITrackRef::Ptr ref);
    IAudioSource::Ptr newSource(IAudioStream2::Ptr stream);
    /** Gives the mixer its new current source and notes the stream until the mixer reports it. */
    void handToMixer(IAudioSource::Ptr source, float fadeIn, float fadeOut);
    /** The stream the mixer will report as current once it has caught up with what it was handed. */
    IAudioStream2::Ptr getComingStream();
    void refreshNextStreamImpl();
    void updateCurrentlyPlaying(juce::int64 frame);
    void unwatch();

    kt::CallQueue& queue;
    ILibrary& library;
    IAudioMixer& mixer;
    IEnvironmentTracker& tracker;
    BufferPoolHolder& pool;
    bool registered = false;

    bool playbackOnPlay = false;
    bool interrupted = false;
    juce::int64 inSample = 0, outSample = 0, sampleRate = 0, position = 0;
    bool foreground = false;
    bool isLive = false;
    OVTrackSource::Ptr currentTrackSource;
    TrackList::Ptr currentTrackList;
    kt::Listeners<ITransport::Listener> listeners;
    IAudioStream2::Ptr watchedStream;
    ITrackRef::Ptr watchedTrackRef;

    kt::ReadWriteMutex mutex;
    IAudioStream2::Ptr currentStream, nextStream;
    IAudioStream2::Ptr requestedStream; // handed to the mixer, not yet reported by it
    bool requestPending = false;
};
} // namespace oc
