/*
 * Reads and writes station rows through SQLite statements that are prepared on first use and then
 * reused. Init must supply the connection before any query. Each query prepares its statement if
 * needed, binds, and steps; the reading ones then reset it for the next call. Close finalizes the
 * kept statements, after which they are prepared anew on demand.
 */
#include <oc_core/radiosources/ShoutcastRadioRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
namespace
{
// Column numbers follow the order of the SELECT list in _GetPrefix; change both together.
ShoutcastRadio readRow(sqlite3_stmt* stmt)
{
    ShoutcastRadio station;
    station.YpID(sqlite3_column_int(stmt, 0));
    station.Name(Database::ColumnText(stmt, 1));
    station.Url(Database::ColumnText(stmt, 2));
    station.SongHistoryUrl(Database::ColumnText(stmt, 3));
    station.Homepage(Database::ColumnText(stmt, 4));
    station.ContentType(Database::ColumnText(stmt, 5));
    station.Bitrate(sqlite3_column_int(stmt, 6));
    station.Genre(Database::ColumnText(stmt, 7));
    station.ListenerCount(sqlite3_column_int(stmt, 8));
    return station;
}

void prepareOnce(Database& db, sqlite3_stmt** stmt, const juce::String& sql)
{
    // A null field marks a statement not prepared yet, so the SQL text counts only on the first
    // call after construction or Close.
    if (*stmt == nullptr)
        db.Prepare(sql, stmt);
}

/** Binds Name to ListenerCount from position first on, in the order of the update. */
void bindColumns(Database& db, sqlite3_stmt** stmt, int first, const ShoutcastRadio& station)
{
    // Fills eight positions from first on: Insert passes 2 and gets 2 to 9, with the id at 1;
    // Update passes 1 and gets 1 to 8, with the id at 9.
    db.BindText(stmt, first, station.Name());
    db.BindText(stmt, first + 1, station.Url());
    db.BindText(stmt, first + 2, station.SongHistoryUrl());
    db.BindText(stmt, first + 3, station.Homepage());
    db.BindText(stmt, first + 4, station.ContentType());
    db.BindInt(stmt, first + 5, station.Bitrate());
    db.BindText(stmt, first + 6, station.Genre());
    db.BindInt(stmt, first + 7, station.ListenerCount());
}
} // namespace

// The trailing space lets callers append a WHERE or ORDER BY clause directly.
const char* const ShoutcastRadioRepository::_GetPrefix =
    "SELECT YpID, Name, Url, SongHistoryUrl, Homepage, ContentType, Bitrate, Genre, ListenerCount FROM "
    "ShoutcastRadio ";

ShoutcastRadioRepository::~ShoutcastRadioRepository()
{
    // Runs before the members are destroyed, so the statements are finalized while db still holds
    // the connection.
    Close();
}

void ShoutcastRadioRepository::Init(Database::Ptr database)
{
    // To change connections call Close first, since prepareOnce would go on using statements of
    // the earlier one.
    db = std::move(database);
}

void ShoutcastRadioRepository::Close()
{
    // The list holds the addresses of the fields, so setting null reaches the members themselves
    // and a second Close finds nothing to do.
    for (auto* stmt : {&deleteStatement, &updateStatement, &insertStatement, &selectAllStatement,
                       &countStatement, &selectByYpIDStatement})
    {
        if (*stmt != nullptr)
            sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

void ShoutcastRadioRepository::Get(std::vector<ShoutcastRadio>& out)
{
    prepareOnce(*db, &selectAllStatement, juce::String(_GetPrefix) + "ORDER BY NAME");
    while (db->Step(&selectAllStatement) == SQLITE_ROW)
        out.push_back(readRow(selectAllStatement));
    db->Reset(&selectAllStatement);
}

int ShoutcastRadioRepository::GetCount()
{
    prepareOnce(*db, &countStatement, "SELECT COUNT(*) FROM ShoutcastRadio");
    // The count is read before the reset, after which the column values are no longer available.
    const auto count = db->Step(&countStatement) == SQLITE_ROW ? sqlite3_column_int(countStatement, 0) : 0;
    db->Reset(&countStatement);
    return count;
}

ShoutcastRadio ShoutcastRadioRepository::selectOne(sqlite3_stmt** stmt)
{
    ShoutcastRadio station;
    // The row is copied out before the reset; with no row the default station, whose YpID is 0, is
    // returned.
    if (db->Step(stmt) == SQLITE_ROW)
        station = readRow(*stmt);
    db->Reset(stmt);
    return station;
}

ShoutcastRadio ShoutcastRadioRepository::GetByYpID(int ypID)
{
    prepareOnce(*db, &selectByYpIDStatement, juce::String(_GetPrefix) + "WHERE YpID = ?");
    // Binding needs a statement that is not mid-run, which the reset at the end of selectOne
    // provides for the next call.
    db->BindInt(&selectByYpIDStatement, 1, ypID);
    return selectOne(&selectByYpIDStatement);
}

ShoutcastRadio ShoutcastRadioRepository::GetByUrl(const juce::String& url)
{
    // Prepared for this call alone and not kept in a field, so Close has nothing to finalize for
    // it.
    ScopedStatement stmt(*db, juce::String(_GetPrefix) + "WHERE Url = ?");
    db->BindText(stmt.handle(), 1, url);
    return stmt.step() ? readRow(stmt.get()) : ShoutcastRadio();
}

void ShoutcastRadioRepository::Insert(const ShoutcastRadio& station)
{
    prepareOnce(
        *db, &insertStatement,
        "INSERT INTO ShoutcastRadio (YpID, Name, Url, SongHistoryUrl, Homepage, ContentType, Bitrate, "
        "Genre, ListenerCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db->BindInt(&insertStatement, 1, station.YpID());
    bindColumns(*db, &insertStatement, 2, station);
    db->ExecNonQuery(&insertStatement);
}

void ShoutcastRadioRepository::Update(const ShoutcastRadio& station)
{
    prepareOnce(
        *db, &updateStatement,
        "UPDATE ShoutcastRadio SET Name = ?, Url = ?, SongHistoryUrl = ?, Homepage = ?, ContentType = ?, "
        "Bitrate = ?, Genre = ?, ListenerCount = ? WHERE YpID = ?");
    bindColumns(*db, &updateStatement, 1, station);
    db->BindInt(&updateStatement, 9, station.YpID());
    db->ExecNonQuery(&updateStatement);
}

void ShoutcastRadioRepository::Delete(const ShoutcastRadio& station)
{
    prepareOnce(*db, &deleteStatement, "DELETE FROM ShoutcastRadio WHERE YpID = ?");
    // Only the id selects the row; the station's other fields play no part.
    db->BindInt(&deleteStatement, 1, station.YpID());
    db->ExecNonQuery(&deleteStatement);
}

void ShoutcastRadioRepository::Clear()
{
    db->ExecNonQuery("DELETE FROM ShoutcastRadio");
}
} // namespace oc
