/*
 * Locates and deletes an artist's image folder and fills an artist from a database row.
 */
#include <oc_data/library/Artist.h>

#include <oc_basics/settings/Options.h>

namespace oc
{

juce::File Artist::ArtistFolder(juce::int64 id)
{
    return Options::StorageDirectory().getChildFile("artists").getChildFile(juce::String(id));
}

void Artist::removeFiles()
{
    const juce::File folder = Folder();
    if (folder.isDirectory())
        folder.deleteRecursively();
}

void Artist::FromDB(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt, int& column)
{
    // Each read moves column on by one, so this order must match ArtistRepository::SelectColumns;
    // a NULL in an integer column becomes 0.
    ArtistID(sqlite3_column_int64(stmt, column++));
    MBID(Database::ColumnText(stmt, column++));
    FacebookID(Database::ColumnText(stmt, column++));
    FacebookLink(Database::ColumnText(stmt, column++));
    Name(Database::ColumnText(stmt, column++));
    ImageSearchPerformed(Database::ColumnBool(stmt, column++));
    StorageSize(sqlite3_column_int64(stmt, column++));
}

} // namespace oc
