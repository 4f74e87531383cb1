/*
 * Fills a row from a stored playlist and answers for it; without a playlist it matches nothing and
 * reports the epoch.
 */
#include <oc_core/general/FeedEntryPlaylist.h>

namespace oc
{
void FeedEntryPlaylist::InitFromPlaylist(PersonalPlaylist::Ptr value)
{
    // Must not be null, as its title is read at once.
    playlist = std::move(value);
    Text(playlist->title());
    Subtext(playlist->subtitle());
    ShowDisclosure(false);
}

juce::Time FeedEntryPlaylist::LastActivity() const
{
    return playlist != nullptr ? playlist->lastActivity() : FeedEntry::LastActivity();
}

bool FeedEntryPlaylist::isEntryFor(ITrackSource::Ptr source) const
{
    return playlist != nullptr && source != nullptr && playlist->trackSourceID() == source->trackSourceID();
}
} // namespace oc
