/*
 * Stores personal radios as rows of MobilePersonalRadio, with their sources kept as links through
 * RadioSourceLinks. A read has two steps: the row select runs to its end and gives bare radios,
 * then FillSources loads each radio's links and stations on the same connection. A write goes the
 * other way, row first and links second, since the links carry the row's id. Two statements are
 * prepared on first use and held until Close; the other selects and writes prepare theirs for a
 * single call.
 */
#include <oc_core/tracksources/PersonalRadioRepository.h>

#include <oc_core/tracksources/RadioSourceLinks.h>
#include <oc_core/tracksources/TrackSourceRepository.h>

#include <oc_basics/db/ScopedStatement.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
// fromRow reads these columns by index, 0 for TrackSourceID up to 6 for LastActivity, so a change
// of order here needs the same change there. The trailing space lets a WHERE clause be appended
// directly.
const char* const selectList =
    "SELECT TrackSourceID, PlaylistID, Title, Subtitle, Favorite, IsUserCreated, LastActivity FROM "
    "MobilePersonalRadio ";
// GetByRadioSource spells this table name out in its join, so a rename has to touch both places.
const char* const linkTable = "MobilePersonalRadioRadioSource";

/** Resets a kept statement however the reading ends. */
struct ResetOnExit
{
    Database& db;
    sqlite3_stmt** stmt;
    ~ResetOnExit() { db.Reset(stmt); }
};
} // namespace

PersonalRadioRepository::PersonalRadioRepository()
    : PersonalRadioRepository(Database::Create(Options::DatabaseFile()))
{
}

PersonalRadioRepository::PersonalRadioRepository(Database::Ptr database) : Repository(database)
{
    // The station repository shares this connection; FillSources looks up the linked stations
    // through it.
    radioRepository.Init(database);
}

PersonalRadioRepository::~PersonalRadioRepository()
{
    // The statements are finalized while the base class still holds the connection. Close leaves
    // the station repository alone, so that one is closed separately here.
    Close();
    radioRepository.Close();
}

void PersonalRadioRepository::Close()
{
    if (auto& db = DB())
    {
        db->Finalize(&selectByIDStatement);
        db->Finalize(&isFavoriteStatement);
    }
}

//==================================================================================================
PersonalRadio::Ptr PersonalRadioRepository::fromRow(sqlite3_stmt* stmt)
{
    // The sources stay unfilled here, because the caller's select is still open on the row.
    // Callers run FillSources once that statement has ended.
    PersonalRadio::Ptr radio = new PersonalRadio();
    radio->trackSourceID(sqlite3_column_int64(stmt, 0));
    radio->playlistID(sqlite3_column_int64(stmt, 1));
    radio->title(Database::ColumnText(stmt, 2));
    radio->subtitle(Database::ColumnText(stmt, 3));
    radio->favorite(Database::ColumnBool(stmt, 4));
    radio->isUserCreated(Database::ColumnBool(stmt, 5));
    radio->lastActivity(Database::ColumnTime(stmt, 6));
    return radio;
}

PersonalRadio::Ptr PersonalRadioRepository::GetByID(juce::int64 id)
{
    auto& db = *DB();
    if (selectByIDStatement == nullptr)
        db.Prepare(juce::String(selectList) + "WHERE TrackSourceID = ?", &selectByIDStatement);
    PersonalRadio::Ptr radio;
    {
        // The inner block resets the statement before FillSources starts its own queries. The
        // reset is also what lets the next call bind a new id, as SQLite refuses to bind to a
        // statement that has been stepped and not reset.
        const ResetOnExit reset{db, &selectByIDStatement};
        db.BindInt64(&selectByIDStatement, 1, id);
        if (db.Step(&selectByIDStatement) == SQLITE_ROW)
            radio = fromRow(selectByIDStatement);
    }
    if (radio != nullptr)
        FillSources(*radio);
    return radio;
}

// Appends to the list without clearing it, so a caller that reuses a list keeps its earlier
// radios. The condition goes into the SQL text as it stands; the callers here pass literals.
void PersonalRadioRepository::appendWhere(const char* condition, Radios& out)
{
    // Rows are gathered first and the select is closed before the link and station queries run for
    // each radio.
    Radios found;
    {
        ScopedStatement stmt(*DB(), juce::String(selectList) + condition);
        while (stmt.step())
            found.push_back(fromRow(stmt.get()));
    }
    for (auto& radio : found)
    {
        FillSources(*radio);
        out.push_back(radio);
    }
}

void PersonalRadioRepository::GetFavorites(Radios& out)
{
    // The condition IsUserCreated = 1, shared with Get and GetRecents, keeps out the hidden radios
    // that GetByRadioSource looks for.
    appendWhere("WHERE IsUserCreated = 1 AND Favorite=1 ORDER BY Title", out);
}

void PersonalRadioRepository::Get(Radios& out)
{
    // Titles run in descending order here, the reverse of GetFavorites.
    appendWhere("WHERE IsUserCreated= 1 ORDER BY Title DESC", out);
}

void PersonalRadioRepository::GetRecents(Radios& out)
{
    appendWhere("WHERE IsUserCreated = 1 ORDER BY LastActivity DESC", out);
}

PersonalRadio::Ptr PersonalRadioRepository::GetByRadioSource(juce::int64 radioSourceID,
                                                             IRadioSource::eType type)
{
    auto& db = *DB();
    // An id of 0 stands for no match. If several hidden radios wrap the same source, the first row
    // SQLite returns is taken, as the query sets no order.
    juce::int64 id = 0;
    {
        ScopedStatement stmt(
            db, "SELECT PR.TrackSourceID FROM MobilePersonalRadio PR INNER JOIN "
                "MobilePersonalRadioRadioSource PRRS ON PR.TrackSourceID = PRRS.TrackSourceID "
                "WHERE PR.IsUserCreated=0 AND PRRS.RadioSourceID=? AND PRRS.RadioSourceTypeID=?");
        db.BindInt64(stmt.handle(), 1, radioSourceID);
        db.BindInt(stmt.handle(), 2, (int) type);
        if (stmt.step())
            id = sqlite3_column_int64(stmt.get(), 0);
    }
    return id != 0 ? GetByID(id) : nullptr;
}

void PersonalRadioRepository::GetByIDs(const std::vector<juce::int64>& ids, Radios& out)
{
    // Duplicates are kept: ids 5, 0, 7, 5 append radio 5, radio 7 and a second, separately built
    // radio 5, provided both rows exist.
    for (auto id : ids)
        if (id > 0)
            if (auto radio = GetByID(id))
                out.push_back(radio);
}

PersonalRadio::Ptr PersonalRadioRepository::GetLastPlayedRadio()
{
    auto database = Database::Create(Options::DatabaseFile());
    const auto id = TrackSourceRepository::currentTrackSourceID(*database);
    if (id == 0)
        return nullptr;
    // The result is also null when the remembered id has no row in this table. The local
    // repository finalizes its kept statement on return.
    PersonalRadioRepository repository(database);
    return repository.GetByID(id);
}

//==================================================================================================
bool PersonalRadioRepository::IsFavorite(const PersonalRadio& radio)
{
    // The answer comes from the stored row, not from the radio's own flag, so a favourite change
    // that has not been saved yet does not show.
    auto& db = *DB();
    if (isFavoriteStatement == nullptr)
        db.Prepare("SELECT COUNT(*) FROM MobilePersonalRadio WHERE TrackSourceID=? AND Favorite=1",
                   &isFavoriteStatement);
    // The count is read as part of the return expression, before this object resets the statement.
    const ResetOnExit reset{db, &isFavoriteStatement};
    db.BindInt64(&isFavoriteStatement, 1, radio.trackSourceID());
    return db.Step(&isFavoriteStatement) == SQLITE_ROW && sqlite3_column_int(isFavoriteStatement, 0) > 0;
}

bool PersonalRadioRepository::Exists(const PersonalRadio& radio)
{
    auto& db = *DB();
    ScopedStatement stmt(db, "SELECT COUNT(*) FROM MobilePersonalRadio WHERE TrackSourceID=?");
    db.BindInt64(stmt.handle(), 1, radio.trackSourceID());
    return stmt.step() && sqlite3_column_int(stmt.get(), 0) > 0;
}

void PersonalRadioRepository::bindRadio(sqlite3_stmt** stmt, const PersonalRadio& radio)
{
    // Fills parameters 1 to 6, in the order in which both Insert and Update list their columns.
    // Update binds the id itself as parameter 7.
    auto& db = *DB();
    db.BindInt64(stmt, 1, radio.playlistID());
    db.BindText(stmt, 2, radio.title());
    db.BindText(stmt, 3, radio.subtitle());
    db.BindBool(stmt, 4, radio.favorite());
    db.BindBool(stmt, 5, radio.isUserCreated());
    db.BindDateTime(stmt, 6, radio.lastActivity());
}

void PersonalRadioRepository::Insert(PersonalRadio& radio)
{
    auto& db = *DB();
    {
        ScopedStatement stmt(db, "INSERT INTO MobilePersonalRadio (PlaylistID, Title, Subtitle, Favorite, "
                                 "IsUserCreated, LastActivity) VALUES (?, ?, ?, ?, ?, ?)");
        bindRadio(stmt.handle(), radio);
        // The new row id is written into the radio before its links are stored, because they use
        // it as owner. An id the radio had before is not part of the INSERT and is replaced here.
        radio.trackSourceID(db.ExecInsert(stmt.handle()));
    }
    InsertOrUpdateSources(radio);
}

void PersonalRadioRepository::Update(PersonalRadio& radio)
{
    auto& db = *DB();
    {
        ScopedStatement stmt(db,
                             "UPDATE MobilePersonalRadio SET PlaylistID=?, Title=?, Subtitle=?, Favorite=?, "
                             "IsUserCreated=?, LastActivity=? WHERE TrackSourceID = ?");
        bindRadio(stmt.handle(), radio);
        db.BindInt64(stmt.handle(), 7, radio.trackSourceID());
        db.StepNonQuery(stmt.handle());
    }
    InsertOrUpdateSources(radio);
}

bool PersonalRadioRepository::InsertOrUpdate(PersonalRadio& radio)
{
    if (Exists(radio))
    {
        Update(radio);
        return false;
    }
    Insert(radio);
    return true;
}

void PersonalRadioRepository::InsertOrUpdateSources(PersonalRadio& radio)
{
    // One copy serves both the loop and the sync, so the two work on the same list even if the
    // radio's sources change meanwhile.
    const auto sources = radio.sourcesCopy();
    for (const auto& source : sources)
        InsertOrUpdateRadioSource(*source);
    RadioSourceLinks(*DB(), linkTable).sync(radio.trackSourceID(), sources);
}

void PersonalRadioRepository::InsertOrUpdateRadioSource(const IRadioSource& source)
{
    (void) source.typeID();
}

void PersonalRadioRepository::FillSources(PersonalRadio& radio)
{
    // The queries finish before write access to the radio's state is taken, so readers of that
    // state do not wait for the database.
    auto sources = RadioSourceLinks(*DB(), linkTable).load(radioRepository, radio.trackSourceID());
    const PersonalRadio::PersonalRadioState::WriteAccess s(radio.personalRadioState());
    s->sources = std::move(sources);
}

IRadioSource::Ptr PersonalRadioRepository::RadioSourceFromDB(juce::int64 id, IRadioSource::eType type)
{
    return RadioSourceLinks::sourceFor(radioRepository, id, type);
}

void PersonalRadioRepository::Delete(const PersonalRadio& radio)
{
    Delete(radio.trackSourceID(), radio.playlistID());
}

void PersonalRadioRepository::Delete(juce::int64 trackSourceID, juce::int64 playlistID)
{
    auto& db = *DB();
    {
        ScopedStatement stmt(db, "DELETE FROM MobilePersonalRadio WHERE TrackSourceID = ?");
        db.BindInt64(stmt.handle(), 1, trackSourceID);
        db.StepNonQuery(stmt.handle());
    }
    // Just the link rows go; the station rows they point to stay.
    RadioSourceLinks(db, linkTable).removeAll(trackSourceID);
    db.ExecNonQuery("DELETE FROM MobilePlaylist WHERE PlaylistID=" + juce::String(playlistID));
    db.ExecNonQuery("DELETE FROM MobilePlaylistEntry WHERE PlaylistID=" + juce::String(playlistID));
}

void PersonalRadioRepository::Clear()
{
    DB()->ExecNonQuery("DELETE FROM MobilePersonalRadio");
}
} // namespace oc
