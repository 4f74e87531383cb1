#pragma once

#include <oc_core/general/FeedEntry.h>
#include <oc_core/tracksources/PersonalPlaylist.h>

namespace oc
{
/** A row standing for a stored personal playlist. */
class FeedEntryPlaylist : public FeedEntry
{
public:
    /** Keeps the playlist; its title and subtitle become the texts. */
    void InitFromPlaylist(PersonalPlaylist::Ptr playlist);

    int Type() const override { return ePlaylist; }
    juce::Time LastActivity() const override;
    bool isEntryFor(ITrackSource::Ptr source) const override;
    int DisplayHeight() const override { return 60; }

    const PersonalPlaylist::Ptr& EntryPlaylist() const { return playlist; }
    void EntryPlaylist(PersonalPlaylist::Ptr value) { playlist = std::move(value); }

private:
    PersonalPlaylist::Ptr playlist;
};
} // namespace oc
