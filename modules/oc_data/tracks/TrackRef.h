#pragma once

#include <oc_data/library/detail/Guarded.h>
#include <oc_data/tracks/ITrackRef.h>
#include <oc_data/tracks/Track.h>

#include <kt_core/containers/LeakChecked.h>
#include <kt_core/containers/List.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace oc
{
class TrackList;
class TrackMedia;

/** Tag of the list link that puts a reference into its track list. */
struct TrackList_tracks_tag
{
};

/** One entry of a track list: the song, the recording it plays (may be null), its ordering key and
    the pinned flag. The list owns its references; a reference only points back to its list, through a
    link that reads null once the list is gone. */
class TrackRef : public ITrackRef,
                 public kt::List<TrackRef, TrackList_tracks_tag>::Node,
                 public kt::LeakChecked<TrackRef>
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TrackRef>;
    /** The entries' shared link back to their list. The list clears it under the lock when it is
        deleted, and a reader takes a reference under the same lock only while the list's count is above
        zero, so no reader revives a list that is already going. */
    struct ListBackLink
    {
        explicit ListBackLink(TrackList* l) : list(l) {}
        std::mutex lock;
        TrackList* list;
    };
    using ListLink = std::shared_ptr<ListBackLink>;

    /** TrackRefID 0, Pos 0, not pinned. */
    TrackRef(TrackList* list, Track::Ptr track, juce::ReferenceCountedObjectPtr<TrackMedia> medium);
    ~TrackRef() override;

    juce::int64 getTrackRefID() const override { return trackRefID.load(); }
    ITrackMedia::Ptr getITrackMedia() const override;
    ITrack::Ptr getITrack() const override { return getTrack(); }
    juce::ReferenceCountedObjectPtr<ITrackList> getITrackList() const override;
    int getPos() const override { return pos.load(); }
    bool getPinned() const override { return pinned.load(); }
    juce::String getColumnString(int column) const override;

    /** The list, held; null once it is gone or going. */
    juce::ReferenceCountedObjectPtr<TrackList> getTrackList() const;
    Track::Ptr getTrack() const;
    juce::ReferenceCountedObjectPtr<TrackMedia> getTrackMedia() const;

    void setTrack(Track::Ptr value);
    void setTrackRefID(juce::int64 value) { trackRefID.store(value); }
    void setPos(int value) { pos.store(value); }
    /** Stores the flag and passes it on to the recording. */
    void setPinned(bool value);

private:
    const ListLink list;
    detail::Guarded<Track::Ptr> track;
    const juce::ReferenceCountedObjectPtr<TrackMedia> medium;
    std::atomic<juce::int64> trackRefID{0};
    std::atomic<int> pos{0};
    std::atomic<bool> pinned{false};

    JUCE_DECLARE_NON_COPYABLE(TrackRef)
};

} // namespace oc
