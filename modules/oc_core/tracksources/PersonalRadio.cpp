/*
 * Keeps a playlist filled from a rotating set of recording sources and decides when those sources
 * may run. The worker's idle pass purges old entries, takes media from the sources, appends it and
 * then refreshes the flags for fill and storage. A change in those flags, or an event from the
 * mixer, network, environment or settings, gathers the conditions, passes them to decide and
 * carries out its answer. The source list and the recording state sit behind a lock; the other
 * flags are plain members, which is why events come in through the worker's queue.
 */
#include <oc_core/tracksources/PersonalRadio.h>

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/radiosources/StationRadioSource.h>
#include <oc_core/tracksources/TrackSourceRepository.h>

#include <oc_basics/tracer/CTracer.h>

namespace oc
{
namespace
{
/** At most this many entries go per purge. */
constexpr int maximumPurge = 10;
} // namespace

// Starting asks for more than carrying on: paused sources start only when media is needed, while
// running ones go on until the playlist is full as well. With a minimum of 3 and a maximum of 20,
// recording starts at 3 entries ahead and ends once the count passes 20, so it does not flip at a
// single boundary.
PersonalRadio::Decision PersonalRadio::decide(const Conditions& c)
{
    Decision d;
    const bool networkOK = c.wifi || (c.wwan && !c.wifiRecordingOnly);
    // Mode 1 records even in the background without playback; mode 0 needs one of playback or
    // foreground.
    const bool activityOK = c.recordingMode == 1 || c.playing || c.foreground;
    bool paused = c.sourcesPaused;
    if (paused)
    {
        if (c.recordingMode != 2 && activityOK && c.needsMedia && c.storageAvailable && networkOK)
        {
            d.startSources = true;
            paused = false;
        }
    }
    else
    {
        const bool keep = c.storageAvailable && networkOK && c.recordingMode != 2 && activityOK &&
                          (c.needsMedia || !c.playlistFull);
        if (!keep)
        {
            d.stopSources = true;
            paused = true;
            d.stopDevice = !c.playing && !c.foreground;
        }
    }
    // The first obstacle in this order is reported: with neither network nor storage the state is
    // eNoNetwork.
    d.state = !networkOK             ? eNoNetwork
              : !c.storageAvailable  ? eNoStorage
              : c.recordingMode == 2 ? eRecordingOff
              : paused               ? eSourcesPaused
                                     : eRecording;
    return d;
}

PersonalRadio::PersonalRadio() = default;

PersonalRadio::Ptr PersonalRadio::forStation(Radio::Ptr station)
{
    Ptr radio = new PersonalRadio();
    radio->title(station->getName());
    radio->subtitle(station->getGenres());
    radio->addSource(new StationRadioSource(station));
    return radio;
}

PersonalRadio::~PersonalRadio()
{
    // A radio released while started must not stay in the services' listener lists.
    beginDestruction();
    stopPersonalRadio(false);
}

//==================================================================================================
void PersonalRadio::loadFromDB(TrackSourceRepository& repository, sqlite3_stmt*)
{
    // The rows are read before the lock is taken, so readers of the source list do not wait for
    // the database.
    auto sources = repository.loadSources(trackSourceID());
    const PersonalRadioState::WriteAccess s(radioState);
    s->sources = std::move(sources);
}

void PersonalRadio::insertOrUpdateDB(TrackSourceRepository& repository)
{
    repository.insertOrUpdateSources(*this);
}

void PersonalRadio::deleteTrackSource()
{
    TrackSource::deleteTrackSource();
    {
        const PersonalRadioState::WriteAccess s(radioState);
        s->sources.clear();
    }
    TrackSourceRepository repository(db());
    repository.update(*this);
}

void PersonalRadio::stop()
{
    stopPersonalRadio(true);
}

void PersonalRadio::stopPersonalRadio(bool announce)
{
    if (!started())
        return;
    // The listeners go first, so stopping the sources below raises no new events for this radio.
    stopObserving();
    for (const auto& source : sourcesCopy())
        source->stop();
    stopTrackSource(announce);
    // Back to the initial values, so the next start evaluates afresh: with storageAvailable false,
    // the first update that finds enough space counts as a change.
    lastSourceIndex = 0;
    sourcesPaused = true;
    needsMedia = true;
    playlistFull = true;
    storageAvailable = false;
}

//==================================================================================================
void PersonalRadio::addPersonalRadioListener(IPersonalRadio::Listener* listener, kt::CallQueue& queue)
{
    radioListeners.add(listener, queue);
    const auto me = self();
    const PersonalRadioState::ReadAccess s(radioState);
    // A new listener is sent the present sources and state at once, without waiting for the next
    // change.
    radioListeners.queue1(listener, &IPersonalRadio::Listener::onPersonalRadioSourcesChanged, me, s->sources);
    radioListeners.queue1(listener, &IPersonalRadio::Listener::onPersonalRadioStateChanged, me, s->state);
}

void PersonalRadio::removePersonalRadioListener(IPersonalRadio::Listener* listener)
{
    radioListeners.remove(listener);
}

void PersonalRadio::announceSources()
{
    if (auto me = self())
    {
        const PersonalRadioState::ReadAccess s(radioState);
        radioListeners.queue(&IPersonalRadio::Listener::onPersonalRadioSourcesChanged, me, s->sources);
    }
}

void PersonalRadio::addSource(IRadioSource::Ptr source)
{
    if (source == nullptr)
        return;
    // lastSourceIndex and sourcesPaused are plain members the worker uses, so a started radio
    // makes the change on the worker.
    if (started() && worker() != nullptr)
        onWorker([this, source] { doAddSource(source, true); });
    else
        doAddSource(source, false);
}

void PersonalRadio::removeSource(IRadioSource::Ptr source)
{
    if (source == nullptr)
        return;
    if (started() && worker() != nullptr)
        onWorker([this, source] { removeSourceImpl(source); });
    else
        removeSourceImpl(source);
}

// True when an equal source is held, whether or not it is recording at the moment.
bool PersonalRadio::isPlayingSource(const IRadioSource& source) const
{
    const PersonalRadioState::ReadAccess s(radioState);
    for (const auto& held : s->sources)
        if (held->isSameSource(source))
            return true;
    return false;
}

bool PersonalRadio::isPlayingOnlySource(juce::int64 radioSourceID, IRadioSource::eType type) const
{
    const PersonalRadioState::ReadAccess s(radioState);
    return s->sources.size() == 1 && s->sources.front()->radioSourceID() == radioSourceID &&
           s->sources.front()->typeID() == type;
}

bool PersonalRadio::hasSources() const
{
    return sourcesCount() > 0;
}

size_t PersonalRadio::sourcesCount() const
{
    const PersonalRadioState::ReadAccess s(radioState);
    return s->sources.size();
}

// Callers loop over the copy to call into the sources without holding the lock; the counted
// pointers keep a source alive even if it is removed meanwhile.
PersonalRadio::Sources PersonalRadio::sourcesCopy() const
{
    const PersonalRadioState::ReadAccess s(radioState);
    return s->sources;
}

IPersonalRadio::State PersonalRadio::recordingState() const
{
    const PersonalRadioState::ReadAccess s(radioState);
    return s->state;
}

void PersonalRadio::storeLinks()
{
    // A radio that was never stored has no row to link to yet: its insert writes the links.
    if (trackSourceID() == 0)
        return;
    TrackSourceRepository repository(db());
    repository.update(*this);
}

void PersonalRadio::doAddSource(IRadioSource::Ptr source, bool startIt)
{
    if (isPlayingSource(*source))
        return;
    {
        const PersonalRadioState::WriteAccess s(radioState);
        s->sources.push_back(source);
        // Points the rotation at the new source, so it is asked first for the next media.
        lastSourceIndex = (int) s->sources.size() - 1;
    }
    storeLinks();
    if (startIt && worker() != nullptr)
    {
        source->addListener(this, *worker());
        // While recording is paused the new source waits and is started together with the others.
        if (!sourcesPaused)
            source->start();
    }
    announceSources();
}

void PersonalRadio::removeSourceImpl(IRadioSource::Ptr source)
{
    // The held object may be another instance than the one passed in, equal only by id and kind,
    // so it is the held one that is stopped and erased.
    IRadioSource::Ptr found;
    {
        const PersonalRadioState::ReadAccess s(radioState);
        for (const auto& held : s->sources)
            if (held->isSameSource(*source))
                found = held;
    }
    if (found == nullptr)
        return;
    found->stop();
    // A removed source must not call a radio that may go before it.
    found->removeListener(this);
    {
        const PersonalRadioState::WriteAccess s(radioState);
        auto& sources = s->sources;
        sources.erase(std::find(sources.begin(), sources.end(), found));
    }
    storeLinks();
    announceSources();
}

Media::Ptr PersonalRadio::getNextMediaImpl(const Sources& sources)
{
    const int n = (int) sources.size();
    if (n == 0)
        return nullptr;
    // Removing sources can leave the index past the end, so it is clamped: index 3 with two
    // sources left becomes 1.
    const int start = juce::jmin(lastSourceIndex, n - 1);
    lastSourceIndex = start;
    auto media = sources[(size_t) start]->nextMedia();
    // The index moves on even after a hit, so sources take turns. With three sources and start 1,
    // the order is 1, 2, 0, and the search ends when the index is back at 1; a single source is
    // asked once.
    lastSourceIndex = (lastSourceIndex + 1) % n;
    while (media == nullptr && lastSourceIndex != start)
    {
        media = sources[(size_t) lastSourceIndex]->nextMedia();
        lastSourceIndex = (lastSourceIndex + 1) % n;
    }
    return media;
}

//==================================================================================================
juce::int64 PersonalRadio::freeStorageBytes() const
{
    return Options::StorageDirectory().getBytesFreeOnVolume();
}

void PersonalRadio::updatePlaylistEntryStatesImpl()
{
    int index = -1, count = 0;
    {
        const SharedState::ReadAccess s(state());
        index = s->playlist->CurrentEntryIndex();
        count = s->playlist->EntryCount();
    }
    // Counts the current entry too: index 2 of 5 entries gives 3. Without a current entry nothing
    // is ahead, however long the playlist is.
    const int ahead = index >= 0 ? count - index : 0;
    const bool needs = ahead <= Options::MinimumNowPlayingCount();
    const bool storage = Options::MinimumRemainingStorage() < freeStorageBytes();
    // Strictly above the maximum, to match the idle pass, which still appends when the count
    // equals it.
    const bool full = count > Options::MaximumNowPlayingCount();
    // This runs on each idle pass, so the sources are only re-evaluated when one of the flags
    // flips.
    if (needs == needsMedia && storage == storageAvailable && full == playlistFull)
        return;
    needsMedia = needs;
    storageAvailable = storage;
    playlistFull = full;
    pauseOrResumeSourcesImpl();
}

void PersonalRadio::pauseOrResumeSourcesImpl()
{
    Conditions c;
    c.recordingMode = Options::RecordingMode();
    c.wifi = wifi;
    c.wwan = wwan;
    c.wifiRecordingOnly = Options::WifiRecordingOnly();
    c.playing = playing;
    c.foreground = foreground;
    c.storageAvailable = storageAvailable;
    c.needsMedia = needsMedia;
    c.playlistFull = playlistFull;
    c.sourcesPaused = sourcesPaused;
    const auto d = decide(c);

    if (d.startSources && worker() != nullptr)
    {
        for (const auto& source : sourcesCopy())
        {
            // A source that reports eStopped loses this listener, so it is added again before each
            // start.
            source->addListener(this, *worker());
            source->start();
        }
        sourcesPaused = false;
    }
    if (d.stopSources)
    {
        for (const auto& source : sourcesCopy())
            source->stop();
        sourcesPaused = true;
        if (d.stopDevice && mixer() != nullptr)
            mixer()->StopDevice();
    }

    // Listeners hear of the state only when it differs from the stored one.
    if (recordingState() != d.state)
    {
        if (auto me = self())
            radioListeners.queue(&IPersonalRadio::Listener::onPersonalRadioStateChanged, me, d.state);
        const PersonalRadioState::WriteAccess s(radioState);
        s->state = d.state;
    }
}

void PersonalRadio::purgePlaylistEntriesImpl()
{
    PlaylistEntry current;
    {
        const SharedState::ReadAccess s(state());
        current = s->playlist->CurrentEntry();
    }
    purgePlaylistEntriesImpl(current);
}

void PersonalRadio::purgePlaylistEntriesImpl(const PlaylistEntry& entry)
{
    std::vector<PlaylistEntry> chosen;
    {
        const SharedState::ReadAccess s(state());
        const auto& playlist = *s->playlist;
        const int index = playlist.IndexOf(entry);
        int count = playlist.EntryCount();
        const int history = Options::MinimumNowPlayingHistory();
        // Only positions below the limit may go: with the entry at index 8 and a history of 5,
        // these are 0, 1 and 2. A limit of zero or less purges nothing. For an entry not in the
        // playlist, the history is counted back from the end.
        const int limit = index == -1 ? count - history : index - history;
        const auto current = playlist.CurrentEntry();
        int i = 0;
        for (const auto& candidate : playlist.Entries())
        {
            if (i++ >= limit)
                break;
            // The count falls with each choice, so purging ends one below the maximum: from 21
            // entries with a maximum of 20, two go and 19 stay.
            if ((int) chosen.size() >= maximumPurge || count < Options::MaximumNowPlayingCount())
                break;
            const auto& media = candidate.EntryMedia();
            // The current entry is compared again because it may have changed since the caller
            // read it under an earlier lock.
            if (media != nullptr && media->Purgeable() && candidate != current)
            {
                chosen.push_back(candidate);
                --count;
            }
        }
    }
    // The entries were only collected under the read lock; removal waits until it is released.
    if (!chosen.empty())
        removeEntriesImpl(chosen);
}

//==================================================================================================
void PersonalRadio::threadInit()
{
    // Observing begins before the base class sets up, so a service's change during the setup can
    // already be queued.
    startObserving();
    TrackSource::threadInit();
    updatePlaylistEntryStatesImpl();
}

bool PersonalRadio::threadIdle()
{
    bool interrupted = false;
    try
    {
        bool hadStream = false;
        {
            const SharedState::ReadAccess s(state());
            hadStream = s->currentStream != nullptr;
        }
        const auto sources = sourcesCopy();
        const auto entryCount = [this]
        {
            const SharedState::ReadAccess s(state());
            return s->playlist->EntryCount();
        };

        purgePlaylistEntriesImpl();
        interrupted = worker()->interruptionPoint();

        PlaylistEntry firstAppended;
        if (!interrupted && !stopped() && !sources.empty())
        {
            // A media is taken out of its source's queue only while there is room for it, so none is
            // dropped between passes.
            while (entryCount() <= Options::MaximumNowPlayingCount())
            {
                auto media = getNextMediaImpl(sources);
                if (media == nullptr)
                    break;
                // A deletable media has left its source's queue but is not appended; the loop
                // simply asks for the next.
                if (!media->Deletable())
                {
                    PlaylistEntry appended;
                    {
                        const SharedState::WriteAccess s(state());
                        appended = s->playlist->Append(playlistDB(), media);
                    }
                    // An id of 0 means nothing was appended yet; only the first entry of the pass
                    // is kept, as the place where playback may begin.
                    if (firstAppended.PlaylistEntryID() == 0)
                        firstAppended = appended;
                    // Reaching the maximum can purge old entries right away, so the loop may go on
                    // until the sources have nothing left.
                    purgePlaylistEntriesImpl();
                    playlistChanged(true);
                }
                interrupted = worker()->interruptionPoint();
                if (interrupted)
                    break;
            }
        }

        // Free space and the playlist's fill change while the radio runs, not only at its start.
        updatePlaylistEntryStatesImpl();

        // Read before idleTrackSource, so the choice below rests on the changes made up to this
        // point.
        const bool changedNow = playlistChanged();
        const bool result = idleTrackSource();
        // Playback is begun here only if the pass started without a stream. Setting switching
        // first keeps a later pass from beginning it again while the switch is under way.
        if (changedNow && !switching() && !hadStream)
        {
            switching(true);
            playImpl(firstAppended, 0);
            // The new entry is made ready without turning playback on for a listener who has it
            // off.
            if (!playing && mixer() != nullptr)
                mixer()->SetPlay(false);
        }
        return result || interrupted;
    }
    catch (const std::exception& e)
    {
        // A failure is logged and ends this pass only; it does not leave the method.
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
        return interrupted;
    }
}

// The sources are not observed from here: they get their listener when they are started.
// Reachability and environment are optional but held as raw pointers, so once set they must
// outlive the radio, whose destructor may still call them.
void PersonalRadio::startObserving()
{
    auto* queue = worker();
    if (queue == nullptr)
        return;
    if (mixer() != nullptr)
        mixer()->AddListener(this, queue);
    if (reachability != nullptr)
        reachability->AddListener(this, queue);
    if (environment != nullptr)
        environment->addListener(this, queue);
    Options::addListener(this, queue);
}

void PersonalRadio::stopObserving()
{
    if (mixer() != nullptr)
        mixer()->RemoveListener(this);
    for (const auto& source : sourcesCopy())
        source->removeListener(this);
    if (reachability != nullptr)
        reachability->RemoveListener(this);
    if (environment != nullptr)
        environment->removeListener(this);
    Options::removeListener(this);
}

//==================================================================================================
void PersonalRadio::OnPlayChanged(bool play)
{
    if (play == playing)
        return;
    playing = play;
    pauseOrResumeSourcesImpl();
}

void PersonalRadio::OnNetworkStatusChanged(bool isWifi, bool isWwan)
{
    if (isWifi == wifi && isWwan == wwan)
        return;
    wifi = isWifi;
    wwan = isWwan;
    pauseOrResumeSourcesImpl();
}

void PersonalRadio::onForegroundStatusChanged(bool isForeground)
{
    if (isForeground == foreground)
        return;
    foreground = isForeground;
    pauseOrResumeSourcesImpl();
}

void PersonalRadio::onOptionsChanged()
{
    // Purging applies the new limits at once. The fill and storage flags used by the next call are
    // still those of the last update, and the next idle pass refreshes them.
    purgePlaylistEntriesImpl();
    pauseOrResumeSourcesImpl();
}

void PersonalRadio::OnRadioSourceNewMedia(IRadioSource::Ptr)
{
    // Waking the worker is all: its next idle pass asks the sources.
}

void PersonalRadio::OnRadioSourceMediaFinished(Media::Ptr media)
{
    if (media != nullptr && !media->Deletable())
        playlistChanged(true);
}

void PersonalRadio::OnRadioSourceStateChanged(IRadioSource::Ptr source, IRadioSource::eState,
                                              IRadioSource::eState newState)
{
    // Matches the addListener made before each start, so a stopped source does not keep a pointer
    // to this radio.
    if (newState == IRadioSource::eStopped && source != nullptr)
        source->removeListener(this);
}
} // namespace oc
