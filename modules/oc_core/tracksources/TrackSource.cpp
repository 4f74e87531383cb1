/*
 * Runs a track source: a playlist whose entries are played through the audio mixer from a worker
 * thread. After start, threadInit loads or creates the playlist, saves the source and resumes the
 * current entry. Public calls such as play, insert and remove pass their work through onWorker to
 * the Impl methods, which change the playlist and its rows. The mixer's report comes back in
 * OnCurrentStreamChanged, which moves the current entry along. The playlist and the streams sit in
 * sharedState, read and written under its access objects, and listeners are told of changes
 * through their queues.
 */
#include <oc_core/tracksources/TrackSource.h>

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioSource.h>
#include <oc_core/audio/ITransport.h>
#include <oc_core/tracksources/MediaTrackRef.h>
#include <oc_core/tracksources/PersonalPlaylist.h>
#include <oc_core/tracksources/PersonalRadio.h>
#include <oc_core/tracksources/TrackSourceRepository.h>

#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

namespace oc
{
namespace
{
constexpr float playFadeInSeconds = 0.5f;
constexpr float playFadeOutSeconds = 0.0f;
/** How often a playing stream reports its position. */
constexpr float positionReportSeconds = 0.25f;
// Entries are numbered 200, 300, 400 and so on when insertEntriesImpl renumbers the list.
constexpr int firstPos = 200;
constexpr int posStep = 100;
} // namespace

ITrackSource::Ptr TrackSource::create(eType type)
{
    switch (type)
    {
        case ePersonalRadio:
            return new PersonalRadio();
        case ePersonalPlaylist:
            return new PersonalPlaylist();
        default:
            return nullptr;
    }
}

ITrackSource::Ptr TrackSource::createFromDB(TrackSourceRepository& repository, sqlite3_stmt* stmt)
{
    const int type = sqlite3_column_int(stmt, 1);
    // The kind comes from a stored row and is checked before the cast, so create gives an object
    // below. Callers get null for a row of another kind.
    if (type != ePersonalRadio && type != ePersonalPlaylist)
        return nullptr;
    auto source = create((eType) type);
    source->trackSourceID(sqlite3_column_int64(stmt, 0));
    source->playlistID(sqlite3_column_int64(stmt, 2));
    source->title(Database::ColumnText(stmt, 3));
    source->subtitle(Database::ColumnText(stmt, 4));
    source->favorite(Database::ColumnBool(stmt, 5));
    source->isUserCreated(Database::ColumnBool(stmt, 6));
    source->lastActivity(Database::ColumnTime(stmt, 7));
    // Runs last, with the common fields already set and the statement still on the row. Columns 0
    // to 7 are used above, so the select must supply them in that order.
    source->loadFromDB(repository, stmt);
    return source;
}

TrackSource::TrackSource() = default;

TrackSource::~TrackSource()
{
    beginDestruction();
    // No announcement is made here, as that would hand listeners a reference to an object that is
    // going away.
    stopTrackSource(false);
    playlistRepository.Close();
}

ITrackSource::Ptr TrackSource::self()
{
    // A reference taken once destruction has begun could not keep the object alive.
    if (destroying)
        return nullptr;
    return ITrackSource::Ptr(this);
}

//==================================================================================================
void TrackSource::title(const juce::String& text)
{
    // One spin lock covers title, subtitle and last activity, and is held just for the copy, so
    // the worker and other threads can use them at the same time.
    const juce::SpinLock::ScopedLockType lock(textLock);
    titleText = text;
}

juce::String TrackSource::title() const
{
    const juce::SpinLock::ScopedLockType lock(textLock);
    return titleText;
}

void TrackSource::subtitle(const juce::String& text)
{
    const juce::SpinLock::ScopedLockType lock(textLock);
    subtitleText = text;
}

juce::String TrackSource::subtitle() const
{
    const juce::SpinLock::ScopedLockType lock(textLock);
    return subtitleText;
}

juce::Time TrackSource::lastActivity() const
{
    const juce::SpinLock::ScopedLockType lock(textLock);
    return activity;
}

void TrackSource::lastActivity(const juce::Time& time)
{
    const juce::SpinLock::ScopedLockType lock(textLock);
    activity = time;
}

Database::Ptr TrackSource::db()
{
    // The lock keeps two threads from opening a connection each on first use. The playlist
    // repository is bound to the connection in the same step.
    const juce::ScopedLock lock(databaseLock);
    if (database == nullptr)
    {
        database = Database::Create(Options::DatabaseFile());
        playlistRepository.Init(database);
    }
    return database;
}

PlaylistRepository& TrackSource::playlistDB()
{
    // Called for its side effect: the repository returned below is initialised by the first db()
    // call.
    db();
    return playlistRepository;
}

Playlist::Ptr TrackSource::playlistCopy() const
{
    const SharedState::ReadAccess s(sharedState);
    // Receivers get a copy they can read without the lock while the worker goes on changing the
    // shared one. This relies on the shared playlist not being null, which is why
    // deleteTrackSource puts in an empty one.
    return s->playlist->Clone();
}

//==================================================================================================
void TrackSource::addListener(ITrackSource::Listener* listener, kt::CallQueue& queue)
{
    // Registered before the state is read, so a change that falls in between may reach the
    // listener twice but is not missed.
    listeners.add(listener, queue);
    const auto me = self();
    const SharedState::ReadAccess s(sharedState);
    // A late listener gets the current state replayed. While the source is still starting the
    // event is left out, because OnCurrentStreamChanged will queue it when the first stream
    // arrives.
    if (isStarted && !s->starting && s->currentStream != nullptr)
        listeners.queue1(listener, &ITrackSource::Listener::onTrackSourceStarted, me);
    listeners.queue1(listener, &ITrackSource::Listener::onTrackSourcePlaylistChanged, me,
                     s->playlist->Clone());
    listeners.queue1(listener, &ITrackSource::Listener::onTrackSourceNextStreamChanged, me, s->currentStream,
                     s->nextStream);
}

void TrackSource::removeListener(ITrackSource::Listener* listener)
{
    listeners.remove(listener);
}

void TrackSource::start(bool play)
{
    if (isStarted)
        return;
    isStarted = true;
    {
        const SharedState::WriteAccess s(sharedState);
        // Stays set until the mixer reports a first stream; that is the moment listeners hear that
        // the source has started.
        s->starting = true;
    }
    // Must be set before the thread starts, since threadInit reads it.
    playOnStart = play;
    {
        // Thread and flag are set under one lock, so whoever holds it and sees workerTakesCalls
        // true also finds a thread.
        const juce::ScopedLock lock(workerLock);
        thread = std::make_unique<kt::ThreadWithCallQueue>("Track Source");
        workerTakesCalls = true;
    }
    thread->start(this);
}

void TrackSource::stop()
{
    stopTrackSource(true);
}

void TrackSource::stopTrackSource(bool announce)
{
    if (!isStarted)
        return;
    // The mixer lets go of the source first, before the streams are cleared and the worker is
    // ended.
    if (audioMixer != nullptr)
        audioMixer->SetCurrentSource(nullptr, playFadeInSeconds, playFadeOutSeconds);
    {
        const SharedState::WriteAccess s(sharedState);
        s->currentStream = nullptr;
        s->nextStream = nullptr;
    }
    isStopped = true; // the worker's idle steps take nothing more from the sources
    if (thread != nullptr)
    {
        {
            const juce::ScopedLock lock(workerLock);
            workerTakesCalls = false;
        }
        // The lock is not held while the worker ends: what it runs may queue work of its own.
        thread->stop(true);
        const juce::ScopedLock lock(workerLock);
        thread.reset();
    }
    // An idle step that began before the stop marks the source running again: stopped once it has ended.
    isStopped = true;
    // Listeners are given an empty playlist, while the one in sharedState stays in place for the
    // next start.
    if (announce)
        if (auto me = self())
            listeners.queue(&ITrackSource::Listener::onTrackSourcePlaylistChanged, me,
                            Playlist::Ptr(new Playlist()));
    // Cleared after the worker has gone: until then start returns at once and cannot create a
    // second thread.
    isStarted = false;
    isSwitching = false;
    // A change not yet announced is dropped; threadInit announces the whole playlist on the next
    // start anyway.
    changed = false;
}

//==================================================================================================
void TrackSource::play(PlaylistEntry entry)
{
    // The entry is captured by value because the work may run after this method has returned.
    onWorker([this, entry] { playImpl(entry, 0); });
}

void TrackSource::playNext()
{
    onWorker([this] { stepTo(true); });
}

void TrackSource::playPrevious()
{
    onWorker([this] { stepTo(false); });
}

void TrackSource::stepTo(bool forward)
{
    // The neighbour is copied out and read access ends before playImpl asks for write access to
    // the same state.
    PlaylistEntry target;
    {
        const SharedState::ReadAccess s(sharedState);
        const auto& playlist = *s->playlist;
        target =
            forward ? playlist.Next(playlist.CurrentEntry()) : playlist.Previous(playlist.CurrentEntry());
    }
    // An id of 0 means there is no neighbour, as at either end of the list; what is playing then
    // goes on.
    if (target.PlaylistEntryID() != 0)
        playImpl(target, 0);
}

void TrackSource::setPlay(bool play)
{
    onWorker(
        [this, play]
        {
            bool hasStream = false;
            {
                const SharedState::ReadAccess s(sharedState);
                hasStream = s->currentStream != nullptr;
            }
            // A pause is passed on even without a stream, whereas a request to play is ignored
            // until there is one.
            if ((hasStream || !play) && audioMixer != nullptr)
                audioMixer->SetPlay(play);
        });
}

void TrackSource::insert(PlaylistEntry entry, PlaylistEntry position)
{
    insert(std::vector<PlaylistEntry>{entry}, position);
}

void TrackSource::insert(std::vector<PlaylistEntry> entries, PlaylistEntry position)
{
    onWorker([this, entries, position] { insertEntriesImpl(entries, position); });
}

void TrackSource::remove(PlaylistEntry entry)
{
    remove(std::vector<PlaylistEntry>{entry});
}

void TrackSource::remove(std::vector<PlaylistEntry> entries)
{
    onWorker([this, entries] { removeEntriesImpl(entries); });
}

//==================================================================================================
void TrackSource::playImpl(PlaylistEntry entry, juce::int64 frame)
{
    if (audioMixer == nullptr)
        return;
    IAudioSource::Ptr source;
    // An entry without id or media, or a missing buffer pool, leaves the source null, and the
    // mixer is then switched to no source at the end.
    if (entry.PlaylistEntryID() != 0 && entry.EntryMedia() != nullptr && bufferPool != nullptr)
    {
        // The entry id travels inside the track reference; OnCurrentStreamChanged reads it back to
        // find the entry being played.
        auto stream =
            IAudioStream2::New(new MediaTrackRef(entry.PlaylistEntryID(), entry.EntryMedia(), bufferPool),
                               bufferPool->getPool(), positionReportSeconds);
        if (frame > 0)
            stream->setPlayPos(frame);
        source = IAudioSource::New(stream, nullptr);

        Playlist::Ptr playlist;
        {
            const SharedState::WriteAccess s(sharedState);
            // The current entry is set before the mixer gets the source. When the mixer reports
            // the stream, the ids already match, so a start at frame 48000 is kept instead of
            // being reset to 0, and the playlist is not saved twice.
            playlist = s->playlist;
            playlist->CurrentEntry(entry);
            playlist->CurrentEntryID(entry.PlaylistEntryID());
            playlist->CurrentFrame(frame);
        }
        // A playlist with id 0 has no row to update. The update runs after write access has ended.
        if (playlist->PlaylistID() != 0)
            playlistDB().Update(playlist);
    }
    audioMixer->SetCurrentSource(source, playFadeInSeconds, playFadeOutSeconds);
}

void TrackSource::insertEntriesImpl(std::vector<PlaylistEntry> entries, PlaylistEntry position)
{
    if (entries.empty())
        return;
    auto& repository = playlistDB();
    // Media not stored yet are stored first: a media that cannot be stored leaves the list as it was.
    for (const auto& given : entries)
        if (given.EntryMedia() != nullptr && given.EntryMedia()->MediaID() == 0)
            repository.Medias().Insert(given.EntryMedia());

    const SharedState::WriteAccess s(sharedState);
    auto& playlist = *s->playlist;
    auto& list = playlist.Entries();

    // After the position entry; without one, after the current entry; without that, at the end.
    int index = playlist.IndexOf(position);
    if (index < 0)
        index = playlist.CurrentEntryIndex();
    // With A, B, C and position B, index is 1 and insertion starts before C, so X and Y give A, B,
    // X, Y, C.
    auto at = index >= 0 ? std::next(list.begin(), index + 1) : list.end();

    // Inserting into a std::list leaves its iterators valid, so these can be kept to tell new
    // entries from old ones below.
    std::vector<std::list<PlaylistEntry>::iterator> added;
    for (const auto& given : entries)
    {
        const auto& media = given.EntryMedia();
        if (media == nullptr)
            continue;
        PlaylistEntry entry;
        entry.PlaylistID(playlist.PlaylistID());
        entry.MediaID(media->MediaID());
        entry.EntryMedia(media);
        at = list.insert(at, entry);
        added.push_back(at);
        // Stepping past the new entry makes the next one land after it, which keeps the given
        // order.
        ++at;
    }

    // Positions are renumbered in steps, so the stored order matches the list after a reload.
    int pos = firstPos;
    // With A, B at 200, 300 and X inserted after A, A is left alone, X is inserted with 300 and B
    // is updated to 400.
    for (auto it = list.begin(); it != list.end(); ++it, pos += posStep)
    {
        const bool isNew = std::find(added.begin(), added.end(), it) != added.end();
        if (!isNew && it->Pos() == pos)
            continue;
        it->Pos(pos);
        if (isNew)
            repository.Insert(*it);
        else
            repository.Update(*it);
    }
    // The next idle step sees this flag and tells the listeners, so several changes between two
    // steps lead to one announcement.
    changed = true;
}

void TrackSource::removeEntriesImpl(std::vector<PlaylistEntry> entries)
{
    // Fetched before write access is taken, so a first opening of the database does not happen
    // under the state's lock.
    auto& repository = playlistDB();
    {
        const SharedState::WriteAccess s(sharedState);
        for (auto& entry : entries)
            s->playlist->Remove(repository, entry);
    }
    changed = true;
}

void TrackSource::refreshNextStream()
{
    IAudioStream2::Ptr current;
    {
        const SharedState::WriteAccess s(sharedState);
        // Current stream and cleared next stream are handled under one access, so the pair
        // reported to listeners belongs together.
        current = s->currentStream;
        s->nextStream = nullptr;
    }
    if (auto me = self())
        listeners.queue(&ITrackSource::Listener::onTrackSourceNextStreamChanged, me, current,
                        IAudioStream2::Ptr());
}

//==================================================================================================
void TrackSource::threadInit()
{
    thread->setPriority(0);
    TrackSourceRepository repository(db());
    lastActivity(juce::Time::getCurrentTime());

    // Without a stored playlist id, the playlist already in memory is kept and gets its row below.
    Playlist::Ptr playlist = sharedState.get().playlist;
    auto& playlists = playlistDB();
    if (playlistID() != 0)
    {
        playlist = playlists.GetByID(playlistID());
        if (playlist == nullptr)
            // The stored id names no row: a fresh playlist takes its place rather than none at all.
            playlist = new Playlist();
    }
    if (playlist->PlaylistID() == 0)
    {
        // The shared playlist may be being copied for a new listener: the row is written from a copy of our
        // own, which then becomes the shared one under the write lock below.
        playlist = playlist->Clone();
        playlists.Insert(playlist);
        playlistID(playlist->PlaylistID());
    }
    {
        const SharedState::WriteAccess s(sharedState);
        s->playlist = playlist;
    }
    // Saves the last activity set above and, where a playlist was just created, its new id, so
    // this has to follow the insert.
    repository.update(*this);

    if (auto me = self())
        listeners.queue(&ITrackSource::Listener::onTrackSourcePlaylistChanged, me, playlistCopy());

    PlaylistEntry current;
    juce::int64 frame = 0;
    {
        const SharedState::ReadAccess s(sharedState);
        current = s->playlist->CurrentEntry();
        frame = s->playlist->CurrentFrame();
    }
    if (current.PlaylistEntryID() != 0)
        playImpl(current, frame);
    // Follows playImpl so that the mixer has its source when told to play. With playOnStart false
    // the entry is loaded at its stored frame but not played.
    if (audioMixer != nullptr)
        audioMixer->SetPlay(playOnStart);
}

bool TrackSource::idleTrackSource()
{
    try
    {
        isStopped = false;
        if (changed)
        {
            refreshNextStream();
            if (auto me = self())
                listeners.queue(&ITrackSource::Listener::onTrackSourcePlaylistChanged, me, playlistCopy());
            // Cleared after the announcement: if copying the playlist throws, the flag stays set
            // and the next idle step tries again.
            changed = false;
        }
    }
    catch (const std::exception& e)
    {
        // An exception is traced and goes no further, so one failed step does not end the worker.
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
    return thread->interruptionPoint();
}

bool TrackSource::threadIdle()
{
    return idleTrackSource();
}

void TrackSource::OnCurrentStreamChanged(IAudioStream2::Ptr stream)
{
    Playlist::Ptr playlist;
    bool wasStarting = false;
    bool currentChanged = false;
    {
        const SharedState::WriteAccess s(sharedState);
        playlist = s->playlist;
        s->currentStream = stream;
        wasStarting = s->starting;
        if (stream == nullptr)
        {
            // With no stream left, the current entry and its frame are cleared, and the cleared
            // state is saved below.
            playlist->CurrentEntry(PlaylistEntry());
            playlist->CurrentEntryID(0);
            playlist->CurrentFrame(0);
            currentChanged = true;
        }
        else if (auto* ref = dynamic_cast<MediaTrackRef*>(stream->getITrackRef().get()))
        {
            // The current entry follows what the mixer really plays.
            const auto entry = playlist->Find(ref->getTrackRefID());
            // An entry already removed from the list comes back with id 0 and leaves the current
            // entry as it is. An unchanged id is skipped too, which protects the frame set by
            // playImpl.
            if (entry.PlaylistEntryID() != 0 && entry.PlaylistEntryID() != playlist->CurrentEntryID())
            {
                playlist->CurrentEntry(entry);
                playlist->CurrentEntryID(entry.PlaylistEntryID());
                playlist->CurrentFrame(0);
                currentChanged = true;
            }
        }
    }
    if (currentChanged && playlist->PlaylistID() != 0)
        playlistDB().Update(playlist);
    // wasStarting was read together with the stream change, so the started event goes out for the
    // first stream after a start and not for later ones.
    if (stream != nullptr && isStarted && wasStarting)
    {
        if (auto me = self())
            listeners.queue(&ITrackSource::Listener::onTrackSourceStarted, me);
        const SharedState::WriteAccess s(sharedState);
        s->starting = false;
    }
    isSwitching = false;
}

void TrackSource::startObserving()
{
    // The worker thread is handed over with the listener, so this needs a started source: before
    // start and after stop the pointer is null.
    if (audioMixer != nullptr)
        audioMixer->AddListener(this, thread.get());
}

void TrackSource::stopObserving()
{
    if (audioMixer != nullptr)
        audioMixer->RemoveListener(this);
}

//==================================================================================================
void TrackSource::deleteTrackSource()
{
    {
        const SharedState::WriteAccess s(sharedState);
        // Readers and listeners see an empty playlist from here on, while the stored rows are
        // still being removed.
        s->playlist = new Playlist();
        s->currentStream = nullptr;
        s->nextStream = nullptr;
    }
    auto& playlists = playlistDB();
    if (playlistID() != 0)
        if (auto stored = playlists.GetByID(playlistID()))
            while (!stored->Empty())
            {
                const int before = stored->EntryCount();
                auto first = stored->EntryAt(0);
                stored->Remove(playlists, first);
                if (stored->EntryCount() == before)
                    break; // the removal failed and was traced; the repository's remove below clears the rows
            }
    TrackSourceRepository repository(db());
    repository.remove(trackSourceID(), playlistID());
}
} // namespace oc
