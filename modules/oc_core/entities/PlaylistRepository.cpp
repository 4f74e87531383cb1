/*
 * Saves and loads mobile playlists over one connection, which the embedded media repository
 * shares. Init must come first; the kept statements are then prepared on first use and finalized
 * by Close. A load reads the playlist row, then its entries joined with media and artist, and last
 * picks the current entry from that list. Storing a playlist writes its row alone, and entries are
 * written one by one. Deleting an entry can also remove its media row and files.
 */
#include <oc_core/entities/PlaylistRepository.h>

#include <oc_data/library/ArtistRepository.h>

#include <oc_basics/db/ScopedStatement.h>
#include <oc_basics/db/Transaction.h>

namespace oc
{
namespace
{
/** Resets a kept statement however the operation using it ends. */
class ResetOnExit
{
public:
    ResetOnExit(Database& database, sqlite3_stmt** statement) : db(database), stmt(statement) {}
    // SQLite refuses new bindings on a statement that was stepped and not reset, and a SELECT left
    // midway holds its read open.
    ~ResetOnExit()
    {
        if (*stmt != nullptr)
            db.Reset(stmt);
    }

private:
    Database& db;
    sqlite3_stmt** stmt;
};

// Fills the slot on first use. Close sets it back to null, so the next use prepares again on the
// connection Init has given.
void prepareOnce(Database& db, sqlite3_stmt** stmt, const juce::String& sql)
{
    if (*stmt == nullptr)
        db.Prepare(sql, stmt);
}
} // namespace

PlaylistRepository::~PlaylistRepository()
{
    Close();
}

void PlaylistRepository::Init(Database::Ptr database)
{
    db = database;
    mediaRepository.Init(std::move(database));
}

void PlaylistRepository::Close()
{
    // SQLite does not fully close a connection that still has unfinalized statements. Null slots
    // let this loop run again, as it does when the destructor follows an explicit Close.
    for (auto* stmt : {&insertPlaylistStatement, &insertEntryStatement, &updatePlaylistStatement,
                       &deleteEntryStatement, &selectPlaylistStatement, &selectEntriesStatement})
    {
        if (*stmt != nullptr)
            sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    mediaRepository.Close();
}

juce::String PlaylistRepository::SelectColumnsPlaylistEntry()
{
    // PlaylistEntry::FromDB reads these by number, so their order and count must change together
    // with it.
    return "PE.PlaylistEntryID, PE.PlaylistID, PE.MediaID, PE.Pos, PE.Created ";
}

juce::String PlaylistRepository::SelectPrefixPlaylistEntry()
{
    // The media columns follow the entry's five, where FromDB expects them at index 5; the
    // trailing blank lets callers append a WHERE clause.
    return "SELECT " + SelectColumnsPlaylistEntry() + ", " + MediaRepository::SelectColumns() + ", " +
           ArtistRepository::SelectColumns() + "FROM MobilePlaylistEntry PE " +
           "INNER JOIN Media M ON M.MediaID = PE.MediaID " +
           "INNER JOIN Artist A ON A.ArtistID = M.ArtistID ";
}

Playlist::Ptr PlaylistRepository::GetByID(juce::int64 id)
{
    prepareOnce(*db, &selectPlaylistStatement,
                "SELECT PlaylistID, CurrentEntryID, CurrentFrame FROM MobilePlaylist WHERE PlaylistID = ?");
    Playlist::Ptr playlist;
    {
        // The inner scope resets the statement on both ways out, the early return and the normal
        // end, before the entries are read.
        const ResetOnExit reset(*db, &selectPlaylistStatement);
        db->BindInt64(&selectPlaylistStatement, 1, id);
        if (db->Step(&selectPlaylistStatement) != SQLITE_ROW)
            return nullptr;
        playlist = new Playlist();
        playlist->PlaylistID(sqlite3_column_int64(selectPlaylistStatement, 0));
        playlist->CurrentEntryID(sqlite3_column_int64(selectPlaylistStatement, 1));
        playlist->CurrentFrame(sqlite3_column_int64(selectPlaylistStatement, 2));
    }
    GetEntriesByID(id, playlist->Entries());
    // The entries must be loaded by now, since Find searches them. An id that is not among them
    // gives an empty current entry, while CurrentEntryID keeps the stored number.
    playlist->CurrentEntry(playlist->CurrentEntryID() != 0 ? playlist->Find(playlist->CurrentEntryID())
                                                           : PlaylistEntry());
    return playlist;
}

void PlaylistRepository::GetEntriesByID(juce::int64 id, std::list<PlaylistEntry>& out)
{
    // Ordered, so that a reloaded list keeps the order the user saw.
    prepareOnce(*db, &selectEntriesStatement,
                SelectPrefixPlaylistEntry() + "WHERE PE.PlaylistID = ? ORDER BY PE.Pos, PE.PlaylistEntryID");
    const ResetOnExit reset(*db, &selectEntriesStatement);
    db->BindInt64(&selectEntriesStatement, 1, id);
    while (db->Step(&selectEntriesStatement) == SQLITE_ROW)
    {
        PlaylistEntry entry;
        entry.FromDB(db, selectEntriesStatement);
        out.push_back(std::move(entry));
    }
}

void PlaylistRepository::Insert(const Playlist::Ptr& playlist)
{
    prepareOnce(*db, &insertPlaylistStatement,
                "INSERT INTO MobilePlaylist (CurrentEntryID, CurrentFrame) VALUES (?, ?)");
    const ResetOnExit reset(*db, &insertPlaylistStatement);
    // The id comes from CurrentEntry, not from CurrentEntryID, so setting that number alone has no
    // effect on the row; an empty current entry is stored as 0.
    db->BindInt64(&insertPlaylistStatement, 1, playlist->CurrentEntry().PlaylistEntryID());
    db->BindInt64(&insertPlaylistStatement, 2, playlist->CurrentFrame());
    playlist->PlaylistID(db->ExecInsert(&insertPlaylistStatement));
}

void PlaylistRepository::Update(const Playlist::Ptr& playlist)
{
    prepareOnce(*db, &updatePlaylistStatement,
                "UPDATE MobilePlaylist SET CurrentEntryID=?, CurrentFrame=? WHERE PlaylistID = ?");
    const ResetOnExit reset(*db, &updatePlaylistStatement);
    db->BindInt64(&updatePlaylistStatement, 1, playlist->CurrentEntry().PlaylistEntryID());
    db->BindInt64(&updatePlaylistStatement, 2, playlist->CurrentFrame());
    db->BindInt64(&updatePlaylistStatement, 3, playlist->PlaylistID());
    db->ExecNonQuery(&updatePlaylistStatement);
}

void PlaylistRepository::Insert(PlaylistEntry& entry)
{
    // Replaces any Created the caller had set; the object keeps the new time along with its new
    // id.
    entry.Created(juce::Time::getCurrentTime());
    prepareOnce(
        *db, &insertEntryStatement,
        "INSERT INTO MobilePlaylistEntry (PlaylistID, MediaID, DropboxID, Pos, Created) VALUES (?, ?, ?, "
        "?, ?)");
    const ResetOnExit reset(*db, &insertEntryStatement);
    db->BindInt64(&insertEntryStatement, 1, entry.PlaylistID());
    db->BindInt64(&insertEntryStatement, 2, entry.MediaID());
    db->BindInt64(&insertEntryStatement, 3, entry.DropboxID());
    db->BindInt(&insertEntryStatement, 4, entry.Pos());
    db->BindDateTime(&insertEntryStatement, 5, entry.Created());
    entry.PlaylistEntryID(db->ExecInsert(&insertEntryStatement));
}

void PlaylistRepository::Update(PlaylistEntry& entry)
{
    ScopedStatement stmt(*db, "UPDATE MobilePlaylistEntry SET PlaylistID=?, MediaID=?, DropboxID=?, Pos=?, "
                              "Created=? WHERE PlaylistEntryID = ?");
    db->BindInt64(stmt.handle(), 1, entry.PlaylistID());
    db->BindInt64(stmt.handle(), 2, entry.MediaID());
    db->BindInt64(stmt.handle(), 3, entry.DropboxID());
    db->BindInt(stmt.handle(), 4, entry.Pos());
    // Created is written as the entry holds it, unlike in Insert, which sets it to now.
    db->BindDateTime(stmt.handle(), 5, entry.Created());
    db->BindInt64(stmt.handle(), 6, entry.PlaylistEntryID());
    db->StepNonQuery(stmt.handle());
}

void PlaylistRepository::Update(const Media::Ptr& media)
{
    mediaRepository.Update(media);
}

void PlaylistRepository::Delete(const Playlist::Ptr& playlist)
{
    for (const auto* sql : {"DELETE FROM MobilePlaylist WHERE PlaylistID = ?",
                            "DELETE FROM MobilePlaylistEntry WHERE PlaylistID = ?"})
    {
        ScopedStatement stmt(*db, sql);
        db->BindInt64(stmt.handle(), 1, playlist->PlaylistID());
        db->StepNonQuery(stmt.handle());
    }
}

void PlaylistRepository::Delete(PlaylistEntry& entry)
{
    // The entry and its media go together; a caller batching many changes keeps its own transaction.
    auto transaction = sqlite3_get_autocommit(db->Handle()) != 0 ? Transaction(*db) : Transaction();
    prepareOnce(*db, &deleteEntryStatement,
                "DELETE FROM MobilePlaylistEntry WHERE PlaylistID = ? AND PlaylistEntryID = ?");
    {
        const ResetOnExit reset(*db, &deleteEntryStatement);
        db->BindInt64(&deleteEntryStatement, 1, entry.PlaylistID());
        db->BindInt64(&deleteEntryStatement, 2, entry.PlaylistEntryID());
        db->ExecNonQuery(&deleteEntryStatement);
    }

    // A media row may be shared by entries of other playlists and by the radio-source queue: it goes only
    // with its last user, and then its files go with it, or they would stay on disk with nothing to find
    // them.
    const auto& media = entry.EntryMedia();
    // The entry row is already deleted here, so it no longer counts as a user of the media. With
    // media 7 in two entries and no queue, deleting the first entry finds the other and keeps the
    // media; deleting the second purges it.
    const auto purge =
        media != nullptr && media->MediaID() != 0 && !mediaRepository.IsReferenced(media->MediaID());
    if (purge)
        mediaRepository.Delete(media);
    transaction.commit();
    // With a transaction opened here, the files are touched after its commit, because a rollback
    // can bring back rows but not files.
    if (purge)
    {
        media->Deleted(true);
        media->RemoveFiles();
    }
}

void PlaylistRepository::Clear()
{
    // Media rows and files are left alone, unlike when entries are deleted one at a time.
    db->ExecNonQuery("DELETE FROM MobilePlaylist");
    db->ExecNonQuery("DELETE FROM MobilePlaylistEntry");
}
} // namespace oc
