/*
 * Maps track sources to and from database rows, with SQL prepared for each call on one connection
 * that the embedded radioRepository shares. The readers select rows through selectList and hand
 * each one to TrackSource::createFromDB, which decides the concrete kind. Writing goes the other
 * way: insert or update stores the common columns first, then calls the source's insertOrUpdateDB
 * with this repository, so that what the kind stores beside its row can refer to a valid ID. The
 * link rows between personal radios and their radio sources are handled by RadioSourceLinks on the
 * same connection.
 */
#include <oc_core/tracksources/TrackSourceRepository.h>

#include <oc_core/tracksources/PersonalPlaylist.h>
#include <oc_core/tracksources/PersonalRadio.h>
#include <oc_core/tracksources/RadioSourceLinks.h>

#include <oc_basics/db/ScopedStatement.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
// createFromDB takes a row of this list, so the column order is a contract between the two. The
// trailing space lets a WHERE clause be appended directly.
const char* const TrackSourceRepository::selectList =
    "SELECT TrackSourceID, TypeID, PlaylistID, Title, Subtitle, Favorite, IsUserCreated, LastActivity FROM "
    "TrackSource ";

namespace
{
// Passed to RadioSourceLinks for loading, syncing and deleting. getPersonalRadioByRadioSource
// spells the same table name out in its own SQL, so the two have to change together.
const char* const linkTable = "PersonalRadioRadioSource";
} // namespace

// Written by storeCurrentTrackSourceID and read by currentTrackSourceID; a new value here would
// orphan the ID already stored in existing databases.
const char* const TrackSourceRepository::currentTrackSourceKey = "MobileCurrentTrackSourceID";

TrackSourceRepository::TrackSourceRepository()
    : TrackSourceRepository(Database::Create(Options::DatabaseFile()))
{
}

TrackSourceRepository::TrackSourceRepository(Database::Ptr database) : Repository(database)
{
    // Station lookups run on the same connection as the TrackSource statements, which ties both to
    // the same thread.
    radioRepository.Init(database);
}

TrackSourceRepository::~TrackSourceRepository()
{
    // Pairs with the Init in the constructor.
    radioRepository.Close();
}

//==================================================================================================
ITrackSource::Ptr TrackSourceRepository::getByID(juce::int64 id)
{
    auto& db = *DB();
    // Unqualified column names work because selectList reads a single table.
    ScopedStatement stmt(db, juce::String(selectList) + "WHERE TrackSourceID = ?");
    db.BindInt64(stmt.handle(), 1, id);
    if (!stmt.step())
        return nullptr;
    // The row is read while the statement still stands on it, so the source has to be built before
    // stmt goes out of scope.
    return TrackSource::createFromDB(*this, stmt.get());
}

// Runs selectList with the given condition and keeps the rows whose object is a Kind. The cast
// also drops a null source, so the vector never receives null, and the order is that of the
// condition's ORDER BY.
template <class Kind>
void TrackSourceRepository::appendWhere(const char* condition,
                                        std::vector<juce::ReferenceCountedObjectPtr<Kind>>& out)
{
    ScopedStatement stmt(*DB(), juce::String(selectList) + condition);
    while (stmt.step())
        if (auto source = TrackSource::createFromDB(*this, stmt.get()))
            if (auto* kind = dynamic_cast<Kind*>(source.get()))
                out.push_back(kind);
}

void TrackSourceRepository::getRecents(PersonalRadios& out)
{
    // Hidden radios (IsUserCreated = 0), which only wrap a radio source, are kept out of the lists
    // of personal radios. The playlist version below has no such filter.
    appendWhere("WHERE TypeID = 0 AND IsUserCreated = 1 ORDER BY LastActivity DESC", out);
}

void TrackSourceRepository::getRecents(PersonalPlaylists& out)
{
    appendWhere("WHERE TypeID = 1 ORDER BY LastActivity DESC", out);
}

void TrackSourceRepository::getFavorites(PersonalRadios& out)
{
    appendWhere("WHERE TypeID = 0 AND IsUserCreated=1 AND Favorite=1 ORDER BY Title", out);
}

void TrackSourceRepository::getFavorites(PersonalPlaylists& out)
{
    appendWhere("WHERE TypeID = 1 AND Favorite=1 ORDER BY Title", out);
}

void TrackSourceRepository::getPersonalRadios(PersonalRadios& out)
{
    // Sorted by title descending, whereas the favorites come in ascending order.
    appendWhere("WHERE TypeID = 0 AND IsUserCreated= 1 ORDER BY Title DESC", out);
}

void TrackSourceRepository::getPlaylists(PersonalPlaylists& out)
{
    appendWhere("WHERE TypeID=1 AND IsUserCreated= 1 ORDER BY Title DESC", out);
}

// Finds the ID through the link table first, then loads the radio by that ID. The source's ID and
// type are matched together, since an ID alone does not say which type of radio source it belongs
// to.
PersonalRadio::Ptr TrackSourceRepository::getPersonalRadioByRadioSource(juce::int64 radioSourceID,
                                                                        IRadioSource::eType type)
{
    auto& db = *DB();
    juce::int64 id = 0;
    {
        ScopedStatement stmt(
            db, "SELECT TS.TrackSourceID FROM TrackSource TS INNER JOIN PersonalRadioRadioSource "
                "PRRS ON TS.TrackSourceID = PRRS.TrackSourceID WHERE TS.IsUserCreated=0 AND "
                "PRRS.RadioSourceID=? AND PRRS.RadioSourceTypeID=?");
        db.BindInt64(stmt.handle(), 1, radioSourceID);
        db.BindInt(stmt.handle(), 2, (int) type);
        // Only the first match counts; id stays 0 when there is none, and that is turned into null
        // below.
        if (stmt.step())
            id = sqlite3_column_int64(stmt.get(), 0);
    }
    if (id == 0)
        return nullptr;
    // The temporary pointer from getByID lives until the end of the return statement, so the
    // returned Ptr takes its own reference before the temporary lets go.
    return dynamic_cast<PersonalRadio*>(getByID(id).get());
}

bool TrackSourceRepository::isFavorite(const ITrackSource& source)
{
    // Asks the stored row, not source.favorite(), so a change that has not been written yet does
    // not show here.
    auto& db = *DB();
    ScopedStatement stmt(db, "SELECT COUNT(*) FROM TrackSource WHERE TrackSourceID=? AND Favorite=1");
    db.BindInt64(stmt.handle(), 1, source.trackSourceID());
    return stmt.step() && sqlite3_column_int(stmt.get(), 0) > 0;
}

bool TrackSourceRepository::exists(const ITrackSource& source)
{
    auto& db = *DB();
    ScopedStatement stmt(db, "SELECT COUNT(*) FROM TrackSource WHERE TrackSourceID=?");
    db.BindInt64(stmt.handle(), 1, source.trackSourceID());
    return stmt.step() && sqlite3_column_int(stmt.get(), 0) > 0;
}

// Binds six consecutive parameters from first on, in the column order that INSERT and UPDATE
// share. Insert passes 2 because TypeID takes parameter 1, filling 2 to 7; update passes 1,
// filling 1 to 6 and leaving 7 for the ID in the WHERE clause.
void TrackSourceRepository::bindCommon(sqlite3_stmt** stmt, int first, const ITrackSource& source)
{
    auto& db = *DB();
    db.BindInt64(stmt, first, source.playlistID());
    db.BindText(stmt, first + 1, source.title());
    db.BindText(stmt, first + 2, source.subtitle());
    db.BindBool(stmt, first + 3, source.favorite());
    db.BindBool(stmt, first + 4, source.isUserCreated());
    db.BindDateTime(stmt, first + 5, source.lastActivity());
}

void TrackSourceRepository::insert(ITrackSource& source)
{
    auto& db = *DB();
    {
        ScopedStatement stmt(db, "INSERT INTO TrackSource (TypeID, PlaylistID, Title, Subtitle, Favorite, "
                                 "IsUserCreated, LastActivity) VALUES (?, ?, ?, ?, ?, ?, ?)");
        db.BindInt(stmt.handle(), 1, (int) source.typeID());
        bindCommon(stmt.handle(), 2, source);
        // The new row's ID goes into the source before insertOrUpdateDB runs below. The inner
        // block also finishes the INSERT statement before further SQL is executed.
        source.trackSourceID(db.ExecInsert(stmt.handle()));
    }
    source.insertOrUpdateDB(*this);
}

void TrackSourceRepository::update(ITrackSource& source)
{
    auto& db = *DB();
    {
        // TypeID is not among the updated columns: a row keeps the kind it was inserted with.
        ScopedStatement stmt(db, "UPDATE TrackSource SET PlaylistID=?, Title=?, Subtitle=?, Favorite=?, "
                                 "IsUserCreated=?, LastActivity=? WHERE TrackSourceID = ?");
        bindCommon(stmt.handle(), 1, source);
        db.BindInt64(stmt.handle(), 7, source.trackSourceID());
        db.StepNonQuery(stmt.handle());
    }
    source.insertOrUpdateDB(*this);
}

bool TrackSourceRepository::insertOrUpdate(ITrackSource& source)
{
    // Decided by the row, not by whether the ID is 0. A source that carries ID 12 but whose row is
    // gone is inserted again and gets a new ID, because the INSERT does not list TrackSourceID.
    if (exists(source))
    {
        update(source);
        return false;
    }
    insert(source);
    return true;
}

void TrackSourceRepository::remove(const ITrackSource& source)
{
    remove(source.trackSourceID(), source.playlistID());
}

void TrackSourceRepository::remove(juce::int64 trackSourceID, juce::int64 playlistID)
{
    auto& db = *DB();
    // Both values are integers turned into digits, which is why they can be joined into the SQL
    // text instead of being bound.
    const juce::String source(trackSourceID), playlist(playlistID);
    db.ExecNonQuery("DELETE FROM TrackSource WHERE TrackSourceID = " + source);
    // The links are keyed by the track source and the playlist rows by the playlist, hence the two
    // separate IDs.
    RadioSourceLinks(db, linkTable).removeAll(trackSourceID);
    db.ExecNonQuery("DELETE FROM MobilePlaylist WHERE PlaylistID=" + playlist);
    db.ExecNonQuery("DELETE FROM MobilePlaylistEntry WHERE PlaylistID=" + playlist);
}

void TrackSourceRepository::clear()
{
    DB()->ExecNonQuery("DELETE FROM TrackSource");
}

//==================================================================================================
std::vector<IRadioSource::Ptr> TrackSourceRepository::loadSources(juce::int64 trackSourceID)
{
    return RadioSourceLinks(*DB(), linkTable).load(radioRepository, trackSourceID);
}

IRadioSource::Ptr TrackSourceRepository::radioSourceFromDB(juce::int64 id, IRadioSource::eType type)
{
    return RadioSourceLinks::sourceFor(radioRepository, id, type);
}

void TrackSourceRepository::insertOrUpdateRadioSource(const IRadioSource& source)
{
    (void) source.typeID();
}

void TrackSourceRepository::insertOrUpdateSources(PersonalRadio& radio)
{
    // One copy of the list serves both the loop and the sync, so they work on the same sources
    // even if the radio's list changes meanwhile.
    const auto sources = radio.sourcesCopy();
    for (const auto& source : sources)
        insertOrUpdateRadioSource(*source);
    // The links use the radio's ID, so the TrackSource row must have been inserted before this is
    // called.
    RadioSourceLinks(*DB(), linkTable).sync(radio.trackSourceID(), sources);
}

//==================================================================================================
void TrackSourceRepository::storeCurrentTrackSourceID(Database& database, juce::int64 id)
{
    database.Store(currentTrackSourceKey, (long long) id);
}

juce::int64 TrackSourceRepository::currentTrackSourceID(Database& database)
{
    // 0 stands for no current track source; getLastPlayed relies on that.
    long long id = 0;
    database.GetProperty(currentTrackSourceKey, id);
    return id;
}

// Reads the setting and the row over one new connection. The result is also null when the
// remembered ID no longer has a row.
ITrackSource::Ptr TrackSourceRepository::getLastPlayed()
{
    auto database = Database::Create(Options::DatabaseFile());
    const auto id = currentTrackSourceID(*database);
    if (id == 0)
        return nullptr;
    TrackSourceRepository repository(database);
    return repository.getByID(id);
}
} // namespace oc
