/*
 * Loads, stores and deletes stations together with their genre, playlist and stream rows, and
 * hands out one shared object per local ID from a map. Lookups by server ID and the list queries
 * fetch local IDs first and then go through getByID, which loads a station on its first request.
 * Insert and Update write the station row and then replace its child rows before they commit.
 * Child rows are tied to the local ID in the tables, but carry the server's station ID once
 * loaded. One prepared statement stays open between calls until Close releases it.
 */
#include <oc_data/radio/RadioRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
namespace
{
// Radio::New reads these 17 columns by position. Cuttable is not used there but holds index 8, so
// removing it would shift the columns after it. The trailing blank separates the WHERE text that
// load appends.
constexpr const char* radioQuery =
    "SELECT DISTINCT R.RadioID, R.ServerID, R.LogoSmall, R.Name, R.Genres, R.Description, R.Active, "
    "R.Disabled, R.Cuttable, R.ProvidesMetadata, R.ArtistTitleMetadataInverted, R.Homepage, R.Format, "
    "R.Bitrate, R.UserStarted, R.Favorite, R.LastFeedActivity FROM Radio R ";
} // namespace

RadioRepository::RadioRepository() = default;

RadioRepository::~RadioRepository()
{
    Close();
    cache.clear();
}

// SQLite will not fully close a connection that still has open statements, so this has to run
// before the database is closed. The pointer is cleared even without a database, which makes a
// second call harmless, such as the one from the destructor. A later IsFavorite prepares the
// statement again.
void RadioRepository::Close()
{
    if (isFavoriteStmt != nullptr && DB() != nullptr)
        DB()->Finalize(&isFavoriteStmt);
    isFavoriteStmt = nullptr;
}

// A cached station is returned without a look at the table, so a row changed by other means is not
// noticed until the entry leaves the cache.
Radio::Ptr RadioRepository::getByID(juce::int64 id)
{
    if (auto it = cache.find(id); it != cache.end())
        return it->second;
    return load(id);
}

Radio::Ptr RadioRepository::load(juce::int64 id)
{
    Radio::Ptr radio;
    {
        // The surrounding block ends this statement before loadChildren runs its own queries.
        ScopedStatement stmt(*DB(), juce::String(radioQuery) + "WHERE R.RadioID = ?");
        DB()->BindInt64(stmt.handle(), 1, id);
        if (!stmt.step())
            return nullptr;
        radio = Radio::New(DB(), stmt.get());
    }
    // The children are read before the station enters the cache, so a failure in between leaves no
    // half-loaded station there.
    loadChildren(*radio);
    cache[radio->getID()] = radio;
    return radio;
}

void RadioRepository::loadChildren(Radio& radio)
{
    // Child rows live under the local ID; in memory they carry the server's station ID, which is what
    // the web API sends and expects back.
    const auto localID = radio.getID();
    const auto serverID = radio.getServerID();
    // One helper serves the three child tables. The decltype only asks for the record type that
    // fromRow returns; the call with nullptr inside it is never executed.
    auto read = [&](const char* sql, auto fromRow)
    {
        std::vector<decltype(fromRow(nullptr))> records;
        ScopedStatement stmt(*DB(), sql);
        DB()->BindInt64(stmt.handle(), 1, localID);
        while (stmt.step())
        {
            records.push_back(fromRow(stmt.get()));
            // Replaces the local ID just read from the row. For a station with local ID 7 and
            // server ID 4021, the rows are found by 7 and the records end up with 4021.
            records.back().RadioID(serverID);
        }
        return records;
    };
    radio.GenreList(read("SELECT RadioID, GenreID FROM RadioGenre WHERE RadioID = ?",
                         [](sqlite3_stmt* row) { return RadioGenre::FromDB(row); }));
    radio.Playlists(read("SELECT RadioPlaylistID, RadioID, Url, Bitrate, Active, Disabled FROM RadioPlaylist "
                         "WHERE RadioID = ?",
                         [this](sqlite3_stmt* row) { return RadioPlaylist::FromDB(DB(), row); }));
    radio.Streams(read("SELECT RadioStreamID, RadioID, Url, Active, Disabled, Cuttable, Format, Bitrate, "
                       "SplitpointCorrectionMethod, SearchWindowLength, SearchWindowOffset, PrePadding, "
                       "PostPadding, LoudnessAnalyzeWindowSize, LoudnessFrameWindowSize FROM RadioStream "
                       "WHERE RadioID = ?",
                       [this](sqlite3_stmt* row) { return RadioStream::FromDB(DB(), row); }));
}

// The local ID is tried first, then the server ID, with 0 meaning not set. A fresh server copy
// with local ID 0 and server ID 4021 is thus matched to the station already stored, which may be a
// different object from the argument. With both at 0 the result is null without a query.
Radio::Ptr RadioRepository::getStored(const Radio& radio)
{
    if (radio.getID() != 0)
        if (auto stored = getByID(radio.getID()))
            return stored;
    return radio.getServerID() != 0 ? getByServerID(radio.getServerID()) : nullptr;
}

Radio::Ptr RadioRepository::getByServerID(juce::int64 serverID)
{
    juce::int64 id = 0;
    {
        ScopedStatement stmt(*DB(), "SELECT RadioID FROM Radio WHERE ServerID = ?");
        DB()->BindInt64(stmt.handle(), 1, serverID);
        if (!stmt.step())
            return nullptr;
        id = sqlite3_column_int64(stmt.get(), 0);
    }
    return getByID(id);
}

// The query must return RadioID as its first column. IDs are collected first because getByID may
// run queries of its own, which then do not overlap with this one. The query's order is kept, and
// whatever is already in the list stays.
void RadioRepository::appendByQuery(const char* sql, RadioList& out)
{
    std::vector<juce::int64> ids;
    {
        ScopedStatement stmt(*DB(), sql);
        while (stmt.step())
            ids.push_back(sqlite3_column_int64(stmt.get(), 0));
    }
    for (auto id : ids)
        if (auto radio = getByID(id))
            out.push_back(radio);
}

void RadioRepository::getFavorites(RadioList& out)
{
    appendByQuery("SELECT RadioID FROM Radio WHERE UserStarted = 1 AND Favorite=1 ORDER BY Name", out);
}

void RadioRepository::getRecents(RadioList& out)
{
    appendByQuery("SELECT RadioID FROM Radio WHERE UserStarted = 1", out);
}

// IDs of 0 or below are skipped without a query and unknown ones are left out, so the result can
// be shorter than the input and positions need not correspond. A repeated ID adds the same object
// again.
void RadioRepository::getByIDs(const std::vector<juce::int64>& ids, RadioList& out)
{
    for (auto id : ids)
        if (id > 0)
            if (auto radio = getByID(id))
                out.push_back(radio);
}

// Compares the objects themselves and not just their IDs: a second object with the ID of a cached
// station gives false.
bool RadioRepository::isInCache(Radio::Ptr radio) const
{
    if (radio == nullptr)
        return false;
    auto it = cache.find(radio->getID());
    return it != cache.end() && it->second == radio;
}

// Asks the table and not the cached object, so a favourite flag that has been changed but not yet
// stored is not seen. The statement is prepared on the first call and reused afterwards.
bool RadioRepository::IsFavorite(juce::int64 id)
{
    auto& db = *DB();
    if (isFavoriteStmt == nullptr)
        db.Prepare("SELECT COUNT(*) FROM Radio WHERE RadioID=? AND Favorite=1", &isFavoriteStmt);
    else
        db.Reset(&isFavoriteStmt);
    db.BindInt64(&isFavoriteStmt, 1, id);
    // The column has to be read before the reset below, which ends the row. That reset also keeps
    // the idle statement from holding a read lock on the database.
    const bool favorite = db.Step(&isFavoriteStmt) == SQLITE_ROW && sqlite3_column_int(isFavoriteStmt, 0) > 0;
    db.Reset(&isFavoriteStmt);
    return favorite;
}

juce::int64 RadioRepository::countWithID(const char* sql, juce::int64 id)
{
    ScopedStatement stmt(*DB(), sql);
    DB()->BindInt64(stmt.handle(), 1, id);
    return stmt.step() ? sqlite3_column_int64(stmt.get(), 0) : 0;
}

bool RadioRepository::Exists(Radio::Ptr radio)
{
    return countWithID("SELECT COUNT(*) FROM Radio WHERE RadioID=?", radio->getID()) > 0;
}

// The choice rests on the local ID alone. A station whose ID has no row is inserted and receives a
// new one, even when its server ID is already stored; getStored finds such a station.
void RadioRepository::InsertOrUpdate(Radio::Ptr radio)
{
    if (Exists(radio))
        Update(radio);
    else
        Insert(radio);
}

// Insert and Update share placeholders 1 to 16, so both must list the columns in this order;
// Update adds the row ID as number 17. SQLite treats an unbound placeholder as NULL, so Cuttable
// is written as NULL by both.
void RadioRepository::bindRadio(sqlite3_stmt** stmt, Radio& radio)
{
    auto& db = *DB();
    db.BindInt64(stmt, 1, radio.getServerID());
    db.BindText(stmt, 2, radio.LogoSmall());
    db.BindText(stmt, 3, radio.getName());
    db.BindText(stmt, 4, radio.getGenres());
    db.BindText(stmt, 5, radio.Description());
    db.BindBool(stmt, 6, radio.Active());
    db.BindBool(stmt, 7, radio.Disabled());
    // Placeholder 8 (Cuttable) stays unbound: the column has no counterpart in the record.
    db.BindBool(stmt, 9, radio.ProvidesMetadata());
    db.BindBool(stmt, 10, radio.ArtistTitleMetadataInverted());
    db.BindText(stmt, 11, radio.Homepage());
    db.BindInt(stmt, 12, radio.Format());
    db.BindInt(stmt, 13, radio.Bitrate());
    db.BindBool(stmt, 14, radio.getUserStarted());
    db.BindBool(stmt, 15, radio.getFavorite());
    db.BindDateTime(stmt, 16, radio.getLastFeedActivity());
}

void RadioRepository::Insert(Radio::Ptr radio)
{
    auto transaction = transactionUnlessActive();
    juce::int64 id = 0;
    {
        ScopedStatement stmt(
            *DB(), "INSERT INTO Radio (ServerID, LogoSmall, Name, Genres, Description, Active, Disabled, "
                   "Cuttable, ProvidesMetadata, ArtistTitleMetadataInverted, Homepage, Format, Bitrate, "
                   "UserStarted, Favorite, LastFeedActivity) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?)");
        bindRadio(stmt.handle(), *radio);
        id = DB()->ExecInsert(stmt.handle());
    }
    const auto previousID = radio->getID();
    // writeChildren takes the local ID from the object, so the new ID has to be set before the
    // children are written.
    radio->setID(id);
    try
    {
        writeChildren(*radio);
        transaction.commit();
    }
    catch (...)
    {
        // The row was not committed, so the object must not keep its ID. A new station with ID 0
        // that was given 12 goes back to 0 and can be inserted again.
        radio->setID(previousID);
        throw;
    }
    // Entered only after the commit, so the cache does not hold a station whose insert failed.
    cache[id] = radio;
}

// The station must already have a row. Its child rows are replaced by the lists in the object, so
// those lists have to be complete: an empty stream list deletes the stored streams.
void RadioRepository::Update(Radio::Ptr radio)
{
    auto transaction = transactionUnlessActive();
    {
        ScopedStatement stmt(
            *DB(), "UPDATE Radio SET ServerID=?, LogoSmall=?, Name=?, Genres=?, Description=?, Active=?, "
                   "Disabled=?, Cuttable=?, ProvidesMetadata=?, ArtistTitleMetadataInverted=?, "
                   "Homepage=?, Format=?, Bitrate=?, UserStarted=?, Favorite=?, LastFeedActivity=? "
                   "WHERE RadioID = ?");
        bindRadio(stmt.handle(), *radio);
        DB()->BindInt64(stmt.handle(), 17, radio->getID());
        DB()->StepNonQuery(stmt.handle());
    }
    writeChildren(*radio);
    transaction.commit();
}

// Writes just the three personal columns and leaves directory data and child rows alone, which
// makes it the lighter choice when only the user's state has changed.
void RadioRepository::updateLocalState(Radio::Ptr radio)
{
    ScopedStatement stmt(
        *DB(), "UPDATE Radio SET UserStarted=?, Favorite=?, LastFeedActivity=? WHERE RadioID = ?");
    DB()->BindBool(stmt.handle(), 1, radio->getUserStarted());
    DB()->BindBool(stmt.handle(), 2, radio->getFavorite());
    DB()->BindDateTime(stmt.handle(), 3, radio->getLastFeedActivity());
    DB()->BindInt64(stmt.handle(), 4, radio->getID());
    DB()->StepNonQuery(stmt.handle());
}

void RadioRepository::execWithID(const char* sql, juce::int64 id)
{
    ScopedStatement stmt(*DB(), sql);
    DB()->BindInt64(stmt.handle(), 1, id);
    DB()->StepNonQuery(stmt.handle());
}

// Starts no transaction of its own. Its callers run it together with the change to the station, so
// that a station is not left without its children.
void RadioRepository::deleteChildren(juce::int64 id)
{
    execWithID("DELETE FROM RadioGenre WHERE RadioID=?", id);
    execWithID("DELETE FROM RadioPlaylist WHERE RadioID=?", id);
    execWithID("DELETE FROM RadioStream WHERE RadioID=?", id);
}

void RadioRepository::writeChildren(Radio& radio)
{
    auto& db = *DB();
    const auto localID = radio.getID();
    // Deleting first avoids comparing old and new lists: with three streams stored and two in the
    // object, three rows go and two are written. The two steps need the transaction opened by
    // Insert or Update, or a failure between them would lose the old rows.
    deleteChildren(localID);
    // Each child row is stored under the station's local ID, so that loading and deleting find it; the
    // server's IDs of the child records themselves are kept as they came.
    for (const auto& genre : radio.GenreList())
    {
        ScopedStatement stmt(db, "INSERT INTO RadioGenre (RadioID, GenreID) VALUES (?, ?)");
        db.BindInt64(stmt.handle(), 1, localID);
        db.BindInt64(stmt.handle(), 2, genre.GenreID());
        db.StepNonQuery(stmt.handle());
    }
    for (const auto& playlist : radio.Playlists())
    {
        ScopedStatement stmt(
            db, "INSERT INTO RadioPlaylist (RadioPlaylistID, RadioID, Url, Bitrate, Active, Disabled) "
                "VALUES (?, ?, ?, ?, ?, ?)");
        // The offline count has no column, so it is not kept across a reload.
        db.BindInt64(stmt.handle(), 1, playlist.RadioPlaylistID());
        db.BindInt64(stmt.handle(), 2, localID);
        db.BindText(stmt.handle(), 3, playlist.Url());
        db.BindInt(stmt.handle(), 4, playlist.Bitrate());
        db.BindBool(stmt.handle(), 5, playlist.Active());
        db.BindBool(stmt.handle(), 6, playlist.Disabled());
        db.StepNonQuery(stmt.handle());
    }
    for (const auto& stream : radio.Streams())
    {
        ScopedStatement stmt(
            db, "INSERT INTO RadioStream (RadioStreamID, RadioID, Url, Active, Disabled, Cuttable, Format, "
                "Bitrate, SplitpointCorrectionMethod, SearchWindowLength, SearchWindowOffset, PrePadding, "
                "PostPadding, LoudnessAnalyzeWindowSize, LoudnessFrameWindowSize) VALUES (?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?)");
        db.BindInt64(stmt.handle(), 1, stream.RadioStreamID());
        db.BindInt64(stmt.handle(), 2, localID);
        db.BindText(stmt.handle(), 3, stream.Url());
        db.BindBool(stmt.handle(), 4, stream.Active());
        db.BindBool(stmt.handle(), 5, stream.Disabled());
        db.BindBool(stmt.handle(), 6, stream.Cuttable());
        db.BindInt(stmt.handle(), 7, stream.Format());
        db.BindInt(stmt.handle(), 8, stream.Bitrate());
        // The method is stored as its numeric value, so renumbering the enumeration would change
        // the meaning of rows already stored.
        db.BindInt(stmt.handle(), 9, (int) stream.SplitpointCorrectionMethod());
        db.BindInt(stmt.handle(), 10, stream.SearchWindowLength());
        db.BindInt(stmt.handle(), 11, stream.SearchWindowOffset());
        db.BindInt(stmt.handle(), 12, stream.PrePadding());
        db.BindInt(stmt.handle(), 13, stream.PostPadding());
        db.BindInt(stmt.handle(), 14, stream.LoudnessAnalyzeWindowSize());
        db.BindInt(stmt.handle(), 15, stream.LoudnessFrameWindowSize());
        db.StepNonQuery(stmt.handle());
    }
}

void RadioRepository::Delete(Radio::Ptr radio)
{
    if (radio != nullptr)
        Delete(radio->getID());
}

// The cache entry goes only after the commit, so a failed delete leaves the station available.
// Objects still held elsewhere live on with their old ID.
void RadioRepository::Delete(juce::int64 id)
{
    auto transaction = transactionUnlessActive();
    deleteChildren(id);
    execWithID("DELETE FROM Radio WHERE RadioID = ?", id);
    transaction.commit();
    cache.erase(id);
}

// Drops the station from memory but leaves its rows, so the next getByID loads it afresh. The
// entry is removed only if it is this very object, so a different one cached under the same ID
// stays. The pointer must not be null.
void RadioRepository::forget(const Radio::Ptr& radio)
{
    if (auto found = cache.find(radio->getID()); found != cache.end() && found->second == radio)
        cache.erase(found);
}

// Empties the four tables under one commit, so no child row is left behind without its station.
void RadioRepository::Clear()
{
    auto transaction = transactionUnlessActive();
    DB()->ExecNonQuery("DELETE FROM RadioGenre");
    DB()->ExecNonQuery("DELETE FROM RadioPlaylist");
    DB()->ExecNonQuery("DELETE FROM RadioStream");
    DB()->ExecNonQuery("DELETE FROM Radio");
    transaction.commit();
}
} // namespace oc
