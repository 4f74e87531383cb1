/*
 * Gives one list entry its texts and its way back to the list. The list and the recording are
 * fixed at construction, while the track can be exchanged at any time and is therefore copied out
 * under its guard. Since an entry may outlive its list, the list is reached only through the
 * shared link, and callers have to expect null.
 */
#include <oc_data/tracks/TrackRef.h>

#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/TrackList.h>

#include <oc_basics/strings/StringUtils.h>

namespace oc
{

// Without an owner the entry gets a link of its own that reads null, so the other methods can lock
// the link unchecked.
TrackRef::TrackRef(TrackList* owner, Track::Ptr t, juce::ReferenceCountedObjectPtr<TrackMedia> m)
    : list(owner != nullptr ? owner->getLink() : std::make_shared<ListBackLink>(nullptr)),
      track(std::move(t)),
      medium(std::move(m))
{
}

// Defined here because the header only declares TrackMedia, and releasing the recording needs the
// full type.
TrackRef::~TrackRef() = default;

ITrackMedia::Ptr TrackRef::getITrackMedia() const
{
    return medium.get();
}

juce::ReferenceCountedObjectPtr<ITrackList> TrackRef::getITrackList() const
{
    return getTrackList().get();
}

juce::ReferenceCountedObjectPtr<TrackList> TrackRef::getTrackList() const
{
    const std::lock_guard<std::mutex> guard(list->lock);
    // A non-null pointer may still belong to a list whose count has reached 0 and whose destructor
    // is waiting for this lock; the try fails then.
    if (list->list == nullptr || !list->list->tryIncReferenceCount())
        return nullptr;
    juce::ReferenceCountedObjectPtr<TrackList> held(list->list);
    // From a count of 2 the try makes 3 and `held` makes 4; this line takes back the first of the
    // two.
    list->list->decReferenceCountWithoutDeleting(); // the count held by `held` stays
    return held;
}

Track::Ptr TrackRef::getTrack() const
{
    return track.get();
}

juce::ReferenceCountedObjectPtr<TrackMedia> TrackRef::getTrackMedia() const
{
    return medium;
}

void TrackRef::setTrack(Track::Ptr value)
{
    track.set(std::move(value));
}

void TrackRef::setPinned(bool value)
{
    pinned.store(value);
    if (medium != nullptr)
        medium->setPinned(value);
}

juce::String TrackRef::getColumnString(int column) const
{
    // Taken once, so title, artist and album come from the same track even if setTrack() runs
    // meanwhile.
    const Track::Ptr t = getTrack();
    auto artistName = [&]
    {
        const Artist::Ptr a = t != nullptr ? t->getArtist() : nullptr;
        return a != nullptr ? a->Name() : juce::String();
    };
    auto title = [&] { return t != nullptr ? t->getTitle() : juce::String(); };

    switch (column)
    {
        case 1:
            return title();
        case 2:
            // The duration stays empty while the recording is still being written.
            if (medium != nullptr && medium->getWritingHasFinished())
                return StringUtils::getDurationString(medium->getLengthInSeconds());
            return {};
        case 3:
            return artistName();
        case 4:
        {
            const Album::Ptr a = t != nullptr ? t->getAlbum() : nullptr;
            return a != nullptr ? a->getName() : juce::String();
        }
        case 5:
        {
            const auto feed = medium != nullptr ? medium->getFeed() : nullptr;
            return feed != nullptr ? feed->getName() : juce::String();
        }
        case 6:
        {
            const juce::String ti = title();
            const juce::String ar = artistName();
            if (ti.isNotEmpty() && ar.isNotEmpty())
                return ti + " - " + ar;
            // With one of the two missing, the other stands alone without the dash; with both
            // missing the text is empty.
            return ti.isNotEmpty() ? ti : ar;
        }
        default:
            return {};
    }
}

} // namespace oc
