/*
 * Keeps the entries of one track source in playing order and numbers them with ascending
 * positions. Entries sit in an intrusive list that does not count references, so the code takes
 * one reference by hand for each linked entry and gives it back through release(). Changes run
 * under the write lock and reads under the read lock; the helpers ending in Locked expect the
 * caller to hold it already. Pointers that may be the last to an object are declared before the
 * lock, so they are dropped after it.
 */
#include <oc_data/tracks/TrackList.h>

#include <oc_data/media/TrackMedia.h>
#include <oc_data/sources/OVTrackSource.h>

#include <vector>

namespace oc
{
namespace
{
using ReadScope = kt::ReadWriteMutex::ScopedReadLock;
using WriteScope = kt::ReadWriteMutex::ScopedWriteLock;

/** Entries the list stopped holding; their last reference may go only after the lock is left, since
    releasing an entry can release a recording and its files. */
using Released = std::vector<TrackRef::Ptr>;

// The new pointer is taken before the list's own reference is given back, so the count cannot
// reach 0 in here and the entry lives at least as long as `released`.
void release(TrackRef& ref, Released& released)
{
    released.emplace_back(&ref);
    ref.decReferenceCount();
}
} // namespace

TrackList::TrackList(juce::ReferenceCountedObjectPtr<OVTrackSource> o)
    : owner(std::move(o)), link(std::make_shared<TrackRef::ListBackLink>(this))
{
}

TrackList::~TrackList()
{
    {
        // The link is cleared before the entries go, so an entry that someone still holds finds no
        // list from here on. The lock waits for a reader that is just trying to take a reference.
        const std::lock_guard<std::mutex> guard(link->lock);
        link->list = nullptr;
    }
    Released released;
    while (!state.tracks.empty())
        release(state.tracks.pop_front(), released);
}

juce::ReferenceCountedObjectPtr<OVTrackSource> TrackList::getOwner() const
{
    return owner;
}

ITrackRef::Ptr TrackList::getCurrentITrackRef() const
{
    return getCurrentTrackRef().get();
}

TrackRef::Ptr TrackList::getCurrentTrackRef() const
{
    const ReadScope sl(lock);
    return state.current;
}

void TrackList::setCurrentTrackRef(TrackRef::Ptr ref)
{
    const WriteScope sl(lock);
    // The swap leaves the former entry in the parameter, which is destroyed after the lock, so a
    // last reference never goes while the lock is held.
    std::swap(state.current, ref);
}

int TrackList::getCount() const
{
    const ReadScope sl(lock);
    return (int) state.tracks.size();
}

int TrackList::nextPosLocked() const
{
    // Follows the last entry's Pos and not the count: three entries at 1, 2 and 7 give 8.
    return state.tracks.empty() ? 1 : state.tracks.back().getPos() + 1;
}

int TrackList::getNextPos() const
{
    const ReadScope sl(lock);
    return nextPosLocked();
}

TrackRef::Ptr TrackList::addTrack(Track::Ptr track, MediaPtr medium)
{
    TrackRef::Ptr ref = new TrackRef(this, std::move(track), std::move(medium));
    const WriteScope sl(lock);
    ref->setPos(nextPosLocked());
    // This is the list's own reference, which push_back does not take; release() gives it back.
    ref->incReferenceCount();
    state.tracks.push_back(*ref);
    return ref;
}

TrackRef::Ptr TrackList::addTrack(Track::Ptr track, MediaPtr medium, int pos)
{
    TrackRef::Ptr ref = new TrackRef(this, std::move(track), std::move(medium));
    ref->setPos(pos);
    const WriteScope sl(lock);
    ref->incReferenceCount();
    // The entry goes to the end whatever its Pos, so the caller has to add entries in ascending
    // order.
    state.tracks.push_back(*ref);
    return ref;
}

TrackRef* TrackList::findLocked(const ITrackRef* ref) const
{
    if (ref == nullptr)
        return nullptr;
    for (auto& r : state.tracks)
        if (static_cast<const ITrackRef*>(&r) == ref)
            return const_cast<TrackRef*>(&r);
    return nullptr;
}

// Returns an entry that is in no list and already carries the one reference the list owns; the
// caller has to link it. `copy` belongs to the caller and keeps a new entry alive meanwhile.
TrackRef* TrackList::takeOrCopyLocked(TrackRef& source, bool move, TrackRef::Ptr& copy)
{
    if (move)
    {
        if (TrackRef* own = findLocked(&source))
        {
            // Only the links are undone here. The list's reference stays with the entry, so
            // linking it again must not add another.
            state.tracks.remove(*own);
            return own;
        }
    }
    // A copy never takes the pinned flag or the row ID; a move from another list leaves that list as
    // it is and so is a copy too.
    copy = new TrackRef(this, source.getTrack(), source.getTrackMedia());
    copy->incReferenceCount();
    return copy.get();
}

TrackRef::Ptr TrackList::addTrackRef(ITrackRef::Ptr given, bool move)
{
    auto* source = dynamic_cast<TrackRef*>(given.get());
    if (source == nullptr)
        return nullptr;
    TrackRef::Ptr copy;
    const WriteScope sl(lock);
    TrackRef* ref = takeOrCopyLocked(*source, move, copy);
    // Numbered after the entry was taken out: with positions 1, 2, 3, moving the last gives it 3
    // again, while moving the first gives it 4.
    ref->setPos(nextPosLocked());
    state.tracks.push_back(*ref);
    return ref;
}

void TrackList::linkAfterLocked(TrackRef& ref, TrackRef* after)
{
    // `after` is looked up first because next() makes sense only for an entry linked in this list.
    // Null here covers no `after`, a foreign one and the last entry.
    TrackRef* successor =
        after != nullptr && findLocked(after) != nullptr ? state.tracks.next(*after) : nullptr;
    if (successor == nullptr)
    {
        ref.setPos(nextPosLocked());
        state.tracks.push_back(ref);
        return;
    }
    // The same rule as the table: the new entry takes the successor's Pos and everything from the
    // successor on moves up by one, so positions stay equal in memory and in the database.
    ref.setPos(successor->getPos());
    state.tracks.insertBefore(*successor, ref);
    // Starts at the successor, so the new entry keeps its Pos: inserting after the first of 1, 2,
    // 3 gives the new one 2 and turns the old 2 and 3 into 3 and 4.
    for (TrackRef* r = successor; r != nullptr; r = state.tracks.next(*r))
        r->setPos(r->getPos() + 1);
}

TrackRef::Ptr TrackList::insertTrackRefAfter(TrackRef::Ptr given, TrackRef::Ptr after, bool move)
{
    if (given == nullptr)
        return nullptr;
    // Once taken out, the entry could no longer be found as its own predecessor and would end up
    // last.
    if (move && given == after)
        return given;
    TrackRef::Ptr copy;
    const WriteScope sl(lock);
    TrackRef* ref = takeOrCopyLocked(*given, move, copy);
    linkAfterLocked(*ref, after.get());
    return ref;
}

TrackRef::Ptr TrackList::insertTrackRefAfter(Track::Ptr track, MediaPtr medium, TrackRef::Ptr after)
{
    TrackRef::Ptr ref = new TrackRef(this, std::move(track), std::move(medium));
    const WriteScope sl(lock);
    ref->incReferenceCount();
    linkAfterLocked(*ref, after.get());
    return ref;
}

bool TrackList::removeTrackRef(TrackRef::Ptr ref)
{
    Released released;
    TrackRef::Ptr oldCurrent;
    {
        const WriteScope sl(lock);
        TrackRef* found = findLocked(ref.get());
        if (found == nullptr)
            return false;
        if (state.current.get() == found)
        {
            oldCurrent = state.current;
            // The successor has to be read while the entry is still linked.
            state.current = state.tracks.next(*found);
        }
        state.tracks.remove(*found);
        release(*found, released);
    }
    return true;
}

void TrackList::clear()
{
    // Declared before the lock and so destroyed after it, which is when the entries may be freed.
    Released released;
    const WriteScope sl(lock);
    while (!state.tracks.empty())
        release(state.tracks.pop_front(), released);
}

int TrackList::getUnplayedCount() const
{
    return getUnplayedCount(getCurrentITrackRef());
}

int TrackList::getUnplayedCount(ITrackRef::Ptr ref) const
{
    if (ref == nullptr)
        return 0;
    const ReadScope sl(lock);
    const int index = getIndexOf(ref, state.tracks);
    // With five entries, index 1 leaves 3 and the last entry leaves 0. After clear() a kept
    // current entry is no longer found and gives -1.
    return index < 0 ? -1 : (int) state.tracks.size() - 1 - index;
}

bool TrackList::getContainsTrack(ITrack::Ptr track) const
{
    if (track == nullptr)
        return false;
    // The recordings are held here so that they can be asked about deletion without the list's
    // lock.
    std::vector<MediaPtr> candidates;
    {
        const ReadScope sl(lock);
        for (const auto& r : state.tracks)
            if (r.getTrack().get() == track.get() && r.getTrackMedia() != nullptr)
                candidates.push_back(r.getTrackMedia());
    }
    for (const auto& m : candidates)
        if (!m->markedForDeletion())
            return true;
    return false;
}

int TrackList::getIndexOf(ITrack::Ptr track) const
{
    const ReadScope sl(lock);
    int index = 0;
    for (const auto& r : state.tracks)
    {
        if (r.getTrack().get() == track.get())
            return index;
        ++index;
    }
    return -1;
}

int TrackList::getIndexOf(ITrackRef::Ptr ref) const
{
    const ReadScope sl(lock);
    return getIndexOf(ref, state.tracks);
}

int TrackList::getIndexOf(ITrackRef::Ptr ref, const RefList& tracks)
{
    int index = 0;
    for (const auto& r : tracks)
    {
        if (static_cast<const ITrackRef*>(&r) == ref.get())
            return index;
        ++index;
    }
    return -1;
}

void TrackList::updateTrackRefsWithTrack(Track::Ptr track, MediaPtr medium)
{
    // Holds the replaced tracks until the lock is left, as one of these may be the last reference.
    std::vector<Track::Ptr> previous;
    const WriteScope sl(lock);
    for (auto& r : state.tracks)
    {
        if (r.getTrackMedia() == medium)
        {
            previous.push_back(r.getTrack());
            r.setTrack(track);
        }
    }
}

} // namespace oc
