/*
 * Moves an album's fields between the object and a database row, and locates and deletes its cover
 * files, which are named after the album id.
 */
#include <oc_data/library/Album.h>

#include <oc_basics/settings/Options.h>

namespace oc
{

// Album 12 with "_playlist.jpg" gives "12_playlist.jpg" in "albums". The id must be set first, and
// changing it later points to other files.
juce::File Album::imagePath(const char* suffix) const
{
    return Options::StorageDirectory().getChildFile("albums").getChildFile(juce::String(getAlbumID()) +
                                                                           suffix);
}

void Album::removeFiles()
{
    getSlideshowPortraitImagePath().deleteFile();
    getSlideshowLandscapeImagePath().deleteFile();
    getNowPlayingImagePath().deleteFile();
    getPlaylistImagePath().deleteFile();
}

void Album::fromDB(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt, int& column)
{
    // The reads must follow the column order of the query; column ends up just past the last one
    // read, ready for the caller.
    setAlbumID(sqlite3_column_int64(stmt, column++));
    setMBID(Database::ColumnText(stmt, column++));
    setName(Database::ColumnText(stmt, column++));
    setYear(sqlite3_column_int(stmt, column++));
    setShopUrl(Database::ColumnText(stmt, column++));
    setAlbumArtSearchPerformed(Database::ColumnBool(stmt, column++));
}

void Album::toDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& column)
{
    // One local reference serves both the null test and the id, since another thread may replace
    // the artist in between.
    const Artist::Ptr a = getArtist();
    db->BindInt64(&stmt, column++, a != nullptr ? a->ArtistID() : 0);
    db->BindText(&stmt, column++, getMBID());
    db->BindText(&stmt, column++, getName());
    db->BindInt(&stmt, column++, getYear());
    db->BindText(&stmt, column++, getShopUrl());
    db->BindBool(&stmt, column++, getAlbumArtSearchPerformed());
}

} // namespace oc
