/*
 * Compares playlist entries, clears them and fills them from a joined database row.
 */
#include <oc_core/entities/PlaylistEntry.h>

namespace oc
{
bool PlaylistEntry::operator==(const PlaylistEntry& other) const
{
    // Comparing media by pointer means two loads of one row differ, while copies of an entry stay
    // equal.
    return playlistID == other.playlistID && playlistEntryID == other.playlistEntryID &&
           media.get() == other.media.get();
}

void PlaylistEntry::Clear()
{
    playlistEntryID = playlistID = mediaID = dropboxID = 0;
    media = nullptr;
    pos = 0;
}

void PlaylistEntry::FromDB(Database::Ptr database, sqlite3_stmt* stmt)
{
    playlistEntryID = sqlite3_column_int64(stmt, 0);
    playlistID = sqlite3_column_int64(stmt, 1);
    mediaID = sqlite3_column_int64(stmt, 2);
    pos = sqlite3_column_int(stmt, 3);
    created = Database::ColumnTime(stmt, 4);
    media = new Media();
    // Columns 0 to 4 are the entry's own, so the media's begin at 5, matching
    // PlaylistRepository::SelectPrefixPlaylistEntry.
    int column = 5;
    media->FromDB(std::move(database), stmt, column);
}

juce::String PlaylistEntry::ToDbgString() const
{
    return "PlaylistEntry " + juce::String((int) playlistEntryID) + ", Media " +
           (media != nullptr ? media->Title() : juce::String(" null"));
}
} // namespace oc
