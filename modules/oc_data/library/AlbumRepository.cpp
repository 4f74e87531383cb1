/*
 * Reads and writes rows of table Album and hands out one shared object per album. A lookup tries
 * one of two maps, by ID or by artist and name; on a miss it runs a select whose row passes
 * through readRow and then cache. readRow fetches the artist from the ArtistRepository, held only
 * by reference, so that repository must stay alive while lookups run. Inserting sets the new ID
 * before caching, and removing deletes the row before it clears the maps.
 */
#include <oc_data/library/AlbumRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
namespace
{
/** Binds through the album's toDB, which works on a copy of the handle. When a bind fails the database
    has finalized the statement already, so the scoped statement must forget it rather than free it again. */
void bindAlbum(Database& db, ScopedStatement& st, Album& album)
{
    try
    {
        int index = 1;
        album.toDB(&db, st.get(), index);
    }
    catch (...)
    {
        bool alive = false;
        // Walks the statements still open on this connection and compares addresses only, so a
        // finalized statement is never touched.
        for (sqlite3_stmt* s = sqlite3_next_stmt(db.Handle(), nullptr); s != nullptr && !alive;
             s = sqlite3_next_stmt(db.Handle(), s))
            alive = s == st.get();
        if (!alive)
            *st.handle() = nullptr;
        throw;
    }
}
} // namespace

AlbumRepository::AlbumRepository(ArtistRepository& artists) : artists(artists)
{
}

AlbumRepository::AlbumRepository(ArtistRepository& artists, juce::ReferenceCountedObjectPtr<Database> db)
    : Repository(db), artists(artists)
{
}

AlbumRepository::~AlbumRepository()
{
    AlbumRepository::Close();
}

void AlbumRepository::Close()
{
    byID.clear();
    byKey.clear();
}

juce::String AlbumRepository::getSelectColumns()
{
    // readRow lets Album::fromDB take the leading columns and reads ArtistID where that stopped,
    // so ArtistID must stay last.
    return "AL.AlbumID, AL.MBID, AL.Name, AL.Year, AL.ShopUrl, AL.AlbumArtSearchPerformed, AL.ArtistID ";
}

juce::String AlbumRepository::getSelectPrefix()
{
    return "SELECT " + getSelectColumns() + "FROM Album AL ";
}

juce::String AlbumRepository::getArtistAlbumCacheKey(const Artist::Ptr& artist, const juce::String& name)
{
    return (artist != nullptr ? artist->Name() : juce::String()) + "_" + name;
}

// The ID check matters when a name lookup misses although the album is loaded. Say album 7 was
// cached under "Abba_Gold" and then renamed "Gold II" and updated: getByName finds no such key,
// reads row 7 and gets the existing object from byID. The caller's cache() then adds the second
// key.
Album::Ptr AlbumRepository::readRow(sqlite3_stmt* stmt)
{
    int column = 0;
    Album::Ptr album = new Album();
    album->fromDB(DB(), stmt, column);
    // SQLite reads a NULL integer as 0, so a row without an artist skips the artist lookup below.
    const juce::int64 artistID = sqlite3_column_int64(stmt, column);
    // Another lookup may have loaded the same row already; every caller must share that one object.
    if (auto it = byID.find(album->getAlbumID()); it != byID.end())
        return it->second;
    if (artistID != 0)
        album->setArtist(artists.getByArtistID(artistID));
    return album;
}

void AlbumRepository::cache(const Album::Ptr& album)
{
    // The key is built from the album's present artist and name, so ID, artist and name must be
    // set before this runs.
    byID[album->getAlbumID()] = album;
    byKey[getArtistAlbumCacheKey(album->getArtist(), album->getName())] = album;
}

Album::Ptr AlbumRepository::getByAlbumID(juce::int64 id)
{
    if (auto it = byID.find(id); it != byID.end())
        return it->second;
    ScopedStatement st(*DB(), getSelectPrefix() + "WHERE AlbumID = ?");
    DB()->BindInt64(st.handle(), 1, id);
    if (!st.step())
        return nullptr;
    Album::Ptr album = readRow(st.get());
    cache(album);
    return album;
}

Album::Ptr AlbumRepository::getByName(Artist::Ptr artist, const juce::String& name)
{
    if (auto it = byKey.find(getArtistAlbumCacheKey(artist, name)); it != byKey.end())
        return it->second;
    // The artist belongs to the lookup: two artists' albums of the same name are two albums.
    ScopedStatement st(
        *DB(), getSelectPrefix() +
                   "WHERE AL.Name IS NOT NULL AND AL.Name <> '' AND AL.Name = ? AND AL.ArtistID = ?");
    DB()->BindText(st.handle(), 1, name);
    // A null artist is searched as ArtistID 0, which keeps the lookup from matching an album of
    // the same name by a known artist.
    DB()->BindInt64(st.handle(), 2, artist != nullptr ? artist->ArtistID() : 0);
    if (!st.step())
        return nullptr;
    Album::Ptr album = readRow(st.get());
    cache(album);
    return album;
}

void AlbumRepository::insert(Album::Ptr album)
{
    ScopedStatement st(
        *DB(), "INSERT INTO Album (ArtistID, MBID, Name, Year, ShopUrl, AlbumArtSearchPerformed) "
               "VALUES (?, ?, ?, ?, ?, ?)");
    bindAlbum(*DB(), st, *album);
    album->setAlbumID(DB()->ExecInsert(st.handle()));
    cache(album);
}

void AlbumRepository::update(Album::Ptr album)
{
    ScopedStatement st(*DB(), "UPDATE Album SET ArtistID=?, MBID=?, Name=?, Year=?, ShopUrl=?, "
                                      "AlbumArtSearchPerformed=? WHERE AlbumID = ?");
    bindAlbum(*DB(), st, *album);
    // The six SET columns take placeholders 1 to 6, which leaves 7 for the ID in the WHERE clause.
    DB()->BindInt64(st.handle(), 7, album->getAlbumID());
    DB()->StepNonQuery(st.handle());
}

void AlbumRepository::remove(juce::int64 id)
{
    ScopedStatement st(*DB(), "DELETE FROM Album WHERE AlbumID = ?");
    DB()->BindInt64(st.handle(), 1, id);
    DB()->StepNonQuery(st.handle());
    byID.erase(id);
    // The album may have been renamed since it was cached, and may sit under several keys, so the
    // whole map is searched by ID instead of rebuilding one key.
    for (auto it = byKey.begin(); it != byKey.end();)
        it = it->second->getAlbumID() == id ? byKey.erase(it) : std::next(it);
}

void AlbumRepository::remove(Album::Ptr album)
{
    if (album != nullptr)
        remove(album->getAlbumID());
}

bool AlbumRepository::isInUse(juce::int64 id)
{
    ScopedStatement st(*DB(), "SELECT COUNT(*) FROM Track WHERE AlbumID=?");
    DB()->BindInt64(st.handle(), 1, id);
    return st.step() && sqlite3_column_int64(st.get(), 0) > 0;
}

} // namespace oc
