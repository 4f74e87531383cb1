/*
 * Decides on one worker thread whether the active source is captured, and keeps the list of
 * capture objects in step. Library, mixer, settings, foreground and network events arrive as calls
 * on that worker, update flags and end in pauseOrResumeStreaming(), which feeds them to the pure
 * functions shouldStart(), shouldStop() and stateFor(). The same events trim the active track list
 * around the playing track. The active source and the state are written under sourceLock, so
 * addListener() can read them from another thread.
 */
#include <oc_engine/core/StreamManagerImpl.h>

#include <oc_engine/recording/ShoutcastRecorder.h>
#include <oc_engine/recording/ShoutcastStreamer.h>

#include <oc_basics/resources/Resources.h>
#include <oc_core/audio/IAudioStream2.h>
#include <oc_data/personal/OVPersonalRadio.h>

#include <algorithm>

namespace oc
{
IStreamManager::Ptr StreamManager::New(ILibrary& library, IAudioMixer& mixer,
                                       INetworkReachabilityProvider& provider, IEnvironmentTracker& tracker)
{
    return new StreamManagerImpl(library, mixer, provider, tracker);
}

StreamManagerImpl::StreamManagerImpl(ILibrary& lib, IAudioMixer& m, INetworkReachabilityProvider& provider,
                                     IEnvironmentTracker& t)
    : thread("StreamManager Worker"), library(lib), mixer(m), reachability(provider), tracker(t)
{
    // Until a source is active no flag update runs, so without this value a first network report
    // would publish eStorageLow whatever the disk holds.
    storageOK = isStorageOK();
}

StreamManagerImpl::~StreamManagerImpl()
{
    // The worker owns the capture objects, so it must have ended before this thread touches the
    // list.
    stop();
    streamers.clear();
    captureCount = 0;
}

void StreamManagerImpl::addListener(IStreamManager::Listener* listener, kt::CallQueue& queue)
{
    // With the lock held, a state change cannot slip between registration and the first message. A
    // change that lands just before may reach the listener twice, but none is missed.
    const juce::ScopedLock lock(sourceLock);
    listeners.add(listener, queue);
    listeners.queue1(listener, &IStreamManager::Listener::onStreamManagerStreamingStateChanged, activeSource,
                     state.load());
}

void StreamManagerImpl::removeListener(IStreamManager::Listener* listener)
{
    listeners.remove(listener);
}

void StreamManagerImpl::start(bool monitorMessages)
{
    // Set before the worker runs, because startStreaming() and stopStreaming() read it there
    // without a lock.
    monitor = monitorMessages;
    thread.start(this);
    library.addListener(this, thread);
    Options::addListener(this, &thread);
    tracker.addListener(this, &thread);
    reachability.AddListener(this, &thread);
    mixer.AddListener(this, &thread);
    registered = true;
}

void StreamManagerImpl::stop()
{
    if (workerStopped)
        return;
    // This flag is not reset, so a stopped manager is not started again; OVCoreImp creates a new
    // one for each library it opens.
    workerStopped = true;
    if (registered)
    {
        // Unregistering comes first, so that no new event can restart capture behind doStop().
        mixer.RemoveListener(this);
        reachability.RemoveListener(this);
        tracker.removeListener(this);
        Options::removeListener(this);
        library.removeListener(this);
        registered = false;
    }
    // Capture ends with the manager: a recorder left running would write into a library being closed.
    thread.queue(&StreamManagerImpl::doStop, this);
    thread.stop(true);
}

void StreamManagerImpl::doStop()
{
    if (!streamers.empty())
        stopStreaming();
    stopped = true;
}

void StreamManagerImpl::getInfoForState(State forState, juce::String& title, juce::String& description)
{
    // The state's number is the row index, so the rows must keep the order of states 0 to 2 in the
    // enum.
    const char* keys[][2] = {{"No WiFi", "No WiFi Desc"},
                             {"Storage Low", "Storage Low Desc"},
                             {"Recording Disabled", "Recording Disabled Desc"}};
    if (forState < eNoWifi || forState > eRecordingDisabled)
        return;
    title = Resources::Translate(keys[forState][0]);
    description = Resources::Translate(keys[forState][1]);
}

bool StreamManagerImpl::networkAllowed(bool wifiAvailable, bool wwanAvailable, bool wifiRecordingOnly)
{
    if (wifiAvailable)
        return true;
    return wwanAvailable && !wifiRecordingOnly;
}

// In Auto (0) the program must be playing or in the foreground, while Always On (1) waives that. A
// live source then needs network and playback alone; a recorded one needs network, disk space and
// a short supply of unplayed tracks. Example: mode 0, foreground, not playing, with net, needsMore
// and storageOK set starts a recording, but the same inputs with live set do not.
bool StreamManagerImpl::shouldStart(const Inputs& in)
{
    if (in.mode == 2)
        return false;
    if (!(in.mode == 1 || in.playing || in.foreground))
        return false;
    if (in.live)
        return in.net && in.playing;
    return in.needsMore && in.storageOK && in.net;
}

// Not the plain opposite of shouldStart(): a recording that no longer needs more tracks runs on
// until the list is also full, which avoids constant switching around one limit. Example: with a
// minimum of 3 and a maximum of 20, recording starts at 3 unplayed tracks, continues at 4, and
// stops for supply once more than 3 are unplayed and the list holds more than 20.
bool StreamManagerImpl::shouldStop(const Inputs& in)
{
    return (!in.live && !in.storageOK) || in.mode == 2 || !in.net ||
           (!in.live && !in.needsMore && in.listFull) || (in.live && !in.playing) ||
           (in.mode != 1 && !in.playing && !in.foreground);
}

// The first match wins, so the order ranks the reasons: with no usable network and recording
// switched off, the badge shows eNoWifi.
IStreamManager::State StreamManagerImpl::stateFor(const Inputs& in, bool isStopped)
{
    if (!in.net)
        return eNoWifi;
    if (!in.storageOK)
        return eStorageLow;
    if (in.mode == 2)
        return eRecordingDisabled;
    if (isStopped)
        return eStreamingPaused;
    if (in.noCurrentEntry)
        return eStreamBuffering;
    return eStreamingActive;
}

// Compares the inputs with what is running and changes at most one thing: stopped capture may
// start, running capture may stop. The state is worked out afterwards with the new value of
// stopped and published when it differs from the last one.
void StreamManagerImpl::pauseOrResumeStreaming()
{
    Inputs in;
    in.mode = Options::RecordingMode();
    in.net = networkAllowed(wifi, wwan, Options::WifiRecordingOnly());
    in.playing = playing;
    in.foreground = foreground;
    in.live = live;
    in.needsMore = needsMore;
    in.storageOK = storageOK;
    in.listFull = listFull;
    in.noCurrentEntry = noCurrentEntry;

    if (stopped)
    {
        if (shouldStart(in))
        {
            startStreaming();
            stopped = false;
        }
    }
    else if (shouldStop(in))
    {
        stopStreaming();
        stopped = true;
    }

    const auto newState = stateFor(in, stopped);
    if (newState != state.load())
    {
        OVTrackSource::Ptr source;
        {
            const juce::ScopedLock lock(sourceLock);
            source = activeSource;
            // Stored under the same lock as the source, so that addListener() reads both without a
            // write in between.
            state = newState;
        }
        listeners.queue(&IStreamManager::Listener::onStreamManagerStreamingStateChanged, source, newState);
    }
}

bool StreamManagerImpl::isStorageOK() const
{
    return Options::StorageDirectory().getBytesFreeOnVolume() > Options::MinimumRemainingStorage();
}

// Recomputes the four flags that depend on the list, the current stream and the disk, and decides
// anew when one of them changed. Callers whose own input is not among these flags must call
// pauseOrResumeStreaming() themselves.
void StreamManagerImpl::updatePlaylistEntryStates()
{
    if (activeSource == nullptr || activeList == nullptr)
        return;
    const bool noEntry = currentStream == nullptr || currentStream->getITrackRef() == nullptr;
    const bool more =
        activeList->getUnplayedCount(activeList->getCurrentITrackRef()) <= Options::MinimumNowPlayingCount();
    const bool storage = isStorageOK();
    const bool full = activeList->getCount() > Options::MaximumNowPlayingCount();
    const bool changed =
        noEntry != noCurrentEntry || more != needsMore || storage != storageOK || full != listFull;
    noCurrentEntry = noEntry;
    needsMore = more;
    storageOK = storage;
    listFull = full;
    if (changed)
        pauseOrResumeStreaming();
}

bool StreamManagerImpl::capturesKind() const
{
    if (activeSource == nullptr)
        return false;
    const int kind = activeSource->getKind();
    return kind == Radio::nodeKind || kind == OVPersonalRadio::nodeKind;
}

void StreamManagerImpl::startStreaming()
{
    if (activeSource == nullptr)
        return;
    if (auto* personal = dynamic_cast<OVPersonalRadio*>(activeSource.get()))
    {
        for (auto& radio : personal->getFeeds())
            startStreaming(radio, activeList);
    }
    else if (auto* radio = dynamic_cast<Radio*>(activeSource.get()))
    {
        startStreaming(Radio::Ptr(radio), activeList);
    }
}

void StreamManagerImpl::startStreaming(Radio::Ptr radio, TrackList::Ptr list)
{
    auto* captureThread = new kt::ThreadWithCallQueue(radio->getName());
    ILibrary::Ptr lib(&library);
    auto streamer =
        live ? ShoutcastStreamer::New(captureThread, lib, radio, list, false)
             : ShoutcastRecorder::New(captureThread, lib, radio, list, {}, splitStream, false, false);
    // Registered before start(), so that the first messages are not lost.
    if (monitor)
        streamer->addListener(this, thread);
    streamer->start();
    streamers.push_back(streamer);
    // A copy of the list's size for getCaptureCount(), which other threads call while the list
    // belongs to the worker.
    captureCount = (int) streamers.size();
}

void StreamManagerImpl::stopStreaming()
{
    if (monitor)
        for (auto& streamer : streamers)
            streamer->removeListener(this);
    // Releasing the last reference ends the capture and joins its thread.
    streamers.clear();
    captureCount = 0;
}

void StreamManagerImpl::purgePlaylistEntries()
{
    // Lists of other kinds of source are not trimmed, and without a playing track there is no
    // point to count the history from.
    if (!capturesKind() || currentStream == nullptr)
        return;
    if (auto ref = currentStream->getITrackRef())
        purgePlaylistEntry(ref);
}

// Collects tracks in two passes, then asks the library to remove them. The first pass takes
// unpinned tracks from the head while the count is at or above the maximum, sparing the history
// before the current track. The second looks at the remaining tracks for finished recordings
// marked for deletion.
void StreamManagerImpl::purgePlaylistEntry(ITrackRef::Ptr current)
{
    if (activeList == nullptr)
        return;
    const int history = Options::MinimumNowPlayingHistory();
    const int maximum = Options::MaximumNowPlayingCount();
    std::vector<ITrackRef::Ptr> collected;
    {
        const auto locked = activeList->getState();
        const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
        const auto& tracks = locked.state.tracks;
        const int index = TrackList::getIndexOf(current, tracks);
        int n = 0;
        for (auto it = tracks.begin(); it != tracks.end(); ++it)
            ++n;
        // Example: 30 tracks, current at index 10, history 5, maximum 28 give a head limit of 5.
        // With none pinned, the tracks at 0, 1 and 2 are collected, and the pass ends with n at
        // 27. If the current track is not in the list, the limit counts back from the end, here
        // 25.
        const int headLimit = std::max(0, (index >= 0 ? index : n) - history);

        auto it = tracks.begin();
        int position = 0;
        for (; it != tracks.end() && position < headLimit && n >= maximum; ++it, ++position)
        {
            if (!it->getPinned())
            {
                collected.push_back(ITrackRef::Ptr(const_cast<TrackRef*>(&*it)));
                --n;
            }
        }
        for (; it != tracks.end(); ++it)
        {
            if (&*it == current.get())
                continue;
            auto medium = it->getITrackMedia();
            if (medium != nullptr && medium->getWritingHasFinished() && medium->markedForDeletion())
                collected.push_back(ITrackRef::Ptr(const_cast<TrackRef*>(&*it)));
        }
    }
    // Called after the read lock is left, since a removal that needs the list's write lock could
    // not proceed under it. The counted references keep the entries alive until then.
    if (!collected.empty())
        library.removeTrackRefsFromPlaylist(collected);
}

void StreamManagerImpl::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr source,
                                                      TrackList::Ptr list, bool, IAudioSource::Ptr,
                                                      bool isLive, bool split)
{
    // Activating the same source again must not interrupt its capture.
    if (source == activeSource)
        return;
    {
        const juce::ScopedLock lock(sourceLock);
        activeSource = source;
    }
    activeList = list;
    currentStream = nullptr;
    live = isLive;
    splitStream = split;
    stopStreaming();
    // Capture of the old source has ended, so the next decision must take the start branch. The
    // reset flags below hold back a recording until updatePlaylistEntryStates() has measured the
    // new list.
    stopped = true;
    needsMore = false;
    storageOK = false;
    listFull = true;
    if (source != nullptr)
        updatePlaylistEntryStates();
    else
        storageOK = isStorageOK(); // without a source no flag update runs, and the badge must not say "low".
    // The badge must describe the new source even when none of its flags differ from the reset values.
    pauseOrResumeStreaming();
    listeners.queue(&IStreamManager::Listener::onStreamManagerTrackSourceActivatedWithState, source,
                    state.load());
}

void StreamManagerImpl::onLibraryAddFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio)
{
    // While stopped nothing needs doing, because the next startStreaming() goes through all feeds
    // of the personal radio.
    if (!stopped && personalRadio != nullptr && personalRadio.get() == activeSource.get() && radio != nullptr)
        startStreaming(radio, activeList);
}

void StreamManagerImpl::onLibraryRemoveFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio)
{
    if (personalRadio == nullptr || personalRadio.get() != activeSource.get())
        return;
    // Erasing the capture object ends this feed alone; the others run on and stopped stays as it
    // is.
    auto found = std::find_if(streamers.begin(), streamers.end(),
                              [&](const IShoutcastStreamer::Ptr& s) { return s->getFeed() == radio; });
    if (found == streamers.end())
        return;
    if (monitor)
        (*found)->removeListener(this);
    streamers.erase(found);
    captureCount = (int) streamers.size();
}

void StreamManagerImpl::onLibraryAddTrackRef(ITrackRef::Ptr ref)
{
    if (ref == nullptr || activeList == nullptr || ref->getITrackList().get() != activeList.get())
        return;
    purgePlaylistEntries();
    updatePlaylistEntryStates();
}

void StreamManagerImpl::onLibraryRemoveTrackRefs(ILibrary::TrackRefs refs)
{
    if (activeList == nullptr)
        return;
    const bool ours = std::any_of(refs.begin(), refs.end(),
                                  [&](const ITrackRef::Ptr& ref) {
                                      return ref != nullptr && ref->getITrackList().get() == activeList.get();
                                  });
    if (!ours)
        return;
    purgePlaylistEntries();
    updatePlaylistEntryStates();
}

void StreamManagerImpl::onLibraryTrackMediaShouldBeDeleted(TrackList::Ptr, ITrackRef::Ptr ref,
                                                           ITrackMedia::Ptr)
{
    if (ref == nullptr)
        return;
    // The playing track is spared here; OnCurrentStreamChanged() removes it once the mixer has
    // moved on, if its medium still asks for deletion.
    if (currentStream != nullptr && currentStream->getITrackRef() == ref)
        return;
    library.removeTrackRefsFromPlaylist({ref});
}

void StreamManagerImpl::OnCurrentStreamChanged(IAudioStream2::Ptr stream)
{
    if (currentStream != nullptr)
        if (auto previous = currentStream->getITrackRef())
            if (auto medium = previous->getITrackMedia(); medium != nullptr && medium->shouldBeDeleted())
                library.removeTrackRefsFromPlaylist({previous});
    currentStream = stream;
    if (stream != nullptr)
    {
        purgePlaylistEntries();
        updatePlaylistEntryStates();
    }
}

void StreamManagerImpl::OnPlayChanged(bool play)
{
    if (play == playing)
        return;
    playing = play;
    pauseOrResumeStreaming();
}

void StreamManagerImpl::onForegroundStatusChanged(bool flag)
{
    if (flag == foreground)
        return;
    foreground = flag;
    pauseOrResumeStreaming();
}

void StreamManagerImpl::OnNetworkStatusChanged(bool wifiAvailable, bool wwanAvailable)
{
    if (wifiAvailable == wifi && wwanAvailable == wwan)
        return;
    wifi = wifiAvailable;
    wwan = wwanAvailable;
    pauseOrResumeStreaming();
}

void StreamManagerImpl::onOptionsChanged()
{
    if (activeSource == nullptr)
        return;
    purgePlaylistEntries();
    updatePlaylistEntryStates();
    // Recording mode and the Wi-Fi limit are not among the flags compared above, so a change to
    // them alone needs this call. A second run with equal inputs changes nothing.
    pauseOrResumeStreaming();
}

void StreamManagerImpl::onShoutcastStreamerMessage(juce::String url, juce::String text)
{
    listeners.queue(&IStreamManager::Listener::onStreamManagerMessage, url, text);
}
} // namespace oc
