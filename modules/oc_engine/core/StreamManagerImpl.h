#pragma once

#include <oc_engine/core/StreamManager.h>
#include <oc_engine/recording/IShoutcastStreamer.h>

#include <oc_basics/settings/Options.h>
#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_data/radio/Radio.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <vector>

namespace oc
{
/** Every input arrives as a call on the worker, so the flags, the state and the capture objects belong to
    that thread alone. */
class StreamManagerImpl : public StreamManager,
                          public kt::ThreadWithCallQueue::EntryPoints,
                          public ILibrary::Listener,
                          public IAudioMixerListener,
                          public Options::Listener,
                          public IEnvironmentTracker::Listener,
                          public INetworkReachabilityProvider::NetworkListener,
                          public IShoutcastStreamer::Listener
{
public:
    StreamManagerImpl(ILibrary& library, IAudioMixer& mixer, INetworkReachabilityProvider& provider,
                      IEnvironmentTracker& tracker);
    ~StreamManagerImpl() override;

    // IStreamManager
    void addListener(IStreamManager::Listener* listener, kt::CallQueue& queue) override;
    void removeListener(IStreamManager::Listener* listener) override;
    void start(bool monitor) override;
    void stop() override;
    void getInfoForState(State state, juce::String& title, juce::String& description) override;

    /** How many capture objects run now. [[ any_thread ]] */
    int getCaptureCount() const { return captureCount.load(); }

    /** Whether capture may use the network: Wi-Fi, or mobile data unless recording is limited to Wi-Fi. */
    static bool networkAllowed(bool wifi, bool wwan, bool wifiRecordingOnly);

    /** The inputs of one decision and what it gives. */
    struct Inputs
    {
        int mode = 0; // 0 Auto, 1 Always On, 2 Off
        bool net = false, playing = false, foreground = false, live = false;
        bool needsMore = false, storageOK = false, listFull = true, noCurrentEntry = false;
    };
    /** Whether stopped capture should start. */
    static bool shouldStart(const Inputs& in);
    /** Whether running capture should stop. */
    static bool shouldStop(const Inputs& in);
    /** The published state for these inputs. */
    static State stateFor(const Inputs& in, bool stopped);

private:
    // ILibrary::Listener
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryAddFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) override;
    void onLibraryRemoveFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) override;
    void onLibraryAddTrackRef(ITrackRef::Ptr ref) override;
    void onLibraryRemoveTrackRefs(ILibrary::TrackRefs refs) override;
    void onLibraryTrackMediaShouldBeDeleted(TrackList::Ptr list, ITrackRef::Ptr ref,
                                            ITrackMedia::Ptr media) override;

    // IAudioMixerListener
    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;
    void OnPlayChanged(bool play) override;

    void onOptionsChanged() override;
    void onForegroundStatusChanged(bool foreground) override;
    void OnNetworkStatusChanged(bool wifi, bool wwan) override;
    void onShoutcastStreamerMessage(juce::String url, juce::String text) override;

    void doStop();
    void pauseOrResumeStreaming();
    void updatePlaylistEntryStates();
    void startStreaming();
    void startStreaming(Radio::Ptr radio, TrackList::Ptr list);
    void stopStreaming();
    void purgePlaylistEntries();
    void purgePlaylistEntry(ITrackRef::Ptr current);
    bool isStorageOK() const;
    bool capturesKind() const;

    kt::ThreadWithCallQueue thread;
    ILibrary& library;
    IAudioMixer& mixer;
    INetworkReachabilityProvider& reachability;
    IEnvironmentTracker& tracker;
    bool registered = false;
    bool workerStopped = false;

    // Written on the worker; addListener reads it from any thread.
    juce::CriticalSection sourceLock;
    OVTrackSource::Ptr activeSource;
    TrackList::Ptr activeList;
    IAudioStream2::Ptr currentStream;
    std::vector<IShoutcastStreamer::Ptr> streamers;
    std::atomic<int> captureCount{0};
    kt::Listeners<IStreamManager::Listener> listeners;
    std::atomic<State> state{eUndecided};

    bool stopped = true;
    bool playing = false;
    bool wifi = false;
    bool wwan = false;
    bool foreground = false;
    bool listFull = true;
    bool storageOK = false;
    bool needsMore = false;
    bool noCurrentEntry = false;
    bool live = false;
    bool splitStream = false;
    bool monitor = false;
};
} // namespace oc
