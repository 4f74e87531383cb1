#pragma once

#include <oc_engine/public/EngineForwards.h>

#include <oc_core/webservices/UserActivity.h>
#include <oc_data/library/Album.h>
#include <oc_data/library/Artist.h>
#include <oc_data/media/ITrackMedia.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/nodes/IOVNode.h>
#include <oc_data/nodes/IOVNodeData.h>
#include <oc_data/personal/OVPersonalRadio.h>
#include <oc_data/personal/OVPlaylist.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/sources/OVTrackSource.h>
#include <oc_data/tracks/ITrack.h>
#include <oc_data/tracks/ITrackRef.h>
#include <oc_data/tracks/TrackList.h>

#include <kt_concurrent/threads/CallQueue.h>
#include <kt_concurrent/threads/GuiCallQueue.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace oc
{
/** The local library as the rest of the program sees it: the fixed navigation trees, the track sources and
    their track lists, the recordings and their metadata, and which source is active.

    No operation blocks on the database and none throws: an operation copies its arguments and queues the
    matching private operation on the library's own thread "Library"; the answer comes back as a Listener
    event on the call queue the listener named when it registered. The few operations that return a value
    run on the caller's thread and touch no repository. [[ any_thread ]] */
class ILibrary : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ILibrary>;
    using TrackRefs = std::vector<ITrackRef::Ptr>;

    /** What the library announces. Every event is queued to the listener's own call queue, never called
        inside a library operation. Every body is empty, so a listener overrides only what it needs. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The database and the repositories are open; also sent once to a listener added later. */
        virtual void onLibraryLoaded() {}
        /** A node request (an operation with a context) has filled its node. */
        virtual void onLibraryNodePrepared(void* context, IOVNode::Ptr requested, IOVNode::Ptr prepared) {}
        virtual void onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                                  TrackList::Ptr list)
        {
        }
        virtual void onLibraryDataAdded(IOVNode::Ptr parent, IOVNodeData::Ptr data) {}
        virtual void onLibraryDataChanged(IOVNodeData::Ptr data) {}
        virtual void onLibraryAddFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) {}
        virtual void onLibraryRemoveFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) {}
        /** A different source became active; also sent with the current state to a listener added after
            the library was loaded (with null references when nothing is active). */
        virtual void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source,
                                                   TrackList::Ptr list, bool play,
                                                   IAudioSource::Ptr audioSource, bool live, bool splitStream)
        {
        }
        /** resumeLastTrackSource has finished; null when there was nothing to resume. */
        virtual void onLibraryTrackSourceResumed(OVTrackSource::Ptr source) {}
        virtual void onLibraryAddTrackRef(ITrackRef::Ptr ref) {}
        /** First phase of a removal: transport moves playback off the references and then calls
            deleteTrackRefsFromPlaylist. */
        virtual void onLibraryWantRemoveTrackRefs(TrackRefs refs) {}
        /** Second phase: the references are gone from their lists and the database. */
        virtual void onLibraryRemoveTrackRefs(TrackRefs refs) {}
        virtual void onLibraryTrackUpdated(ITrack::Ptr track) {}
        virtual void onLibraryTrackMediaUpdated(ITrackMedia::Ptr media) {}
        virtual void onLibraryTrackMediaShouldBeDeleted(TrackList::Ptr list, ITrackRef::Ptr ref,
                                                        ITrackMedia::Ptr media)
        {
        }
        virtual void onLibraryAlbumUpdated(Artist::Ptr artist, Album::Ptr album) {}
        virtual void onLibraryRemoveTrackSource(OVTrackSource::Ptr source) {}
        /** The user interface asks the user and calls appendTracks with the answer. */
        virtual void onLibraryAppendTracksShouldAddDuplicates(TrackRefs refs, OVTrackSource::Ptr target,
                                                              bool move)
        {
        }
        /** Carries the references that were actually appended. */
        virtual void onLibraryAppendTracksFinished(TrackRefs refs, OVTrackSource::Ptr target, bool move) {}
        /** The user interface asks the user and calls insertTracksAfter with the answer. */
        virtual void onLibraryInsertTracksAfterShouldAddDuplicates(TrackRefs refs, ITrackRef::Ptr after,
                                                                   bool move)
        {
        }
        /** Carries the references as they were given. */
        virtual void onLibraryInsertTracksAfterFinished(TrackRefs refs, ITrackRef::Ptr after, bool move) {}
        /** The database could not be opened: the library stays not loaded and fails every request. Also
            sent to a listener added afterwards. */
        virtual void onLibraryLoadFailed(juce::String message) {}
        /** A queued operation failed (a statement failed, or the library is not loaded); nothing else
            answers it unless its caller waits for an answer (those get their usual event with null
            references as well). */
        virtual void onLibraryRequestFailed(juce::String operation, juce::String message) {}
    };

    ~ILibrary() override = default;

    /** Registers the listener; when the library is loaded it is sent, to it alone, onLibraryLoaded and
        the active source. [[ any_thread ]] */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    virtual void removeListener(Listener* listener) = 0;

    /** The fixed favourites node, also before the database is open. */
    virtual IOVNode::Ptr getFavoritesNode() = 0;
    virtual void getFavorites(void* context, IOVNode::Ptr node) = 0;
    /** The fixed playlists node, also before the database is open. */
    virtual IOVNode::Ptr getAllPlaylistsNode() = 0;
    virtual IOVNode::Ptr getTrackActions(std::vector<ITrackRef::Ptr>& refs) = 0;
    virtual void getPersonalRadioSelection(void* context, IOVNode::Ptr node, bool offerNew) = 0;
    virtual void getPlaylistSelection(void* context, IOVNode::Ptr node) = 0;
    virtual void getBrowseRadioStations(void* context, IOVNode::Ptr node) = 0;
    virtual void getBrowseStationLists(void* context, IOVNode::Ptr node) = 0;
    virtual IOVListView::Ptr createIListView(kt::GuiCallQueue& queue, int tree, bool usesSelectionMode) = 0;
    virtual IOVListView::Ptr createIListView(kt::GuiCallQueue& queue, IOVNode::Ptr node,
                                             bool usesSelectionMode) = 0;
    virtual ITrackView::Ptr createITrackView(kt::GuiCallQueue& queue, IAudioMixer::Ptr mixer) = 0;
    virtual IFeedView::Ptr createIFeedView(kt::GuiCallQueue& queue) = 0;
    virtual void addOrRemoveFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) = 0;
    virtual void addFeedIfNeeded(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) = 0;
    virtual void addFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) = 0;
    virtual void removeFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) = 0;
    virtual void updateTrackSource(OVTrackSource::Ptr source) = 0;
    virtual void deleteTrackSource(OVTrackSource::Ptr source) = 0;
    virtual void insertOrUpdateRadioStation(Radio::Ptr radio) = 0;
    virtual void addStation(juce::String name) = 0;
    virtual void addPlaylist(juce::String name, std::vector<ITrackRef::Ptr> refs, bool open) = 0;
    virtual void addPlaylistInSelection(juce::String name) = 0;
    virtual void updatePlaylist(OVPlaylist::Ptr playlist) = 0;
    virtual void getPersonalRadios(void* context, IOVNode::Ptr node) = 0;
    virtual void addPersonalRadio(juce::String name, bool open) = 0;
    virtual void addPersonalRadioInSelection(juce::String name, Radio::Ptr radio) = 0;
    virtual void updatePersonalRadio(OVPersonalRadio::Ptr personalRadio) = 0;

    /** Registers a new recording under its artist and track and appends it to the list. */
    virtual void addTrackMedia(TrackMedia::Ptr media, TrackList::Ptr list, juce::String artist,
                               juce::String title, bool allowDuplicate) = 0;
    /** Saves a recording while it grows. */
    virtual void updateTrackMedia(TrackMedia::Ptr media) = 0;
    /** Re-tags a recording; it moves to another track when artist or title change. */
    virtual void updateTrackMedia(TrackMedia::Ptr media, juce::String artist, juce::String title,
                                  juce::String album, int trackNumber, int year, juce::String genre,
                                  juce::String comments, bool lookUp) = 0;
    /** Keeps a finished recording (with its cue sheet) or marks it deleted and announces that. */
    virtual void finishTrackMedia(TrackMedia::Ptr media, TrackList::Ptr list) = 0;
    virtual void updateTrackMediaPlayStatus(ITrackMedia::Ptr media, int status) = 0;
    virtual void trimTrackMedia(ITrackMedia::Ptr media, juce::int64 begin, juce::int64 end) = 0;
    /** Stores the entry that plays and the frame within it. */
    virtual void updateCurrentlyPlaying(ITrackRef::Ptr ref, juce::int64 position, TrackList::Ptr list) = 0;

    virtual void toggleFavorite(OVTrackSource::Ptr source) = 0;
    virtual void setPin(std::vector<ITrackRef::Ptr> refs, bool pinned) = 0;
    virtual void trackActivity(UserActivityType::eUserActivityType type, Radio::Ptr radio) = 0;
    virtual void getTrackSource(void* context, OVTrackSource::Ptr source) = 0;
    virtual void getTrackSource(void* context, IOVNode::Ptr node) = 0;
    virtual void appendTracksAskOnDuplicates(std::vector<ITrackRef::Ptr> refs, OVTrackSource::Ptr target,
                                             bool move) = 0;
    virtual void appendTracks(std::vector<ITrackRef::Ptr> refs, OVTrackSource::Ptr target, bool move,
                              bool addDuplicates) = 0;
    virtual void insertTracksAfterAskOnDuplicates(std::vector<ITrackRef::Ptr> refs, ITrackRef::Ptr after,
                                                  bool move) = 0;
    virtual void insertTracksAfter(std::vector<ITrackRef::Ptr> refs, ITrackRef::Ptr after, bool move,
                                   bool addDuplicates) = 0;
    /** First phase of a removal: only announces the references. */
    virtual void removeTrackRefsFromPlaylist(std::vector<ITrackRef::Ptr> refs) = 0;
    /** Second phase of a removal: deletes the references. */
    virtual void deleteTrackRefsFromPlaylist(std::vector<ITrackRef::Ptr> refs) = 0;
    virtual void trackPageView(juce::String page, juce::String title) = 0;
    virtual void setActive(IOVNode::Ptr node, bool play, bool live, bool splitStream) = 0;
    virtual void setActive(juce::int64 id, int kind, bool play, bool live, bool splitStream) = 0;
    virtual void setActiveByServerID(juce::int64 serverID, int kind, bool play, bool live,
                                     bool splitStream) = 0;
    virtual void setActive(OVTrackSource::Ptr source, bool play, IAudioSource::Ptr audioSource, bool live,
                           bool splitStream) = 0;
    /** Starts the purge of unused rows (runs now). */
    virtual void startPurgingTimer() = 0;
    virtual void resumeLastTrackSource(bool play, bool live, bool splitStream) = 0;
    virtual void getRecentlyPlayed(void* context, IOVNode::Ptr node) = 0;
    virtual void getPlaylists(void* context, IOVNode::Ptr node) = 0;
    virtual void getInternetRadioFavorites(void* context, IOVNode::Ptr node) = 0;
    virtual void syncRadioState(void* context, IOVNode::Ptr node, IOVNode::Ptr serverNode) = 0;
};
} // namespace oc
