#pragma once

#include <oc_engine/views/TrackView.h>

#include <atomic>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace oc
{
/** One filtered and sorted picture of a track list. Built whole on the view's thread and never changed
    afterwards except for the playing marks, which are atomic; the GUI thread and the worker share it only
    by reference count, so the GUI never reads rows that are still being built. [[ any_thread ]] */
class TrackViewSnapshot : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TrackViewSnapshot>;

    struct Settings
    {
        juce::String text;
        bool pinnedOnly = false;
        int column = 0;
        bool ascending = true;
    };

    class Row : public TrackView::Item
    {
    public:
        Row(int index, bool playing, TrackRef::Ptr ref) : index(index), playing(playing), ref(std::move(ref)) {}
        int getIndex() const override { return index; }
        bool getIsPlaying() const override { return playing.load(); }
        ITrack::Ptr getITrack() const override { return ref->getITrack(); }
        ITrackRef::Ptr getITrackRef() const override { return ref.get(); }
        const TrackRef::Ptr& getTrackRef() const { return ref; }
        void setPlaying(bool value) const { playing.store(value); }

    private:
        friend class TrackViewSnapshot;
        int index;
        mutable std::atomic<bool> playing;
        TrackRef::Ptr ref;
    };

    /** Walks the list once under its read lock; playing is the reference now playing (may be null). */
    TrackViewSnapshot(const TrackList& list, const Settings& settings, const ITrackRef* playing);

    const TrackList* getList() const { return list; }
    int size() const { return (int) rows.size(); }
    const Row& operator[](int i) const { return *rows[(size_t) i]; }
    /** The row of a reference, null when it is not shown. */
    const Row* find(const ITrackRef* ref) const;

    /** [[ gui_thread ]] Moves the playing mark to the row of ref (none for null or a reference not shown).
        Returns the rows that lost and got the mark, -1 where there is none. */
    std::pair<int, int> markPlaying(const ITrackRef* ref) const;

private:
    const TrackList* const list;
    std::vector<std::unique_ptr<Row>> rows;
    std::map<const ITrackRef*, const Row*> byRef;
    // The reference marked now; a snapshot built before the stream changed gets its mark moved.
    mutable const ITrackRef* marked = nullptr;
};
} // namespace oc
