#pragma once

#include <oc_engine/core/UserNotifier.h>
#include <oc_engine/public/Library.h>

#include <oc_basics/db/Database.h>
#include <oc_core/providers/AlbumArtProvider.h>
#include <oc_core/providers/OnDemandThreadPool.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_core/webservices/musicbrainz/MusicBrainzProvider.h>
#include <oc_data/library/AlbumRepository.h>
#include <oc_data/library/ArtistRepository.h>
#include <oc_data/personal/OVPersonalRadioRepository.h>
#include <oc_data/personal/OVPlaylistRepository.h>
#include <oc_data/radio/RadioRepository.h>
#include <oc_data/tracks/TrackRepository.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <kt_core/containers/LeakChecked.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace oc
{
/** The library: every private operation runs on the thread "Library", one at a time in queue order, and
    every answer is queued to the listeners' own call queues.

    A failing statement fails only the operation that ran it: the error is logged, the listeners hear
    onLibraryRequestFailed, and the thread goes on with the next operation. When the database cannot be
    opened the library stays not loaded and answers every request with a failure. */
class LibraryImp : public Library,
                   public juce::Timer,
                   public MusicBrainzProvider::Listener,
                   public AlbumArtProvider::Listener,
                   public kt::ThreadWithCallQueue::EntryPoints,
                   public kt::LeakChecked<LibraryImp>
{
public:
    using Listener = ILibrary::Listener;

    /** What the program chooses for a library besides its database; tests pass their own. */
    struct Setup
    {
        /** The desktop notification centre; null shows nothing. */
        std::shared_ptr<UserNotifier> notifier;

        /** The program's choices: the desktop's own notification centre. */
        static Setup standard();
    };

    LibraryImp(juce::String databasePath, VoteProvider& provider);
    LibraryImp(juce::String databasePath, VoteProvider& provider, Setup setup);
    /** Stops the purge timer, then the thread (which finishes what is queued), then releases the
        repositories and the database. */
    ~LibraryImp() override;

    // ILibrary
    void addListener(Listener* listener, kt::CallQueue& queue) override;
    void removeListener(Listener* listener) override;
    IOVNode::Ptr getFavoritesNode() override;
    void getFavorites(void* context, IOVNode::Ptr node) override;
    IOVNode::Ptr getAllPlaylistsNode() override;
    IOVNode::Ptr getTrackActions(std::vector<ITrackRef::Ptr>& refs) override;
    void getPersonalRadioSelection(void* context, IOVNode::Ptr node, bool offerNew) override;
    void getPlaylistSelection(void* context, IOVNode::Ptr node) override;
    void getBrowseRadioStations(void* context, IOVNode::Ptr node) override;
    void getBrowseStationLists(void* context, IOVNode::Ptr node) override;
    IOVListView::Ptr createIListView(kt::GuiCallQueue& queue, int tree, bool usesSelectionMode) override;
    IOVListView::Ptr createIListView(kt::GuiCallQueue& queue, IOVNode::Ptr node,
                                     bool usesSelectionMode) override;
    ITrackView::Ptr createITrackView(kt::GuiCallQueue& queue, IAudioMixer::Ptr mixer) override;
    IFeedView::Ptr createIFeedView(kt::GuiCallQueue& queue) override;
    void addOrRemoveFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override;
    void addFeedIfNeeded(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override;
    void addFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override;
    void removeFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override;
    void updateTrackSource(OVTrackSource::Ptr source) override;
    void deleteTrackSource(OVTrackSource::Ptr source) override;
    void insertOrUpdateRadioStation(Radio::Ptr radio) override;
    void addStation(juce::String name) override;
    void addPlaylist(juce::String name, std::vector<ITrackRef::Ptr> refs, bool open) override;
    void addPlaylistInSelection(juce::String name) override;
    void updatePlaylist(OVPlaylist::Ptr playlist) override;
    void getPersonalRadios(void* context, IOVNode::Ptr node) override;
    void addPersonalRadio(juce::String name, bool open) override;
    void addPersonalRadioInSelection(juce::String name, Radio::Ptr radio) override;
    void updatePersonalRadio(OVPersonalRadio::Ptr personalRadio) override;
    void addTrackMedia(TrackMedia::Ptr media, TrackList::Ptr list, juce::String artist, juce::String title,
                       bool allowDuplicate) override;
    void updateTrackMedia(TrackMedia::Ptr media) override;
    void updateTrackMedia(TrackMedia::Ptr media, juce::String artist, juce::String title, juce::String album,
                          int trackNumber, int year, juce::String genre, juce::String comments,
                          bool lookUp) override;
    void finishTrackMedia(TrackMedia::Ptr media, TrackList::Ptr list) override;
    void updateTrackMediaPlayStatus(ITrackMedia::Ptr media, int status) override;
    void trimTrackMedia(ITrackMedia::Ptr media, juce::int64 begin, juce::int64 end) override;
    void updateCurrentlyPlaying(ITrackRef::Ptr ref, juce::int64 position, TrackList::Ptr list) override;
    void toggleFavorite(OVTrackSource::Ptr source) override;
    void setPin(std::vector<ITrackRef::Ptr> refs, bool pinned) override;
    void trackActivity(UserActivityType::eUserActivityType type, Radio::Ptr radio) override;
    void getTrackSource(void* context, OVTrackSource::Ptr source) override;
    void getTrackSource(void* context, IOVNode::Ptr node) override;
    void appendTracksAskOnDuplicates(std::vector<ITrackRef::Ptr> refs, OVTrackSource::Ptr target,
                                     bool move) override;
    void appendTracks(std::vector<ITrackRef::Ptr> refs, OVTrackSource::Ptr target, bool move,
                      bool addDuplicates) override;
    void insertTracksAfterAskOnDuplicates(std::vector<ITrackRef::Ptr> refs, ITrackRef::Ptr after,
                                          bool move) override;
    void insertTracksAfter(std::vector<ITrackRef::Ptr> refs, ITrackRef::Ptr after, bool move,
                           bool addDuplicates) override;
    void removeTrackRefsFromPlaylist(std::vector<ITrackRef::Ptr> refs) override;
    void deleteTrackRefsFromPlaylist(std::vector<ITrackRef::Ptr> refs) override;
    void trackPageView(juce::String page, juce::String title) override;
    void setActive(IOVNode::Ptr node, bool play, bool live, bool splitStream) override;
    void setActive(juce::int64 id, int kind, bool play, bool live, bool splitStream) override;
    void setActiveByServerID(juce::int64 serverID, int kind, bool play, bool live, bool splitStream) override;
    void setActive(OVTrackSource::Ptr source, bool play, IAudioSource::Ptr audioSource, bool live,
                   bool splitStream) override;
    void startPurgingTimer() override;
    void resumeLastTrackSource(bool play, bool live, bool splitStream) override;
    void getRecentlyPlayed(void* context, IOVNode::Ptr node) override;
    void getPlaylists(void* context, IOVNode::Ptr node) override;
    void getInternetRadioFavorites(void* context, IOVNode::Ptr node) override;
    void syncRadioState(void* context, IOVNode::Ptr node, IOVNode::Ptr serverNode) override;

    // Library
    SharedState& getSharedState() override { return state; }

    // Thread entry points
    void threadInit() override;
    void threadExit() override;

    /** [[ library_thread ]] Lookup results. */
    void onMusicBrainzSearchFinished(Track::Ptr track, MusicBrainzMetadata metadata) override;
    void onAlbumArtSearchFinished(AlbumArtProvider::Work::Ptr work) override;

    /** [[ message_thread ]] Stops the timer and queues one purge pass; the pass restarts the timer. */
    void timerCallback() override;

    /** The library's own queue (its thread's); tests queue work there to run beside the library's. */
    kt::CallQueue& getQueue() { return thread; }
    /** [[ library_thread ]] The stored playlist, personal radio or radio of that kind and id; null when there
        is none. */
    OVTrackSource::Ptr getStoredSource(juce::int64 id, int kind);
    MusicBrainzProvider& getMusicBrainzProvider() { return musicBrainz; }
    AlbumArtProvider& getAlbumArtProvider() { return albumArt; }

    /** [[ any_thread ]] Purge passes finished so far, and the interval the last one chose (0 before). */
    int getPurgePassCount() const { return purgePasses.load(); }
    int getLastPurgeInterval() const { return lastPurgeInterval.load(); }

    static constexpr int purgeIntervalBusyMs = 1000;
    static constexpr int purgeIntervalIdleMs = 15000;

private:
    using Failure = std::function<void()>;

    /** Queues an operation; on the thread it runs only when the database is open, and a failure (also
        "not loaded") is logged, announced and answered with `failure` where the caller waits for one. */
    template <class Work>
    void post(const char* operation, Work&& work, Failure failure = {});
    void run(const char* operation, const std::function<void()>& work, const Failure& failure);

    // Activation and resume
    TrackList::Ptr getOrCreateTrackList(const OVTrackSource::Ptr& source);
    void touch(const OVTrackSource::Ptr& source);
    void storeSource(const OVTrackSource::Ptr& source);
    static void rememberSource(const OVTrackSource::Ptr& source, bool live, bool splitStream);
    void makeActive(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list, bool play,
                    IAudioSource::Ptr audioSource, bool live, bool splitStream);
    void doSetActive(IOVNode::Ptr node, bool play, IAudioSource::Ptr audioSource, bool live,
                     bool splitStream);
    OVTrackSource::Ptr doLoadAndSetActive(juce::int64 id, int kind, bool play, bool live, bool splitStream);
    void doLoadAndSetActiveByServerID(juce::int64 serverID, bool play, bool live, bool splitStream);
    void doResumeLastTrackSource(bool play, bool live, bool splitStream);
    void doGetTrackSource(void* context, OVTrackSource::Ptr source);
    void doGetTrackSourceOfNode(void* context, IOVNode::Ptr node);

    // Track-list operations
    void doAppendTracksAskOnDuplicates(TrackRefs refs, OVTrackSource::Ptr target, bool move);
    void doAppendTracks(const TrackRefs& refs, const OVTrackSource::Ptr& target, const TrackList::Ptr& list,
                        bool move, bool addDuplicates);
    void doInsertTracksAfterAskOnDuplicates(TrackRefs refs, ITrackRef::Ptr after, bool move);
    void doInsertTracksAfter(const TrackRefs& refs, const ITrackRef::Ptr& after, bool move,
                             bool addDuplicates);
    /** Stores a reference that addTrackRef or insertTrackRefAfter placed: a moved one at its new Pos,
        a new one as a new row (taken out of the list again when that fails). */
    void storePlacedRef(TrackList& list, const TrackRef::Ptr& placed);
    void doSetPin(const TrackRefs& refs, bool pinned);
    void doDeleteTrackRefsFromPlaylist(const TrackRefs& refs);

    // Media operations
    Artist::Ptr getOrCreateArtist(const juce::String& name);
    void doAddTrackMedia(TrackMedia::Ptr media, TrackList::Ptr list, const juce::String& artistName,
                         const juce::String& title, bool allowDuplicate);
    /** Appends the entry and stores it; null when it is a duplicate that is not allowed. The caller
        announces it. */
    TrackRef::Ptr doAppendTrack(const Track::Ptr& track, const TrackMedia::Ptr& media,
                                const TrackList::Ptr& list, bool allowDuplicate);
    void doUpdateTrackMedia(const TrackMedia::Ptr& media);
    /** The tags a user edits for one recording. */
    struct UpdateTrackMediaParams
    {
        juce::String artist, title, album;
        int trackNumber = 0, year = 0;
        juce::String genre, comments;
        bool lookUp = false;
    };
    void doUpdateTrackMediaContent(const TrackMedia::Ptr& media, const UpdateTrackMediaParams& params);
    void queueAlbumArtSearch(const Track::Ptr& track, const Album::Ptr& album, const juce::String& artistName,
                             const juce::String& title);
    void doFinishTrackMedia(const TrackMedia::Ptr& media, const TrackList::Ptr& list);
    void doUpdateTrackMediaPlayStatus(const ITrackMedia::Ptr& media, int status);
    void doTrimTrackMedia(const ITrackMedia::Ptr& media, juce::int64 beginSample, juce::int64 endSample);
    void doUpdateCurrentlyPlaying(const ITrackRef::Ptr& ref, juce::int64 frame, const TrackList::Ptr& list);
    void doPurgeUnusedEntry();
    void finishPurgePass(bool removed);

    // The user's collection and directory synchronisation (LibraryCollection.cpp)
    /** A fresh node around the payload of a fixed member, copied under the read lock. */
    OVNode::Ptr newNodeAround(OVNode::Ptr LibraryData::*member);
    enum class Selection
    {
        favorites,
        recents
    };
    /** The personal radios, playlists and stations of the selection, in that order. */
    std::vector<OVTrackSource::Ptr> sourcesOfEveryKind(Selection selection);
    OVNode::Ptr doCreateFavoritesNode();
    OVNode::Ptr doCreateRecentlyPlayedNode();
    OVNode::Ptr doCreatePlaylistNodeImpl(OVNode::Ptr LibraryData::*member);
    OVNode::Ptr doCreatePersonalRadioNodeImpl(OVNode::Ptr LibraryData::*member, bool offerNew);
    void doGetInternetRadioFavorites(void* context, IOVNode::Ptr node);
    void doAddStation(const juce::String& name);
    void doInsertOrUpdateRadioStation(const Radio::Ptr& radio);
    OVPlaylist::Ptr doInsertPlaylist(const juce::String& name);
    void doAddPlaylist(const juce::String& name, const TrackRefs& refs, bool open);
    void doAddPlaylistInSelection(const juce::String& name);
    void doUpdatePlaylist(const OVPlaylist::Ptr& playlist);
    OVPersonalRadio::Ptr doInsertPersonalRadio(const juce::String& name);
    void doAddPersonalRadio(const juce::String& name, bool open);
    void doAddPersonalRadioInSelection(const juce::String& name, const Radio::Ptr& radio);
    void doUpdatePersonalRadio(const OVPersonalRadio::Ptr& personalRadio);
    void doUpdateTrackSource(const OVTrackSource::Ptr& source);
    void doDeleteTrackSource(const OVTrackSource::Ptr& source);
    void doToggleFavorite(const OVTrackSource::Ptr& source);
    void doAddFeed(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio);
    void doRemoveFeed(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio);
    void doChangeFeed(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio, bool add);
    void doAddOrRemoveFeed(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio);
    void doAddFeedIfNeeded(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio);
    void doMergeState(const Radio::Ptr& stored, const Radio::Ptr& server);
    void doMergeServerState(const OVPersonalRadio::Ptr& stored, const OVPersonalRadio::Ptr& server);
    /** The stored counterpart of a station from the directory, stored now when it is new. */
    Radio::Ptr doSyncStation(const Radio::Ptr& server);
    OVPersonalRadio::Ptr doSyncPersonalRadio(const OVPersonalRadio::Ptr& server);
    void doSyncRadioState(void* context, IOVNode::Ptr node, IOVNode::Ptr serverNode);

    // Usage tracking and metadata lookups
    void lookUpTrack(const Track::Ptr& track);
    void recordPageView(const juce::String& page, const juce::String& title);
    void recordActivity(UserActivityType::eUserActivityType type, const Radio::Ptr& radio);
    void recordFinishedTrack(const ITrackRef::Ptr& ref);
    /** Deletes the audio and side files of a medium, but only when they lie inside the storage folder. */
    static void removeFilesInsideStorage(TrackMedia& media);

    const juce::String databasePath;
    kt::ThreadWithCallQueue thread;
    OnDemandThreadPool pool;
    MusicBrainzProvider musicBrainz;
    AlbumArtProvider albumArt;
    Database::Ptr db;
    RadioRepository radioRepository;
    OVPersonalRadioRepository personalRadioRepository;
    OVPlaylistRepository playlistRepository;
    ArtistRepository artistRepository;
    AlbumRepository albumRepository;
    TrackRepository trackRepository;
    VoteProvider& voteProvider;
    SharedState state;
    kt::Listeners<ILibrary::Listener> listeners;
    const Setup setup;

    /** Set (on the library thread) when opening the database failed. */
    juce::String loadError;
    std::atomic<bool> closing{false};
    std::atomic<int> purgePasses{0};
    std::atomic<int> lastPurgeInterval{0};

    JUCE_DECLARE_NON_COPYABLE(LibraryImp)
};
} // namespace oc
