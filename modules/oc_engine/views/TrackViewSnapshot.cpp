/*
 * Turns a track list into a fixed array of rows. The constructor filters under the list's read
 * lock, sorts after releasing it, then numbers the rows and indexes them by reference. That index
 * serves find, and through it markPlaying, which moves the playing mark without rebuilding
 * anything.
 */
#include <oc_engine/views/TrackViewSnapshot.h>

#include <algorithm>

namespace oc
{
namespace
{
bool passes(const TrackRef& ref, const TrackViewSnapshot::Settings& settings)
{
    if (settings.pinnedOnly && !ref.getPinned())
        return false;
    // An empty text lets every reference through that passed the pin test; otherwise a match in
    // column 1 or column 3 is enough, ignoring case.
    if (settings.text.isEmpty())
        return true;
    return ref.getColumnString(1).containsIgnoreCase(settings.text)
           || ref.getColumnString(3).containsIgnoreCase(settings.text);
}
} // namespace

TrackViewSnapshot::TrackViewSnapshot(const TrackList& source, const Settings& settings,
                                     const ITrackRef* playing)
    : list(&source), marked(playing)
{
    {
        auto locked = source.getState();
        const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
        for (auto& ref : locked.state.tracks)
            if (passes(ref, settings))
                rows.push_back(std::make_unique<Row>(0, &ref == playing, TrackRef::Ptr(const_cast<TrackRef*>(&ref))));
    }

    // Column 0 means the list's own order, and the direction is then ignored.
    if (settings.column != 0)
    {
        // Each key is read once: a track's texts sit behind small locks, too slow to take per comparison.
        std::vector<std::pair<juce::String, std::unique_ptr<Row>>> keyed;
        keyed.reserve(rows.size());
        for (auto& row : rows)
        {
            // A reference without a track sorts under an empty key, so it comes first when
            // ascending and last when descending.
            auto track = row->getTrackRef()->getITrack();
            keyed.emplace_back(track != nullptr ? track->getColumnString(settings.column) : juce::String(),
                               std::move(row));
        }
        if (settings.ascending)
            std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
        else
            std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return b.first < a.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            rows[i] = std::move(keyed[i].second);
    }

    // Rows were made with index 0, since their place is known only after sorting.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i]->index = (int) i;
        byRef[rows[i]->getTrackRef().get()] = rows[i].get();
    }
}

std::pair<int, int> TrackViewSnapshot::markPlaying(const ITrackRef* ref) const
{
    std::pair<int, int> changed{-1, -1};
    if (auto* row = marked != nullptr ? find(marked) : nullptr)
    {
        row->setPlaying(false);
        changed.first = row->getIndex();
    }
    // Remembered even when the reference has no row here; the next call then finds nothing to
    // unmark and returns -1 as its first value.
    marked = ref;
    if (auto* row = ref != nullptr ? find(ref) : nullptr)
    {
        row->setPlaying(true);
        changed.second = row->getIndex();
    }
    return changed;
}

const TrackViewSnapshot::Row* TrackViewSnapshot::find(const ITrackRef* ref) const
{
    auto found = byRef.find(ref);
    return found != byRef.end() ? found->second : nullptr;
}
} // namespace oc
