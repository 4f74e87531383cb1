/*
 * Maps rows of table Artist to objects and keeps artists in two maps, by ID and by name. The
 * select lookups all build their object in loadOne; getByArtistID alone tries the cache first and
 * stores what it loaded, and insert is the other way into the maps. Inserting and updating share
 * bindColumns, so their SQL must list the columns in the same order. Deleting also removes the
 * artist's rows in ArtistImage.
 */
#include <oc_data/library/ArtistRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{

ArtistRepository::ArtistRepository() = default;

ArtistRepository::ArtistRepository(juce::ReferenceCountedObjectPtr<Database> db) : Repository(db)
{
}

ArtistRepository::~ArtistRepository()
{
    // The qualified name makes plain that this class's own Close runs, since virtual calls in a
    // destructor do not reach a subclass.
    ArtistRepository::Close();
}

void ArtistRepository::Close()
{
    byID.clear();
    byName.clear();
}

juce::String ArtistRepository::SelectColumns()
{
    return "A.ArtistID, A.MBID, A.FacebookID, A.FacebookLink, A.Name, A.ImageSearchPerformed, A.StorageSize ";
}

juce::String ArtistRepository::SelectPrefix()
{
    return "SELECT " + SelectColumns() + "FROM Artist A ";
}

// The where clause takes either one ID or a list of texts: id is bound only when texts is empty
// and is ignored otherwise. With {mbid, name} the texts go to placeholders 1 and 2, because SQLite
// counts parameters from 1 while the array starts at 0. Only one row is read, however many match.
Artist::Ptr ArtistRepository::loadOne(const juce::String& where, const juce::StringArray& texts,
                                      juce::int64 id)
{
    ScopedStatement st(*DB(), SelectPrefix() + where);
    if (texts.isEmpty())
        DB()->BindInt64(st.handle(), 1, id);
    for (int i = 0; i < texts.size(); ++i)
        DB()->BindText(st.handle(), i + 1, texts[i]);
    if (!st.step())
        return nullptr;
    Artist::Ptr artist = new Artist();
    int column = 0;
    artist->FromDB(DB(), st.get(), column);
    return artist;
}

void ArtistRepository::cache(const Artist::Ptr& artist)
{
    byID[artist->ArtistID()] = artist;
    byName[artist->Name()] = artist;
}

Artist::Ptr ArtistRepository::getByArtistID(juce::int64 id)
{
    if (auto it = byID.find(id); it != byID.end())
        return it->second;
    Artist::Ptr artist = loadOne("WHERE ArtistID = ?", {}, id);
    // A miss is not remembered, so asking again for an unknown ID queries the table again.
    if (artist != nullptr)
        cache(artist);
    return artist;
}

Artist::Ptr ArtistRepository::getByName(const juce::String& name)
{
    return loadOne("WHERE Name IS NOT NULL AND Name <> '' AND Name = ?", {name}, 0);
}

Artist::Ptr ArtistRepository::GetByMBIDOrName(const juce::String& mbid, const juce::String& name)
{
    // The <> '' tests keep an empty argument from matching rows with empty fields. With mbid ""
    // and name "Abba", only the name half can match.
    Artist::Ptr artist = loadOne("WHERE (MBID IS NOT NULL AND MBID <> '' AND MBID = ?) OR "
                                 "(Name IS NOT NULL AND Name <> '' AND Name = ?)",
                                 {mbid, name}, 0);
    return artist != nullptr ? artist : Artist::Ptr(new Artist());
}

namespace
{
// Placeholders 1 to 6 belong to this function; update adds the ID as 7 after calling it.
void bindColumns(Database& db, sqlite3_stmt** stmt, const Artist& artist)
{
    db.BindText(stmt, 1, artist.MBID());
    db.BindText(stmt, 2, artist.FacebookID());
    db.BindText(stmt, 3, artist.FacebookLink());
    db.BindText(stmt, 4, artist.Name());
    db.BindBool(stmt, 5, artist.ImageSearchPerformed());
    db.BindInt64(stmt, 6, artist.StorageSize());
}
} // namespace

void ArtistRepository::insert(Artist::Ptr artist)
{
    ScopedStatement st(
        *DB(), "INSERT INTO Artist (MBID, FacebookID, FacebookLink, Name, ImageSearchPerformed, "
               "StorageSize) VALUES (?, ?, ?, ?, ?, ?)");
    bindColumns(*DB(), st.handle(), *artist);
    // The new ID must be in the object before cache() runs, or the artist would be filed under its
    // old one.
    artist->ArtistID(DB()->ExecInsert(st.handle()));
    cache(artist);
}

void ArtistRepository::update(Artist::Ptr artist)
{
    ScopedStatement st(*DB(), "UPDATE Artist SET MBID=?, FacebookID=?, FacebookLink=?, Name=?, "
                                      "ImageSearchPerformed=?, StorageSize=? WHERE ArtistID = ?");
    bindColumns(*DB(), st.handle(), *artist);
    DB()->BindInt64(st.handle(), 7, artist->ArtistID());
    DB()->StepNonQuery(st.handle());
}

void ArtistRepository::Delete(juce::int64 id)
{
    for (const char* sql :
         {"DELETE FROM Artist WHERE ArtistID = ?", "DELETE FROM ArtistImage WHERE ArtistID = ?"})
    {
        ScopedStatement st(*DB(), sql);
        DB()->BindInt64(st.handle(), 1, id);
        DB()->StepNonQuery(st.handle());
    }
    if (auto it = byID.find(id); it != byID.end())
    {
        // The name cache may hold the artist under a name it no longer has, so search by object.
        for (auto n = byName.begin(); n != byName.end();)
            n = n->second == it->second ? byName.erase(n) : std::next(n);
        // Erased only after the loop, which still compares against it->second.
        byID.erase(it);
    }
    // Catches name entries whose object carries this ID but is not the one byID held, including
    // when byID had no entry at all.
    for (auto n = byName.begin(); n != byName.end();)
        n = n->second->ArtistID() == id ? byName.erase(n) : std::next(n);
}

void ArtistRepository::Delete(Artist& artist)
{
    Delete(artist.ArtistID());
    artist.ArtistID(0);
}

void ArtistRepository::Clear()
{
    DB()->ExecNonQuery(juce::String("DELETE FROM Artist"));
    DB()->ExecNonQuery(juce::String("DELETE FROM ArtistImage"));
    byID.clear();
    byName.clear();
}

bool ArtistRepository::isInUse(juce::int64 id)
{
    ScopedStatement st(*DB(), "SELECT COUNT(*) FROM Track WHERE ArtistID=?");
    DB()->BindInt64(st.handle(), 1, id);
    // COUNT(*) gives one row even when no track matches, so the result rests on the number and not
    // on whether a row came back.
    return st.step() && sqlite3_column_int64(st.get(), 0) > 0;
}

} // namespace oc
