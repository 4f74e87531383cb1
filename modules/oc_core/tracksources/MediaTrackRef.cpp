/*
 * Presents a recorded song as a playlist track: the constructor wraps the media in a
 * MediaTrackMedia, and pinned state and column texts are read from it on each call.
 */
#include <oc_core/tracksources/MediaTrackRef.h>

#include <oc_data/tracks/ITrackList.h>

namespace oc
{
MediaTrackRef::MediaTrackRef(juce::int64 id, Media::Ptr media, BufferPoolHolder::Ptr blockPool)
    : entryID(id), medium(new MediaTrackMedia(std::move(media))), pool(std::move(blockPool))
{
}

bool MediaTrackRef::getPinned() const
{
    return medium->media()->Pinned();
}

juce::String MediaTrackRef::getColumnString(int column) const
{
    // Columns 1 to 6 have a text; other numbers give an empty string, as does column 3 for a media
    // without an artist.
    const auto& media = *medium->media();
    const auto artist = media.MediaArtist() != nullptr ? media.MediaArtist()->Name() : juce::String();
    switch (column)
    {
        case 1:
            return media.Title();
        case 2:
            return media.LengthInSecondsString();
        case 3:
            return artist;
        case 4:
            return media.Album();
        case 5:
            return media.SourceFeedName();
        case 6:
            return media.ToShortTitle();
        default:
            return {};
    }
}
} // namespace oc
