#pragma once

#include <oc_data/sources/OVTrackSource.h>
#include <oc_data/tracks/ITrackList.h>
#include <oc_data/tracks/TrackRef.h>

#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <kt_core/containers/LeakChecked.h>
#include <kt_core/containers/List.h>

#include <atomic>
#include <memory>

namespace oc
{
class TrackMedia;

/** The ordered entries of one track source, with the entry that plays now and the frame within it.

    The library thread changes the list; transport, the stream manager and the track views read it from
    their own threads. Every operation on the entries and the current entry takes the list's lock, and a
    caller that walks the entries itself holds the read side for the whole walk (getState). */
class TrackList : public ITrackList, public kt::LeakChecked<TrackList>
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TrackList>;
    using RefList = kt::List<TrackRef, TrackList_tracks_tag>;
    using MediaPtr = juce::ReferenceCountedObjectPtr<TrackMedia>;
    using Link = TrackRef::ListLink;

    /** The entries, each held by one reference of the list, and the current entry (may be null). */
    struct State
    {
        RefList tracks;
        TrackRef::Ptr current;
    };

    /** The state with the lock that guards it. */
    struct LockedState
    {
        const State& state;
        kt::ReadWriteMutex& lock;
    };

    explicit TrackList(juce::ReferenceCountedObjectPtr<OVTrackSource> owner);
    ~TrackList() override;

    juce::int64 getTrackListID() const override { return trackListID.load(); }
    void setTrackListID(juce::int64 value) { trackListID.store(value); }
    juce::ReferenceCountedObjectPtr<OVTrackSource> getOwner() const override;
    LockedState getState() const { return {state, lock}; }

    ITrackRef::Ptr getCurrentITrackRef() const override;
    TrackRef::Ptr getCurrentTrackRef() const;
    void setCurrentTrackRef(TrackRef::Ptr ref);
    juce::int64 getCurrentFrame() const { return currentFrame.load(); }
    void setCurrentFrame(juce::int64 frame) { currentFrame.store(frame); }

    int getCount() const;
    /** 1 for an empty list, else the last entry's Pos + 1. */
    int getNextPos() const;

    /** A new entry at the end with Pos getNextPos(). */
    TrackRef::Ptr addTrack(Track::Ptr track, MediaPtr medium);
    /** A new entry (ID 0, not pinned) with that Pos at the end. */
    TrackRef::Ptr addTrack(Track::Ptr track, MediaPtr medium, int pos);
    /** Appends `ref` itself when moving an entry of this list, else an unpinned copy of it, with Pos
        one above the last; returns the appended entry. */
    TrackRef::Ptr addTrackRef(ITrackRef::Ptr ref, bool move);
    /** Puts `ref` itself (move within this list) or a copy directly after `after`: the entry takes the
        Pos of the one that followed `after`, which and every later entry move up by one. After the last
        entry (or when `after` is not in the list) it is appended with the last Pos + 1. Returns the
        inserted entry. */
    TrackRef::Ptr insertTrackRefAfter(TrackRef::Ptr ref, TrackRef::Ptr after, bool move);
    /** A new entry directly after `after`, numbered as above. */
    TrackRef::Ptr insertTrackRefAfter(Track::Ptr track, MediaPtr medium, TrackRef::Ptr after);
    /** Removes the entry; when it was current, its successor (or nothing) becomes current. True when it
        was in the list. */
    bool removeTrackRef(TrackRef::Ptr ref);
    /** Drops every entry; the current entry stays as it is. */
    void clear();

    /** Entries after the current one. */
    int getUnplayedCount() const;
    /** Entries after `ref`; 0 for null, -1 when `ref` is not in the list. */
    int getUnplayedCount(ITrackRef::Ptr ref) const;
    /** Whether some entry of the track has a recording that is not marked for deletion. */
    bool getContainsTrack(ITrack::Ptr track) const;
    /** Index of the first entry of the track, or -1. */
    int getIndexOf(ITrack::Ptr track) const;
    /** Index of the entry, or -1. */
    int getIndexOf(ITrackRef::Ptr ref) const;
    /** Index of the entry within `tracks`, which the caller holds under the lock; or -1. */
    static int getIndexOf(ITrackRef::Ptr ref, const RefList& tracks);
    /** Every entry that plays `medium` now names `track`. */
    void updateTrackRefsWithTrack(Track::Ptr track, MediaPtr medium);

    /** The link entries hold to their list; it reads null once the list is gone. */
    const Link& getLink() const { return link; }

private:
    TrackRef* findLocked(const ITrackRef* ref) const;
    int nextPosLocked() const;
    TrackRef* takeOrCopyLocked(TrackRef& source, bool move, TrackRef::Ptr& copy);
    void linkAfterLocked(TrackRef& ref, TrackRef* after);

    const juce::ReferenceCountedObjectPtr<OVTrackSource> owner;
    std::atomic<juce::int64> trackListID{0};
    std::atomic<juce::int64> currentFrame{0};
    State state;
    mutable kt::ReadWriteMutex lock;
    const Link link;

    JUCE_DECLARE_NON_COPYABLE(TrackList)
};

} // namespace oc
