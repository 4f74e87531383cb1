/*
 * Implements the library interface as a log. The media operations build a Call through note(),
 * which copies the medium's offsets and file size at that moment and appends the entry under a
 * mutex. Tests read the log back with calls() or callsOf(), both of which return copies, so a
 * recorder thread can keep adding entries meanwhile. The remaining operations have empty bodies or
 * return null pointers.
 */
#pragma once

#include <oc_engine/public/ILibrary.h>

#include <oc_data/tracks/Track.h>

#include <mutex>
#include <vector>

namespace orvane_test
{
// The library's interface speaks in oc types throughout.
using namespace oc;

/** A library that only notes the media operations a capture calls, in order, for the test to read from
    any thread; every other operation does nothing. */
class RecordingLibrary : public oc::ILibrary
{
public:
    // One logged operation. The numbers are copies taken at the time of the call, while media
    // points at the live object, whose offsets may have moved on by the time a test looks at it.
    struct Call
    {
        juce::String operation; // "add", "update", "finish", "activity"
        oc::TrackMedia::Ptr media;
        // For "activity" entries, artist holds the activity type as a decimal number and title
        // stays empty.
        juce::String artist, title;
        juce::int64 inOffset = 0, outOffset = 0, fileSize = 0;
    };

    std::vector<Call> calls() const
    {
        // Held until the return value has been copied, so the vector cannot grow or reallocate
        // during the copy.
        const std::lock_guard<std::mutex> lock(mutex);
        return log;
    }

    std::vector<Call> callsOf(const juce::String& operation) const
    {
        std::vector<Call> out;
        // Filters a snapshot, so the mutex is free again during the comparisons. Two successive
        // callsOf() calls may therefore see different logs while a capture is running.
        for (const auto& c : calls())
            if (c.operation == operation)
                out.push_back(c);
        return out;
    }

    void addTrackMedia(oc::TrackMedia::Ptr media, oc::TrackList::Ptr, juce::String artist, juce::String title,
                       bool) override
    {
        // As the real library does, the medium gets a track of its own.
        oc::Track::Ptr track = new oc::Track();
        media->setTrack(track.get());
        {
            // The inner scope releases the mutex before note() locks it again. Without the braces
            // this thread would deadlock on the non-recursive mutex.
            const std::lock_guard<std::mutex> lock(mutex);
            // Holds a reference to the track for as long as the library object lives, whatever
            // setTrack() itself keeps.
            tracks.push_back(track);
        }
        // Noted only after the track is set, so a test that sees the "add" entry can count on the
        // medium having been given its track.
        note("add", media, artist, title);
    }
    // The overload without tags. Its entries have an empty artist and title, and the offsets show
    // how far the medium had got.
    void updateTrackMedia(oc::TrackMedia::Ptr media) override { note("update", media); }
    void updateTrackMedia(oc::TrackMedia::Ptr media, juce::String artist, juce::String title, juce::String,
                          int, int, juce::String, juce::String, bool) override
    {
        // Uses an operation name of its own, so callsOf("update") does not return tag changes.
        note("retag", media, artist, title);
    }
    void finishTrackMedia(oc::TrackMedia::Ptr media, oc::TrackList::Ptr) override { note("finish", media); }
    void trackActivity(oc::UserActivityType::eUserActivityType type, oc::Radio::Ptr) override
    {
        // There is no medium here, so the offsets and the file size of the entry stay 0.
        note("activity", nullptr, juce::String((int) type));
    }

    void addListener(Listener* listener, kt::CallQueue& queue) override { }
    void removeListener(Listener* listener) override { }
    // This and the other pointer-returning operations below answer null, so code under test that
    // dereferences such a result would crash here.
    IOVNode::Ptr getFavoritesNode() override { return {}; }
    void getFavorites(void* context, IOVNode::Ptr node) override { }
    IOVNode::Ptr getAllPlaylistsNode() override { return {}; }
    IOVNode::Ptr getTrackActions(std::vector<ITrackRef::Ptr>& refs) override { return {}; }
    void getPersonalRadioSelection(void* context, IOVNode::Ptr node, bool offerNew) override { }
    void getPlaylistSelection(void* context, IOVNode::Ptr node) override { }
    void getBrowseRadioStations(void* context, IOVNode::Ptr node) override { }
    void getBrowseStationLists(void* context, IOVNode::Ptr node) override { }
    IOVListView::Ptr createIListView(kt::GuiCallQueue& queue, int tree, bool usesSelectionMode) override { return {}; }
    IOVListView::Ptr createIListView(kt::GuiCallQueue& queue, IOVNode::Ptr node, bool usesSelectionMode) override { return {}; }
    ITrackView::Ptr createITrackView(kt::GuiCallQueue& queue, IAudioMixer::Ptr mixer) override { return {}; }
    IFeedView::Ptr createIFeedView(kt::GuiCallQueue& queue) override { return {}; }
    void addOrRemoveFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override { }
    void addFeedIfNeeded(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override { }
    void addFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override { }
    void removeFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override { }
    void updateTrackSource(OVTrackSource::Ptr source) override { }
    void deleteTrackSource(OVTrackSource::Ptr source) override { }
    void insertOrUpdateRadioStation(Radio::Ptr radio) override { }
    void addStation(juce::String name) override { }
    void addPlaylist(juce::String name, std::vector<ITrackRef::Ptr> refs, bool open) override { }
    void addPlaylistInSelection(juce::String name) override { }
    void updatePlaylist(OVPlaylist::Ptr playlist) override { }
    void getPersonalRadios(void* context, IOVNode::Ptr node) override { }
    void addPersonalRadio(juce::String name, bool open) override { }
    void addPersonalRadioInSelection(juce::String name, Radio::Ptr radio) override { }
    void updatePersonalRadio(OVPersonalRadio::Ptr personalRadio) override { }
    void updateTrackMediaPlayStatus(ITrackMedia::Ptr media, int status) override { }
    void trimTrackMedia(ITrackMedia::Ptr media, juce::int64 begin, juce::int64 end) override { }
    void updateCurrentlyPlaying(ITrackRef::Ptr ref, juce::int64 position, TrackList::Ptr list) override { }
    void toggleFavorite(OVTrackSource::Ptr source) override { }
    void setPin(std::vector<ITrackRef::Ptr> refs, bool pinned) override { }
    void getTrackSource(void* context, OVTrackSource::Ptr source) override { }
    void getTrackSource(void* context, IOVNode::Ptr node) override { }
    void appendTracksAskOnDuplicates(std::vector<ITrackRef::Ptr> refs, OVTrackSource::Ptr target, bool move) override { }
    void appendTracks(std::vector<ITrackRef::Ptr> refs, OVTrackSource::Ptr target, bool move, bool addDuplicates) override { }
    void insertTracksAfterAskOnDuplicates(std::vector<ITrackRef::Ptr> refs, ITrackRef::Ptr after, bool move) override { }
    void insertTracksAfter(std::vector<ITrackRef::Ptr> refs, ITrackRef::Ptr after, bool move, bool addDuplicates) override { }
    void removeTrackRefsFromPlaylist(std::vector<ITrackRef::Ptr> refs) override { }
    void deleteTrackRefsFromPlaylist(std::vector<ITrackRef::Ptr> refs) override { }
    void trackPageView(juce::String page, juce::String title) override { }
    void setActive(IOVNode::Ptr node, bool play, bool live, bool splitStream) override { }
    void setActive(juce::int64 id, int kind, bool play, bool live, bool splitStream) override { }
    void setActiveByServerID(juce::int64 serverID, int kind, bool play, bool live, bool splitStream) override { }
    void setActive(OVTrackSource::Ptr source, bool play, IAudioSource::Ptr audioSource, bool live, bool splitStream) override { }
    void startPurgingTimer() override { }
    void resumeLastTrackSource(bool play, bool live, bool splitStream) override { }
    void getRecentlyPlayed(void* context, IOVNode::Ptr node) override { }
    void getPlaylists(void* context, IOVNode::Ptr node) override { }
    void getInternetRadioFavorites(void* context, IOVNode::Ptr node) override { }
    void syncRadioState(void* context, IOVNode::Ptr node, IOVNode::Ptr serverNode) override { }

private:
    // Common end of the logged operations. It must be called without the mutex held, because it
    // locks the mutex itself to append.
    void note(const juce::String& operation, oc::TrackMedia::Ptr media, const juce::String& artist = {},
              const juce::String& title = {})
    {
        // Sets the four leading fields only; the numeric ones keep their default of 0 unless there
        // is a medium to read them from.
        Call c{operation, media, artist, title};
        if (media != nullptr)
        {
            // Read before locking, so the file system query for the size does not hold up readers.
            // Repeated calls for one growing medium log successive values, which shows the state
            // at each step.
            c.inOffset = media->getInOffset();
            c.outOffset = media->getOutOffset();
            // JUCE reports 0 for a file that does not exist, so 0 can mean either an empty or an
            // absent file.
            c.fileSize = media->getFile().getSize();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        log.push_back(c);
    }

    // Guards both log and tracks, and is mutable so that the const readers can lock it.
    mutable std::mutex mutex;
    std::vector<Call> log;
    std::vector<oc::Track::Ptr> tracks;
};
} // namespace orvane_test
