/*
 * Reads and writes the cloud folder's entries as rows of one table. The lookups pass a clause and
 * an optional binding function to load, which appends them to the common SELECT and turns the rows
 * into records; loadOne keeps just the first. Insert and Update share one binding helper, and rows
 * are changed or deleted by their id, not by path.
 */
#include <oc_core/entities/DropboxRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
// Dropbox::Fill reads these columns by position, so both must change together. The trailing space
// lets a WHERE or ORDER BY be appended directly.
const char* const DropboxRepository::_GetPrefix =
    "SELECT DropboxID, Path, Rev, Hash, Bytes, IsDir, MimeType, Modified, Root, IsDeleted, IsChangedLocally, "
    "LastPlayed FROM Dropbox ";

namespace
{
// Positions 1 to 11 match the column lists of both Insert and Update. The id is left out because
// Insert has none yet; Update binds it at 12.
void bindFields(Database& db, sqlite3_stmt** stmt, const Dropbox& entry)
{
    db.BindText(stmt, 1, entry.Path());
    db.BindText(stmt, 2, entry.Rev());
    db.BindText(stmt, 3, entry.Hash());
    db.BindInt64(stmt, 4, entry.Bytes());
    db.BindBool(stmt, 5, entry.IsDir());
    db.BindText(stmt, 6, entry.MimeType());
    db.BindText(stmt, 7, entry.Modified());
    db.BindText(stmt, 8, entry.Root());
    db.BindBool(stmt, 9, entry.IsDeleted());
    db.BindBool(stmt, 10, entry.IsChangedLocally());
    db.BindDateTime(stmt, 11, entry.LastPlayed());
}
} // namespace

void DropboxRepository::load(const juce::String& where,
                             const std::function<void(Database&, sqlite3_stmt**)>& bind,
                             std::list<Dropbox>& out)
{
    auto& db = *DB();
    // The clause becomes part of the SQL text, so callers put "?" in it and hand over values
    // through bind.
    ScopedStatement stmt(db, juce::String(_GetPrefix) + where);
    // The listings pass an empty function because they have no parameters; calling it would throw.
    if (bind)
        bind(db, stmt.handle());
    while (stmt.step())
    {
        Dropbox entry;
        // Fill moves the index twelve columns on, so it must start at 0 again for each row.
        int column = 0;
        entry.Fill(DB(), stmt.get(), column);
        out.push_back(entry);
    }
}

Dropbox DropboxRepository::loadOne(const juce::String& where,
                                   const std::function<void(Database&, sqlite3_stmt**)>& bind)
{
    std::list<Dropbox> rows;
    load(where, bind, rows);
    // There is no ORDER BY in the single lookups, so if several rows match, which one is returned
    // is up to SQLite.
    return rows.empty() ? Dropbox() : rows.front();
}

void DropboxRepository::Get(std::list<Dropbox>& out)
{
    load("ORDER BY Path", {}, out);
}

void DropboxRepository::GetLocallyChangedEntries(std::list<Dropbox>& out)
{
    load("WHERE IsChangedLocally = 1 ORDER BY Path", {}, out);
}

Dropbox DropboxRepository::GetByID(juce::int64 id)
{
    return loadOne("WHERE DropboxID = ?", [id](Database& db, sqlite3_stmt** s) { db.BindInt64(s, 1, id); });
}

Dropbox DropboxRepository::GetByPath(const juce::String& path)
{
    return loadOne("WHERE Path = ?", [&path](Database& db, sqlite3_stmt** s) { db.BindText(s, 1, path); });
}

Dropbox DropboxRepository::GetByPath(const juce::String& path, juce::int64 id)
{
    // Finds a duplicate path: if rows 5 and 7 both hold "/a", asking with id 5 returns row 7.
    return loadOne("WHERE Path = ? AND DropboxID <> ?",
                   [&path, id](Database& db, sqlite3_stmt** s)
                   {
                       db.BindText(s, 1, path);
                       db.BindInt64(s, 2, id);
                   });
}

void DropboxRepository::Insert(Dropbox& entry)
{
    auto& db = *DB();
    ScopedStatement stmt(db,
                         "INSERT INTO Dropbox (Path, Rev, Hash, Bytes, IsDir, MimeType, Modified, Root, "
                         "IsDeleted, IsChangedLocally, LastPlayed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bindFields(db, stmt.handle(), entry);
    // Writing the new id back lets the same record be passed to Update or Delete afterwards.
    entry.DropboxID(db.ExecInsert(stmt.handle()));
}

void DropboxRepository::Update(Dropbox& entry)
{
    auto& db = *DB();
    ScopedStatement stmt(db, "UPDATE Dropbox SET Path=?, Rev=?, Hash=?, Bytes=?, IsDir=?, MimeType=?, "
                             "Modified=?, Root=?, IsDeleted=?, IsChangedLocally=?, LastPlayed=? "
                             "WHERE DropboxID = ?");
    bindFields(db, stmt.handle(), entry);
    // An id that matches no row changes nothing, and SQLite does not treat that as an error.
    db.BindInt64(stmt.handle(), 12, entry.DropboxID());
    db.ExecNonQuery(stmt.handle());
}

void DropboxRepository::Delete(Dropbox& entry)
{
    auto& db = *DB();
    ScopedStatement stmt(db, "DELETE FROM Dropbox WHERE DropboxID = ?");
    db.BindInt64(stmt.handle(), 1, entry.DropboxID());
    db.ExecNonQuery(stmt.handle());
}

void DropboxRepository::Clear()
{
    DB()->ExecNonQuery("DELETE FROM Dropbox");
}
} // namespace oc
