/*
 * Stores loved and banned votes by artist and title and numbers their changes for a sync. The
 * InsertOrUpdate that takes flags, and Remove, raise a counter kept in the database properties and
 * stamp the changed row with it. GetChanged then returns the rows stamped above the last local
 * sync version. The caller moves the sync marks forward, and Clear puts them and the counter back
 * to 0. Writing a whole vote leaves the counter alone.
 */
#include <oc_core/entities/VoteTrackRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
namespace
{
const char* const selectPrefix =
    "SELECT VoteTrackID, Artist, Title, LovedTimestamp, BannedTimestamp, Version FROM VoteTrack ";
// These names key the numbers in the database's property store; renaming one would leave its
// stored value behind unread.
const char* const versionKey = "Version";
const char* const localSyncKey = "LocalLastSyncVersion";
const char* const serverSyncKey = "ServerLastSyncVersion";

VoteTrack readRow(sqlite3_stmt* stmt)
{
    VoteTrack vote;
    vote.VoteTrackID(sqlite3_column_int64(stmt, 0));
    vote.Artist(Database::ColumnText(stmt, 1));
    vote.Title(Database::ColumnText(stmt, 2));
    vote.LovedTimestamp(Database::ColumnTime(stmt, 3));
    vote.BannedTimestamp(Database::ColumnTime(stmt, 4));
    vote.Version(sqlite3_column_int64(stmt, 5));
    return vote;
}

// Fills parameters 1 to 5, which have the same order in the INSERT and the UPDATE; the UPDATE adds
// the row id as number 6.
void bindFields(Database& db, sqlite3_stmt** stmt, const VoteTrack& vote)
{
    db.BindText(stmt, 1, vote.Artist());
    db.BindText(stmt, 2, vote.Title());
    db.BindDateTime(stmt, 3, vote.LovedTimestamp());
    db.BindDateTime(stmt, 4, vote.BannedTimestamp());
    db.BindInt64(stmt, 5, vote.Version());
}
} // namespace

VoteTrackRepository::VoteTrackRepository() = default;

VoteTrackRepository::~VoteTrackRepository()
{
    VoteTrackRepository::Close();
}

void VoteTrackRepository::Close()
{
    for (auto* stmt : {&getStatement, &insertStatement, &updateStatement})
    {
        if (*stmt != nullptr)
            sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

VoteTrack VoteTrackRepository::Get(const juce::String& artist, const juce::String& title)
{
    if (artist.isEmpty() || title.isEmpty())
        return {};
    auto& db = *DB();
    if (getStatement == nullptr)
        db.Prepare(juce::String(selectPrefix) + "WHERE Artist = ? AND Title = ?", &getStatement);
    // A reset comes first in case an earlier call threw between its step and its closing reset.
    db.Reset(&getStatement);
    db.BindText(&getStatement, 1, artist);
    db.BindText(&getStatement, 2, title);
    VoteTrack vote;
    if (db.Step(&getStatement) == SQLITE_ROW)
        vote = readRow(getStatement);
    // The row is read before this reset, which ends access to its columns and releases the read.
    db.Reset(&getStatement);
    return vote;
}

std::vector<VoteTrack> VoteTrackRepository::select(const juce::String& where)
{
    std::vector<VoteTrack> votes;
    ScopedStatement st(*DB(), selectPrefix + where);
    while (st.step())
        votes.push_back(readRow(st.get()));
    return votes;
}

std::vector<VoteTrack> VoteTrackRepository::Get()
{
    // An empty condition selects the whole table, in no promised order.
    return select({});
}

std::vector<VoteTrack> VoteTrackRepository::GetChanged()
{
    return select("WHERE Version > " + juce::String(LocalLastSyncVersion()));
}

void VoteTrackRepository::Insert(VoteTrack& vote)
{
    auto& db = *DB();
    if (insertStatement == nullptr)
        db.Prepare("INSERT INTO VoteTrack (Artist, Title, LovedTimestamp, BannedTimestamp, Version) "
                   "VALUES (?, ?, ?, ?, ?)",
                   &insertStatement);
    db.Reset(&insertStatement);
    bindFields(db, &insertStatement, vote);
    vote.VoteTrackID(db.ExecInsert(&insertStatement));
}

void VoteTrackRepository::Update(VoteTrack& vote)
{
    auto& db = *DB();
    if (updateStatement == nullptr)
        db.Prepare("UPDATE VoteTrack SET Artist=?, Title=?, LovedTimestamp=?, BannedTimestamp=?, Version=? "
                   "WHERE VoteTrackID = ?",
                   &updateStatement);
    db.Reset(&updateStatement);
    bindFields(db, &updateStatement, vote);
    db.BindInt64(&updateStatement, 6, vote.VoteTrackID());
    db.ExecNonQuery(&updateStatement);
}

void VoteTrackRepository::InsertOrUpdate(VoteTrack& vote)
{
    const auto stored = Get(vote.Artist(), vote.Title());
    if (stored.VoteTrackID() == 0)
    {
        Insert(vote);
        return;
    }
    // A known song keeps its stored id and version, so this path does not number a new change; the
    // times come from the caller. A new song is inserted above with the version the caller gave.
    vote.VoteTrackID(stored.VoteTrackID());
    vote.Version(stored.Version());
    Update(vote);
}

VoteTrack VoteTrackRepository::InsertOrUpdate(juce::Time time, const juce::String& artist,
                                              const juce::String& title, bool loved, bool banned)
{
    auto vote = Get(artist, title);
    const bool exists = vote.VoteTrackID() != 0;
    // Nothing is written when each requested flag is already set: loving a loved song again keeps
    // its first time and its version. A false flag asks for nothing and clears nothing; clearing
    // is done by Remove.
    if (exists && (!loved || vote.Loved()) && (!banned || vote.Banned()))
        return vote;
    if (loved && !vote.Loved())
        vote.LovedTimestamp(time);
    if (banned && !vote.Banned())
        vote.BannedTimestamp(time);
    auto transaction = transactionUnlessActive();
    // With the counter at 4, this vote gets version 5 and the counter becomes 5. Sharing the
    // transaction keeps the counter from rising without its row.
    IncreaseVersion(vote);
    if (exists)
        Update(vote);
    else
    {
        vote.Artist(artist);
        vote.Title(title);
        Insert(vote);
    }
    transaction.commit();
    return vote;
}

VoteTrack VoteTrackRepository::InsertOrUpdate(const juce::String& artist, const juce::String& title, bool loved,
                                              bool banned)
{
    return InsertOrUpdate(juce::Time::getCurrentTime(), artist, title, loved, banned);
}

VoteTrack VoteTrackRepository::Remove(const juce::String& artist, const juce::String& title, bool loved,
                                      bool banned)
{
    auto vote = Get(artist, title);
    if (vote.VoteTrackID() == 0)
        return vote;
    bool changed = false;
    if (loved && vote.Loved())
    {
        vote.LovedTimestamp(juce::Time(0));
        changed = true;
    }
    if (banned && vote.Banned())
    {
        vote.BannedTimestamp(juce::Time(0));
        changed = true;
    }
    if (!changed)
        return vote;
    auto transaction = transactionUnlessActive();
    // The row stays even with both times at the epoch, because GetChanged can report a cleared
    // vote only while its row exists.
    IncreaseVersion(vote);
    Update(vote);
    transaction.commit();
    return vote;
}

void VoteTrackRepository::IncreaseVersion(VoteTrack& vote)
{
    const auto next = CurrentVersion() + 1;
    vote.Version(next);
    CurrentVersion(next);
}

juce::int64 VoteTrackRepository::number(const char* key)
{
    // Starts at 0, which is the answer when the lookup leaves it untouched.
    long long value = 0;
    DB()->GetProperty(key, value);
    return value;
}

juce::int64 VoteTrackRepository::CurrentVersion()
{
    return number(versionKey);
}
void VoteTrackRepository::CurrentVersion(juce::int64 value)
{
    DB()->Store(versionKey, (long long) value);
}
juce::int64 VoteTrackRepository::LocalLastSyncVersion()
{
    return number(localSyncKey);
}
void VoteTrackRepository::LocalLastSyncVersion(juce::int64 value)
{
    DB()->Store(localSyncKey, (long long) value);
}
juce::int64 VoteTrackRepository::ServerLastSyncVersion()
{
    return number(serverSyncKey);
}
void VoteTrackRepository::ServerLastSyncVersion(juce::int64 value)
{
    DB()->Store(serverSyncKey, (long long) value);
}

void VoteTrackRepository::Delete(VoteTrack& vote)
{
    Delete(vote.VoteTrackID());
    // An id of 0 marks the object as not stored, the same test InsertOrUpdate and Remove use. The
    // counter does not rise for a deletion.
    vote.VoteTrackID(0);
}

void VoteTrackRepository::Delete(juce::int64 id)
{
    DB()->ExecNonQuery("DELETE FROM VoteTrack WHERE VoteTrackID = " + juce::String(id));
}

void VoteTrackRepository::Clear()
{
    auto transaction = transactionUnlessActive();
    DB()->ExecNonQuery("DELETE FROM VoteTrack");
    // The numbers go back together with the rows: if the local sync mark stayed at 9, new votes
    // numbered 1 to 9 would be missed by GetChanged.
    CurrentVersion(0);
    LocalLastSyncVersion(0);
    ServerLastSyncVersion(0);
    transaction.commit();
}
} // namespace oc
