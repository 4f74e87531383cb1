#pragma once

#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/entities/PlaylistRepository.h>
#include <oc_core/tracksources/ITrackSource.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ConcurrentState.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <atomic>
#include <memory>

namespace oc
{
/** What personal radios and personal playlists share: the playlist kept in the database through the track
    source's own connection, the worker "Track Source" on which playback, insertions and removals run
    while the track source is started, and the announcements to its listeners.

    Playing an entry hands the mixer a stream of the entry's recorded song (fading in over half a second);
    the current entry follows the stream the mixer reports. */
class TrackSource : public ITrackSource,
                    public IAudioMixerListener,
                    public kt::ThreadWithCallQueue::EntryPoints
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TrackSource>;

    /** What the worker shares with callers; read under the read side, changed under the write side. */
    struct SharedStateHolder
    {
        Playlist::Ptr playlist{new Playlist()};
        IAudioStream2::Ptr currentStream;
        IAudioStream2::Ptr nextStream;
        bool starting = false;
    };
    using SharedState = kt::ConcurrentState<SharedStateHolder>;

    /** A new personal radio for 0, a new personal playlist for 1, null otherwise. */
    static ITrackSource::Ptr create(eType type);
    /** A track source from a row of the track-source select list; null for an unknown TypeID. */
    static ITrackSource::Ptr createFromDB(TrackSourceRepository& repository, sqlite3_stmt* stmt);

    /** Stops a started track source without announcing anything. */
    ~TrackSource() override;

    void addListener(ITrackSource::Listener* listener, kt::CallQueue& queue) override;
    void removeListener(ITrackSource::Listener* listener) override;

    void start(bool play) override;
    void stop() override;

    void play(PlaylistEntry entry) override;
    void playNext() override;
    void playPrevious() override;
    void setPlay(bool play) override;

    void insert(PlaylistEntry entry, PlaylistEntry position) override;
    void insert(std::vector<PlaylistEntry> entries, PlaylistEntry position) override;
    void remove(PlaylistEntry entry) override;
    void remove(std::vector<PlaylistEntry> entries) override;

    void deleteTrackSource() override;

    void trackSourceID(juce::int64 id) override { sourceID = id; }
    juce::int64 trackSourceID() const override { return sourceID; }
    void playlistID(juce::int64 id) override { listID = id; }
    juce::int64 playlistID() const override { return listID; }
    void title(const juce::String& text) override;
    juce::String title() const override;
    void subtitle(const juce::String& text) override;
    juce::String subtitle() const override;
    void favorite(bool value) override { isFavorite = value; }
    bool favorite() const override { return isFavorite; }
    bool isUserCreated() const override { return userCreated; }
    void isUserCreated(bool value) override { userCreated = value; }
    juce::Time lastActivity() const override;
    void lastActivity(const juce::Time& time) override;

    void setBufferPool(BufferPoolHolder::Ptr pool) override { bufferPool = std::move(pool); }
    void setMixer(IAudioMixer* mixer) override { audioMixer = mixer; }

    kt::ThreadWithCallQueue* worker() const { return thread.get(); }
    IAudioMixer* mixer() const { return audioMixer; }
    SharedState& state() { return sharedState; }
    /** [[ worker ]] The embedded playlist repository, on db(). */
    PlaylistRepository& playlistDB();
    /** The track source's own connection, opened on first use. */
    Database::Ptr db();
    bool started() const { return isStarted; }
    bool stopped() const { return isStopped; }
    bool switching() const { return isSwitching; }
    void switching(bool value) { isSwitching = value; }
    bool playlistChanged() const { return changed; }
    void playlistChanged(bool value) { changed = value; }

    /** A copy of the playlist as it stands. [[ any_thread ]] */
    Playlist::Ptr playlistCopy() const;

protected:
    TrackSource();

    void threadInit() override;
    bool threadIdle() override;
    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;

    /** A personal playlist never observes the mixer; the personal radio replaces both. */
    virtual void startObserving();
    virtual void stopObserving();

    /** [[ worker ]] Plays the entry from frame on; an empty entry only takes the mixer's source away. */
    void playImpl(PlaylistEntry entry, juce::int64 frame);
    /** [[ worker ]] Takes the entries out of the playlist and the database. */
    void removeEntriesImpl(std::vector<PlaylistEntry> entries);
    /** [[ worker ]] The idle steps shared by both kinds; exceptions are traced, not thrown. */
    bool idleTrackSource();
    /** The base's stop: announces only when announce is true (never from a destructor). */
    void stopTrackSource(bool announce);

    /** A counted reference to this track source, or null while it is being destroyed: events must not
        carry a reference to an object that is going. */
    ITrackSource::Ptr self();
    /** Called first by the destructors of the kinds. */
    void beginDestruction() { destroying = true; }

    /** Queues work on the worker; nothing happens while the track source is not started or is
        stopping. [[ any_thread ]]: start and stop replace the worker on the caller's thread. */
    template <class Fn>
    void onWorker(Fn&& fn)
    {
        const juce::ScopedLock lock(workerLock);
        if (workerTakesCalls)
            thread->queuef(std::forward<Fn>(fn));
    }

    kt::Listeners<ITrackSource::Listener> listeners;

private:
    void insertEntriesImpl(std::vector<PlaylistEntry> entries, PlaylistEntry position);
    void refreshNextStream();
    void stepTo(bool forward);

    SharedState sharedState;
    std::unique_ptr<kt::ThreadWithCallQueue> thread;
    // Guards the worker's replacement against calls queued from other threads.
    juce::CriticalSection workerLock;
    bool workerTakesCalls = false;
    BufferPoolHolder::Ptr bufferPool;
    IAudioMixer* audioMixer = nullptr;
    std::atomic<juce::int64> sourceID{0};
    juce::String titleText;
    juce::String subtitleText;
    std::atomic<bool> isFavorite{false};
    std::atomic<bool> userCreated{false};
    juce::Time activity;
    std::atomic<juce::int64> listID{0};
    std::atomic<bool> isStopped{true};
    mutable juce::SpinLock textLock;

    juce::CriticalSection databaseLock;
    Database::Ptr database;
    PlaylistRepository playlistRepository;

    std::atomic<bool> isStarted{false};
    std::atomic<bool> isSwitching{false};
    std::atomic<bool> changed{false};
    std::atomic<bool> playOnStart{false};
    std::atomic<bool> destroying{false};
};
} // namespace oc
