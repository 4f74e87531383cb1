/*
 * Moves media records between memory and table Media over one database connection. Lookups,
 * inserts, updates and deletes by ID each prepare a statement on first use and keep it in its own
 * slot until Close finalizes it, while Clear and IsReferenced hand their SQL text over directly.
 * Both lookups go through selectOne, which lets Media::FromDB fill the object from a joined row;
 * Insert and Update share write, whose binds follow one column order. A new column therefore has
 * to go into both SQL texts, the binds, the select list and FromDB together.
 */
#include <oc_core/entities/MediaRepository.h>

#include <oc_data/library/ArtistRepository.h>

#include <oc_basics/db/ScopedStatement.h>
#include <oc_basics/exceptions/OrvaException.h>

#include <functional>

namespace oc
{
namespace
{
// The 27 columns stand in the order write binds them. MediaID is not among them, because the new
// ID comes back from ExecInsert.
const char* const insertSql =
    "INSERT INTO Media (Filename, FileSize, StreamTag, StreamInOffset, PrimeOffset, InOffset, InSample, "
    "OutOffset, OutSample, LengthInFrames, SourceFeedName, SourceFeedHomepage, SourceFeedID, ContentType, "
    "ArtistID, Album, Title, Year, TrackNumber, TrackCount, MusicBrainzAlbumID, MusicBrainzTitleID, "
    "SampleRate, Pinned, SyncedWithDropbox, NeedsMusicBrainzSearch, LastPlayed) VALUES (?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Keeps the 27 columns in the order of insertSql so that one series of binds serves both
// statements; MediaID follows as parameter 28.
const char* const updateSql =
    "UPDATE Media SET Filename=?, FileSize=?, StreamTag=?, StreamInOffset=?, PrimeOffset=?, InOffset=?, "
    "InSample=?, OutOffset=?, OutSample=?, LengthInFrames=?, SourceFeedName=?, SourceFeedHomepage=?, "
    "SourceFeedID=?, ContentType=?, ArtistID=?, Album=?, Title=?, Year=?, TrackNumber=?, TrackCount=?, "
    "MusicBrainzAlbumID=?, MusicBrainzTitleID=?, SampleRate=?, Pinned=?, SyncedWithDropbox=?, "
    "NeedsMusicBrainzSearch=?, LastPlayed=? WHERE MediaID = ?";
} // namespace

MediaRepository::MediaRepository() = default;

MediaRepository::MediaRepository(Database::Ptr database) : db(std::move(database))
{
}

MediaRepository::~MediaRepository()
{
    // Members are destroyed after this body, so db still holds its reference to the connection
    // while the statements are finalized.
    Close();
}

void MediaRepository::Init()
{
    insertStatement = updateStatement = deleteStatement = selectByIDStatement = selectByFileStatement =
        nullptr;
}

// Statements belong to the connection that prepared them, so the slots are emptied before db
// changes. Call Close first if some are still prepared, or their handles are lost.
void MediaRepository::Init(Database::Ptr database)
{
    Init();
    db = std::move(database);
}

void MediaRepository::Close()
{
    for (auto* stmt :
         {&deleteStatement, &updateStatement, &insertStatement, &selectByIDStatement, &selectByFileStatement})
    {
        // An emptied slot makes a second Close harmless and lets the next call prepare the
        // statement again.
        if (*stmt != nullptr)
            sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

juce::String MediaRepository::SelectColumns()
{
    // Not the order of insertSql: MediaID comes first and ArtistID is left out.
    return "M.MediaID, M.Filename, M.FileSize, M.StreamTag, M.StreamInOffset, M.PrimeOffset, M.InOffset, "
           "M.InSample, M.OutOffset, M.OutSample, M.LengthInFrames, M.SourceFeedName, M.SourceFeedHomepage, "
           "M.SourceFeedID, M.ContentType, M.Album, M.Title, M.Year, M.TrackNumber, M.TrackCount, "
           "M.MusicBrainzAlbumID, M.MusicBrainzTitleID, M.SampleRate, M.Pinned, M.SyncedWithDropbox, "
           "M.NeedsMusicBrainzSearch, M.LastPlayed ";
}

juce::String MediaRepository::SelectPrefix()
{
    // The inner join drops a media row whose ArtistID has no match in Artist, so the lookups
    // report it as not found. FROM is appended straight to the artist columns, which have to end
    // in a blank.
    return "SELECT " + SelectColumns() + ", " + ArtistRepository::SelectColumns() + "FROM Media M " +
           "INNER JOIN Artist A ON M.ArtistID = A.ArtistID ";
}

Media::Ptr MediaRepository::selectOne(sqlite3_stmt** stmt, const juce::String& where,
                                      const std::function<void(sqlite3_stmt**)>& bind)
{
    // The where text counts only at the first call for a slot; afterwards the cached statement
    // runs whatever is passed, so each slot must keep to one condition.
    if (*stmt == nullptr)
        db->Prepare(SelectPrefix() + where, stmt);
    Media::Ptr media;
    try
    {
        bind(stmt);
        if (db->Step(stmt) == SQLITE_ROW)
        {
            media = new Media();
            int column = 0;
            media->FromDB(db, *stmt, column);
        }
    }
    catch (...)
    {
        // Without a reset, a failed lookup would leave the cached statement in mid-run, holding
        // its read open and refusing new binds.
        if (*stmt != nullptr)
            db->Reset(stmt);
        throw;
    }
    db->Reset(stmt);
    return media;
}

Media::Ptr MediaRepository::GetByID(juce::int64 id)
{
    return selectOne(&selectByIDStatement, "WHERE MediaID = ?",
                     [&](sqlite3_stmt** stmt) { db->BindInt64(stmt, 1, id); });
}

Media::Ptr MediaRepository::GetByFilename(const juce::String& filename)
{
    return selectOne(&selectByFileStatement, "WHERE Filename = ?",
                     [&](sqlite3_stmt** stmt) { db->BindText(stmt, 1, filename); });
}

void MediaRepository::write(sqlite3_stmt** stmt, const juce::String& sql, const Media::Ptr& media,
                            bool insert)
{
    jassert(media != nullptr);
    const auto artist = media->MediaArtist();
    // Checked before anything is prepared or bound, since the row stores the artist's ID. The
    // artist itself is not saved here.
    if (artist == nullptr)
        throw OrvaException(__FILE__, __LINE__, "A media without an artist cannot be stored");
    if (*stmt == nullptr)
        db->Prepare(sql, stmt);

    // The getters of the cut points take the media's lock themselves; a recorder changing them meanwhile
    // writes a newer value on its next update.
    auto& d = *db;
    int i = 1;
    d.BindText(stmt, i++, media->Filename());
    d.BindInt64(stmt, i++, media->FileSize());
    d.BindInt64(stmt, i++, media->StreamTag());
    d.BindInt64(stmt, i++, media->StreamInOffset());
    d.BindInt64(stmt, i++, media->PrimeOffset());
    d.BindInt64(stmt, i++, media->InOffset());
    d.BindInt64(stmt, i++, media->InSample());
    d.BindInt64(stmt, i++, media->OutOffset());
    d.BindInt64(stmt, i++, media->OutSample());
    d.BindInt64(stmt, i++, media->LengthInFrames());
    d.BindText(stmt, i++, media->SourceFeedName());
    d.BindText(stmt, i++, media->SourceFeedHomepage());
    d.BindInt64(stmt, i++, media->SourceFeedID());
    d.BindText(stmt, i++, media->ContentType());
    d.BindInt64(stmt, i++, artist->ArtistID());
    d.BindText(stmt, i++, media->Album());
    d.BindText(stmt, i++, media->Title());
    d.BindInt(stmt, i++, media->Year());
    d.BindInt(stmt, i++, media->TrackNumber());
    d.BindInt(stmt, i++, media->TrackCount());
    d.BindText(stmt, i++, media->MusicBrainzAlbumID());
    d.BindText(stmt, i++, media->MusicBrainzTitleID());
    d.BindInt(stmt, i++, (int) media->SampleRate());
    d.BindBool(stmt, i++, media->Pinned());
    d.BindBool(stmt, i++, media->SyncedWithDropbox());
    d.BindBool(stmt, i++, media->NeedMusicBrainzSearch());
    d.BindDateTime(stmt, i++, media->LastPlayed());
    if (insert)
    {
        // The media takes its ID only after the insert has succeeded; if ExecInsert throws, it
        // keeps the old one.
        const auto id = d.ExecInsert(stmt);
        d.Reset(stmt);
        media->MediaID(id);
    }
    else
    {
        // After the 27 shared binds i is 28, the parameter of the WHERE clause.
        d.BindInt64(stmt, i, media->MediaID());
        d.ExecNonQuery(stmt);
    }
}

void MediaRepository::Insert(const Media::Ptr& media)
{
    write(&insertStatement, insertSql, media, true);
}

void MediaRepository::Update(const Media::Ptr& media)
{
    write(&updateStatement, updateSql, media, false);
}

// Does not ask IsReferenced; the caller decides whether the row may go.
void MediaRepository::Delete(const Media::Ptr& media)
{
    if (deleteStatement == nullptr)
        db->Prepare("DELETE FROM Media WHERE MediaID = ?", &deleteStatement);
    db->BindInt64(&deleteStatement, 1, media->MediaID());
    db->ExecNonQuery(&deleteStatement);
}

void MediaRepository::Clear()
{
    db->ExecNonQuery("DELETE FROM Media");
}

bool MediaRepository::IsReferenced(juce::int64 mediaID)
{
    // A number turned into text holds only digits and perhaps a sign, so it can be joined into the
    // SQL unquoted. With two playlist entries and one queue entry the sum is 3, which gives true.
    const auto id = juce::String(mediaID);
    return db->ExecGetCount("SELECT (SELECT COUNT(*) FROM MobilePlaylistEntry WHERE MediaID = " + id +
                            ") + (SELECT COUNT(*) FROM RadioSourceQueue WHERE MediaID = " + id + ")") > 0;
}
} // namespace oc
