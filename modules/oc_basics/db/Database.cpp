/*
 * Holds one SQLite connection and turns a failed prepare, bind or step into an exception. Init and
 * Create both open the file; Init also runs the schema script when no table is there, and Upgrade
 * applies the numbered scripts. Statements go through Prepare, the Bind functions, a step and
 * Finalize, and the property functions follow that same path. While another connection holds the
 * lock, busyHandler sleeps inside SQLite and leaves its verdict in a thread-local record, which
 * stepOnce reads to decide on a retry.
 */
#include <oc_basics/db/Database.h>

#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>

namespace oc
{
namespace
{
// The column order is a contract with the GetProperty overloads, which read IntValue as column 1,
// StringValue as 2 and DoubleValue as 3. The trailing blank matters because getProperty appends
// its WHERE clause directly.
const char* const selectPropertyPrefix = "SELECT KeyName, IntValue, StringValue, DoubleValue FROM Property ";

// What the busy handler saw during the current step on this thread: SQLite calls the handler on the
// thread that steps, so a thread-local record needs no lock even when threads share a connection.
struct BusyWait
{
    // Cleared by stepOnce before each sqlite3_step, so a true value afterwards belongs to that
    // step alone.
    bool timedOut = false;
    juce::uint32 startMs = 0;
};
thread_local BusyWait busyWait;
} // namespace

Database::Database(const juce::File& f) : file(f)
{
}

Database::~Database()
{
    close();
}

Database::Ptr Database::Create(const juce::File& file)
{
    Ptr database(new Database(file));
    database->open();
    return database;
}

Database::Ptr Database::Init(const juce::File& file)
{
    // Opening and counting the tables stay outside the try below: if either throws, for example
    // because the file is no database, the file stays on disk instead of being deleted.
    Ptr database(new Database(file));
    database->open();
    // A file without a single table is treated as new: a start that was cut off while the schema was
    // being made leaves such a file behind (its transaction rolled back), and taking it for a finished
    // database would mark an empty file as up to date.
    if (database->ExecGetCount("SELECT COUNT(*) FROM sqlite_master") > 0)
        return database;

    try
    {
        const auto script = loadScript("database.sql");
        if (script.trim().isEmpty())
            throw OrvaException(__FILE__, __LINE__, "The schema script database.sql is missing or empty");
        database->BeginTransaction();
        try
        {
            database->RunScript(script);
            database->CommitTransaction();
        }
        catch (...)
        {
            try
            {
                // SQLite may have ended the transaction itself after some errors, and ROLLBACK
                // then fails; that second failure is swallowed so that the script's own error is
                // the one rethrown.
                database->RollbackTransaction();
            }
            catch (...)
            {
            }
            throw;
        }
    }
    catch (...)
    {
        // A file without its schema would pass for a finished database on the next start.
        database->close();
        // Comes after the close, since Windows will not delete a file that SQLite still holds
        // open.
        file.deleteFile();
        throw;
    }
    return database;
}

void Database::open()
{
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        folder.createDirectory();

    const auto path = file.getFullPathName();
    const int rc = sqlite3_open_v2(
        path.toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK)
    {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed. The text is copied first because close gives the handle up.
        const auto text = db != nullptr ? juce::String::fromUTF8(sqlite3_errmsg(db))
                                        : juce::String::fromUTF8(sqlite3_errstr(rc));
        close();
        throw OrvaException(__FILE__, __LINE__, "sqlite3_open for %s failed with error code %d: %s",
                            path.toRawUTF8(), rc, text.toRawUTF8());
    }
    SetBusyTimeout(busyTimeoutMs);
}

void Database::close()
{
    if (db != nullptr)
    {
        // sqlite3_close_v2 accepts statements not yet finalized and frees the connection when the
        // last one goes. Clearing db turns a second close into a no-op, such as the destructor's
        // after Init has failed.
        sqlite3_close_v2(db);
        db = nullptr;
    }
}

void Database::SetBusyTimeout(int milliseconds)
{
    busyTimeoutMs = juce::jmax(0, milliseconds);
    if (db != nullptr)
        sqlite3_busy_handler(db, &Database::busyHandler, this);
}

// SQLite passes in count how often it has already called for the same lock; returning 1 makes it
// try again, 0 makes the step report busy. The sleeps grow with count: 3 sleeps 10 ms, 11 or more
// 100 ms.
int Database::busyHandler(void* context, int count)
{
    // Our own wait in place of sqlite3_busy_timeout, so that Step can tell a busy result that waited
    // the whole timeout from one that SQLite returned at once.
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto* self = static_cast<Database*>(context);
    const auto now = juce::Time::getMillisecondCounter();
    if (count == 0)
        busyWait.startMs = now;
    // Unsigned subtraction stays right when the 32-bit counter wraps: a start 10 below the wrap
    // and a now of 5 give 15.
    const int waited = (int) (now - busyWait.startMs);
    const int remaining = self->busyTimeoutMs - waited;
    if (remaining <= 0)
    {
        busyWait.timedOut = true;
        return 0;
    }
    const int delay = delays[juce::jmin(count, (int) std::size(delays) - 1)];
    // The last sleep is cut to what is left: with a 20000 ms timeout and 19950 ms gone, 50 ms
    // instead of 100.
    sqlite3_sleep(juce::jmin(delay, remaining));
    return 1;
}

//==================================================================================================
juce::String Database::loadScript(const juce::String& name)
{
    // A missing file and an empty one look the same to the callers: Init takes either as an error,
    // Upgrade as a version with no script.
    const auto path = Resources::ResourcePathFromName(name);
    if (path == juce::File() || !path.existsAsFile())
        return {};
    return path.loadFileAsString();
}

juce::StringArray Database::SplitScript(const juce::String& script)
{
    juce::StringArray pieces;
    // No quote characters are passed, so a semicolon inside a string literal splits the text too.
    for (const auto& raw : juce::StringArray::fromTokens(script, ";", ""))
    {
        // Line breaks become blanks: removing them would glue the words on either side together.
        const auto piece = raw.replaceCharacters("\r\n", "  ").trim();
        // Only the start of a piece is tested, and its line breaks are already gone, so a comment
        // needs its own closing semicolon to be dropped without the statement after it.
        if (piece.isEmpty() || piece.startsWith("--"))
            continue;
        pieces.add(piece);
    }
    return pieces;
}

void Database::RunScript(const juce::String& script)
{
    for (const auto& piece : SplitScript(script))
        ExecNonQuery(piece);
}

void Database::Upgrade(int target)
{
    // From stored version 1 to target 3 this runs 2.sql, then 3.sql, each committed by itself. A
    // target at or below the stored version does nothing.
    for (auto version = DBVersion(); version < target; ++version)
    {
        const auto next = version + 1;
        const auto script = loadScript(juce::String(next) + ".sql");

        BeginTransaction();
        try
        {
            if (script.isNotEmpty())
                RunScript(script);

            if (next == 3)
            {
                // Runs after 3.sql, so Playlist.CurrentEntryID has to exist by then. The id goes
                // to every row of Playlist; a missing property or 0 leaves the table alone.
                long long entryID = 0;
                if (GetProperty("CurrentPlaylistEntryID", entryID) && entryID != 0)
                {
                    sqlite3_stmt* stmt = nullptr;
                    Prepare("UPDATE Playlist SET CurrentEntryID = ?", &stmt);
                    BindInt64(&stmt, 1, entryID);
                    StepNonQuery(&stmt);
                    Finalize(&stmt);
                }
            }
            Store("DBVersion", (long long) next);
            CommitTransaction();
        }
        catch (...)
        {
            try
            {
                RollbackTransaction();
            }
            catch (...)
            {
            }
            throw;
        }
    }
}

long long Database::DBVersion()
{
    long long version = 0;
    // A file that has not even the settings table yet is at version 0 as well.
    if (ExecGetCount("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Property'") > 0)
        GetProperty("DBVersion", version);
    return version;
}

//==================================================================================================
juce::String Database::errorText() const
{
    return db != nullptr ? juce::String::fromUTF8(sqlite3_errmsg(db)) : juce::String("no connection");
}

void Database::fail(sqlite3_stmt** stmt, int code, const char* format)
{
    fail(stmt, code, errorText(), format);
}

void Database::fail(sqlite3_stmt** stmt, int code, const juce::String& text, const char* format)
{
    // The error text is read before the statement goes, as finalizing may replace it.
    if (stmt != nullptr && *stmt != nullptr)
    {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    throw OrvaException(__FILE__, __LINE__, format, code, text.toRawUTF8());
}

void Database::Prepare(const juce::String& sql, sqlite3_stmt** stmt)
{
    // With no tail pointer given, SQL after the first statement is dropped without an error, so a
    // script must be split before it gets here. On failure SQLite sets the handle to null, and
    // fail has nothing to finalize.
    const int rc = sqlite3_prepare_v2(db, sql.toRawUTF8(), -1, stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(stmt, rc, "sqlite3_prepare_v2 failed with error code %d: %s");
}

int Database::stepOnce(sqlite3_stmt** stmt)
{
    // Counts the full waits of this call. With maxBusyRetries at 10 there are ten tries and at
    // most nine warnings; at the default 20000 ms that is about 200 seconds before the busy code
    // is returned.
    int fullTimeouts = 0;
    for (;;)
    {
        busyWait.timedOut = false;
        const int rc = sqlite3_step(*stmt);
        if (rc != SQLITE_BUSY)
            return rc;

        if (!busyWait.timedOut)
            return rc; // returned at once: waiting would not help

        if (++fullTimeouts >= maxBusyRetries)
            return rc;

        CTracer::Instance().Write(
            CTracer::WARNING, "Database %s stayed locked for %d ms, retrying (%d of %d)",
            file.getFileName().toRawUTF8(), busyTimeoutMs, fullTimeouts, maxBusyRetries - 1);
    }
}

int Database::Step(sqlite3_stmt** stmt)
{
    const int rc = stepOnce(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(stmt, rc, "sqlite3_step failed with error code %d: %s");
    return rc;
}

void Database::StepNonQuery(sqlite3_stmt** stmt)
{
    const int rc = stepOnce(stmt);
    if (rc == SQLITE_ROW)
        fail(stmt, rc, "the statement returned a row", "sqlite3_step failed with error code %d: %s");
    if (rc != SQLITE_DONE)
        fail(stmt, rc, "sqlite3_step failed with error code %d: %s");
}

void Database::ExecNonQuery(const juce::String& sql)
{
    sqlite3_stmt* stmt = nullptr;
    Prepare(sql, &stmt);
    StepNonQuery(&stmt);
    Finalize(&stmt);
}

void Database::ExecNonQuery(sqlite3_stmt** stmt)
{
    // Reset keeps the bound values, so the next use must bind each parameter that should change.
    // After a failure there is nothing to reuse, as fail has finalized the statement and cleared
    // the handle.
    StepNonQuery(stmt);
    Reset(stmt);
}

long long Database::ExecInsert(sqlite3_stmt** stmt)
{
    // The caller has to Reset before binding again, or SQLite rejects the bind. The id belongs to
    // the connection, so it is read before another insert can replace it.
    StepNonQuery(stmt);
    return sqlite3_last_insert_rowid(db);
}

int Database::ExecGetCount(const juce::String& sql)
{
    sqlite3_stmt* stmt = nullptr;
    Prepare(sql, &stmt);
    int count = 0;
    if (Step(&stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    Finalize(&stmt);
    return count;
}

void Database::Finalize(sqlite3_stmt** stmt)
{
    if (stmt == nullptr || *stmt == nullptr)
        return;
    const int rc = sqlite3_finalize(*stmt);
    // sqlite3_finalize frees the statement whatever it returns; keeping the handle would invite a
    // second finalize of freed memory.
    *stmt = nullptr;
    if (rc != SQLITE_OK)
        throw OrvaException(__FILE__, __LINE__, "sqlite3_finalize failed with error code %d: %s", rc,
                            errorText().toRawUTF8());
}

int Database::Reset(sqlite3_stmt** stmt)
{
    if (stmt == nullptr || *stmt == nullptr)
        return SQLITE_OK;
    return sqlite3_reset(*stmt);
}

//==================================================================================================
void Database::BindInt(sqlite3_stmt** stmt, int index, int value)
{
    // Parameter indexes start at 1, unlike column indexes, which start at 0. A failed bind
    // finalizes the statement through fail, so a caller that keeps it for reuse must prepare it
    // anew.
    if (const int rc = sqlite3_bind_int(*stmt, index, value); rc != SQLITE_OK)
        fail(stmt, rc, "sqlite3_bind_int failed with error code  %d: %s");
}

void Database::BindBool(sqlite3_stmt** stmt, int index, bool value)
{
    BindInt(stmt, index, value ? 1 : 0);
}

void Database::BindInt64(sqlite3_stmt** stmt, int index, long long value)
{
    if (const int rc = sqlite3_bind_int64(*stmt, index, (sqlite3_int64) value); rc != SQLITE_OK)
        fail(stmt, rc, "sqlite3_bind_int64 failed with error code  %d: %s");
}

void Database::BindDouble(sqlite3_stmt** stmt, int index, double value)
{
    if (const int rc = sqlite3_bind_double(*stmt, index, value); rc != SQLITE_OK)
        fail(stmt, rc, "sqlite3_bind_double failed with error code  %d: %s");
}

void Database::BindText(sqlite3_stmt** stmt, int index, const char* utf8)
{
    const int rc = sqlite3_bind_text(*stmt, index, utf8 != nullptr ? utf8 : "", -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(stmt, rc, "sqlite3_bind_text failed with error code  %d: %s");
}

void Database::BindText(sqlite3_stmt** stmt, int index, const juce::String& text)
{
    BindText(stmt, index, text.toRawUTF8());
}

void Database::BindBlob(sqlite3_stmt** stmt, int index, const std::vector<unsigned char>& bytes)
{
    // Empty bytes become NULL, and ColumnBlob leaves its output untouched on NULL, so a reader has
    // to pass in an empty vector to get the empty value back.
    const int rc = bytes.empty()
                       ? sqlite3_bind_null(*stmt, index)
                       : sqlite3_bind_blob(*stmt, index, bytes.data(), (int) bytes.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(stmt, rc, "sqlite3_bind_blob / sqlite3_bind_null failed with error code  %d: %s");
}

void Database::BindDateTime(sqlite3_stmt** stmt, int index, const juce::Time& time)
{
    BindInt64(stmt, index, ToEpoch(time));
}

juce::String Database::ColumnText(sqlite3_stmt* stmt, int column)
{
    // A library file can come from anywhere: text that is not well-formed UTF-8 must not reach a
    // juce::String as UTF-8.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The length is asked for after the text: sqlite3_column_text may convert the value to UTF-8,
    // and the byte count has to be that of the converted text.
    return text != nullptr
               ? StringUtils::fromUTF8OrWindows1252(text, (size_t) sqlite3_column_bytes(stmt, column))
               : juce::String();
}

juce::Time Database::ColumnTime(sqlite3_stmt* stmt, int column)
{
    return FromEpochTime((long long) sqlite3_column_int64(stmt, column));
}

bool Database::ColumnBool(sqlite3_stmt* stmt, int column)
{
    return sqlite3_column_int(stmt, column) > 0;
}

void Database::ColumnBlob(sqlite3_stmt* stmt, int column, std::vector<unsigned char>& bytes)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return;
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    bytes.assign(data, data + size);
}

void Database::BeginTransaction()
{
    // Every transaction here writes, and most read first. A deferred one would take its read lock first;
    // meeting another connection's write then, SQLite answers busy at once (waiting could deadlock) and
    // the save fails. Taking the write lock at the start waits for the other writer instead.
    ExecNonQuery("BEGIN IMMEDIATE TRANSACTION");
}

void Database::CommitTransaction()
{
    // If COMMIT fails on a lock, the transaction stays open, so callers need a failure path that
    // rolls back.
    ExecNonQuery("COMMIT TRANSACTION");
}

void Database::RollbackTransaction()
{
    ExecNonQuery("ROLLBACK TRANSACTION");
}

long long Database::ToEpoch(const juce::Time& time)
{
    // Whole-number division drops the milliseconds: 1234567 becomes 1234, and FromEpochTime gives
    // back 1234000. Negative times round toward zero, so -1500 becomes -1.
    return time.toMilliseconds() / 1000;
}

juce::Time Database::FromEpochTime(long long seconds)
{
    return juce::Time(seconds * 1000);
}

juce::Time Database::EpochTime()
{
    return juce::Time();
}

//==================================================================================================
template <typename ReadColumn>
bool Database::getProperty(const juce::String& key, ReadColumn&& readColumn)
{
    // readColumn runs while the statement is still on its row, because column values are gone
    // after Finalize. With no row it is not called, which is how the caller's value stays as
    // preset.
    sqlite3_stmt* stmt = nullptr;
    Prepare(juce::String(selectPropertyPrefix) + "WHERE KeyName = ?", &stmt);
    BindText(&stmt, 1, key);
    const bool found = Step(&stmt) == SQLITE_ROW;
    if (found)
        readColumn(stmt);
    Finalize(&stmt);
    return found;
}

bool Database::GetProperty(const juce::String& key, long long& value)
{
    return getProperty(key, [&](sqlite3_stmt* stmt) { value = (long long) sqlite3_column_int64(stmt, 1); });
}

bool Database::GetProperty(const juce::String& key, int& value)
{
    // sqlite3_column_int keeps the low 32 bits: a stored 4294967297 reads as 1. Larger numbers
    // need the long long overload.
    return getProperty(key, [&](sqlite3_stmt* stmt) { value = sqlite3_column_int(stmt, 1); });
}

bool Database::GetProperty(const juce::String& key, bool& value)
{
    return getProperty(key, [&](sqlite3_stmt* stmt) { value = sqlite3_column_int64(stmt, 1) > 0; });
}

bool Database::GetProperty(const juce::String& key, juce::String& value)
{
    return getProperty(key, [&](sqlite3_stmt* stmt) { value = ColumnText(stmt, 2); });
}

bool Database::GetProperty(const juce::String& key, double& value)
{
    return getProperty(key, [&](sqlite3_stmt* stmt) { value = sqlite3_column_double(stmt, 3); });
}

bool Database::Exists(const juce::String& key)
{
    sqlite3_stmt* stmt = nullptr;
    Prepare("SELECT COUNT(*) FROM Property WHERE KeyName=?", &stmt);
    BindText(&stmt, 1, key);
    int count = 0;
    if (Step(&stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    Finalize(&stmt);
    return count > 0;
}

void Database::storeRow(const juce::String& key, long long intValue, const juce::String& stringValue,
                        double doubleValue)
{
    // Each Store overwrites all three value columns, so a key holds one type at a time. Storing 5
    // and then "a" under one key leaves IntValue at 0, and an integer read then returns true with
    // 0, not false.
    if (Exists(key))
        Update(key, intValue, stringValue, doubleValue);
    else
        Insert(key, intValue, stringValue, doubleValue);
}

void Database::Store(const juce::String& key, long long value)
{
    storeRow(key, value, {}, 0.0);
}

// Without the header's const char* overload a string literal would land here, because pointer to
// bool is a built-in conversion and juce::String a user-defined one.
void Database::Store(const juce::String& key, bool value)
{
    storeRow(key, value ? 1 : 0, {}, 0.0);
}

void Database::Store(const juce::String& key, const juce::String& value)
{
    storeRow(key, 0, value, 0.0);
}

void Database::Store(const juce::String& key, double value)
{
    storeRow(key, 0, {}, value);
}

void Database::Update(const juce::String& key, long long intValue, const juce::String& stringValue,
                      const double& doubleValue)
{
    // A key without a row changes nothing and raises no error; storeRow therefore asks Exists
    // first.
    sqlite3_stmt* stmt = nullptr;
    Prepare("UPDATE Property SET IntValue = ?, StringValue = ?, DoubleValue = ? WHERE KeyName = ?", &stmt);
    BindInt64(&stmt, 1, intValue);
    BindText(&stmt, 2, stringValue);
    BindDouble(&stmt, 3, doubleValue);
    BindText(&stmt, 4, key);
    StepNonQuery(&stmt);
    Finalize(&stmt);
}

void Database::Insert(const juce::String& key, long long intValue, const juce::String& stringValue,
                      const double& doubleValue)
{
    sqlite3_stmt* stmt = nullptr;
    Prepare("INSERT INTO Property (KeyName, IntValue, StringValue, DoubleValue) VALUES (?, ?, ?, ?)", &stmt);
    BindText(&stmt, 1, key);
    BindInt64(&stmt, 2, intValue);
    BindText(&stmt, 3, stringValue);
    BindDouble(&stmt, 4, doubleValue);
    StepNonQuery(&stmt);
    Finalize(&stmt);
}

void Database::Delete(const juce::String& key)
{
    sqlite3_stmt* stmt = nullptr;
    Prepare("DELETE FROM Property WHERE KeyName = ?", &stmt);
    BindText(&stmt, 1, key);
    StepNonQuery(&stmt);
    Finalize(&stmt);
}

void Database::Clear()
{
    // Also removes the DBVersion row, so DBVersion() reports 0 afterwards and Upgrade would start
    // again at 1.sql. SQLite ignores case in table names, so this is the table Property.
    ExecNonQuery("DELETE FROM PROPERTY");
}
} // namespace oc
