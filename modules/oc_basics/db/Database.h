#pragma once

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <vector>

namespace oc
{
/** One SQLite connection: opens or creates the file, runs and upgrades the schema scripts that ship
    with the application, wraps prepared statements so that every SQLite failure becomes an
    oc::OrvaException, and gives typed access to the key-value table Property.

    Statements are raw handles owned by the caller; every statement operation takes the address of the
    caller's handle, so that on failure it can finalize the statement and clear the handle before it
    throws.

    There is no lock: a connection belongs to the thread of its owner (SQLite's serialized mode keeps a
    shared connection consistent). Connections to the same file wait for each other through the busy
    timeout; see Step for what happens when the wait runs out.
*/
class Database : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Database>;

    /** How long SQLite itself waits for another connection's lock before a step reports busy. */
    static constexpr int defaultBusyTimeoutMs = 20000;
    /** Consecutive full busy timeouts after which a step gives up. */
    static constexpr int maxBusyRetries = 10;

    /** Opens the file (creating its folder); a file that did not exist before, or holds no table yet,
        gets the schema of the bundle script "database.sql". If that script fails, the half-made file is
        removed again, so the next start does not take it for a finished database. [[ any_thread ]] */
    static Ptr Init(const juce::File& file);
    /** Opens or creates the file and runs no script. [[ any_thread ]] */
    static Ptr Create(const juce::File& file);

    ~Database() override;

    //==============================================================================================
    /** Brings the schema from the stored "DBVersion" up to target, one version at a time. Each step
        (its script "<n>.sql", the 2-to-3 data copy and the new version number) runs in one
        transaction, so a failing step leaves the file at the previous version. */
    void Upgrade(int target);
    /** The stored "DBVersion"; 0 when there is none. */
    long long DBVersion();

    /** Runs a script: the text is split at every ";", line breaks become blanks, every piece is
        trimmed, and empty pieces and pieces that begin with "--" are skipped. */
    void RunScript(const juce::String& script);
    /** The pieces RunScript executes, in order. */
    static juce::StringArray SplitScript(const juce::String& script);

    //==============================================================================================
    void Prepare(const juce::String& sql, sqlite3_stmt** stmt);
    /** Steps once; returns SQLITE_ROW or SQLITE_DONE. A busy result that came back after SQLite's
        full busy timeout is retried (logged as a warning), up to maxBusyRetries times in a row; a busy
        result that came back without waiting (two connections that would wait for each other) fails
        at once. */
    int Step(sqlite3_stmt** stmt);
    /** Steps until done; a row is a failure here. */
    void StepNonQuery(sqlite3_stmt** stmt);
    void ExecNonQuery(const juce::String& sql);
    /** Steps to done, then resets the statement for reuse. */
    void ExecNonQuery(sqlite3_stmt** stmt);
    /** Steps to done and returns the connection's last insert row id; the statement is not reset. */
    long long ExecInsert(sqlite3_stmt** stmt);
    /** Column 0 of the first row as an int, 0 when there is no row. */
    int ExecGetCount(const juce::String& sql);
    void Finalize(sqlite3_stmt** stmt);
    /** sqlite3_reset; returns its result and never throws. */
    int Reset(sqlite3_stmt** stmt);

    void BindInt(sqlite3_stmt** stmt, int index, int value);
    void BindInt64(sqlite3_stmt** stmt, int index, long long value);
    void BindDouble(sqlite3_stmt** stmt, int index, double value);
    /** Binds a copy of the text, so the caller's buffer may go right after the call. */
    void BindText(sqlite3_stmt** stmt, int index, const char* utf8);
    void BindText(sqlite3_stmt** stmt, int index, const juce::String& text);
    void BindBool(sqlite3_stmt** stmt, int index, bool value);
    /** Binds a copy of the bytes; an empty vector binds NULL. */
    void BindBlob(sqlite3_stmt** stmt, int index, const std::vector<unsigned char>& bytes);
    /** Binds the time as whole Unix seconds. */
    void BindDateTime(sqlite3_stmt** stmt, int index, const juce::Time& time);

    static juce::String ColumnText(sqlite3_stmt* stmt, int column);
    static juce::Time ColumnTime(sqlite3_stmt* stmt, int column);
    static bool ColumnBool(sqlite3_stmt* stmt, int column);
    /** Copies the blob into bytes; a NULL column leaves bytes as it was. */
    static void ColumnBlob(sqlite3_stmt* stmt, int column, std::vector<unsigned char>& bytes);

    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();

    static long long ToEpoch(const juce::Time& time);
    static juce::Time FromEpochTime(long long seconds);
    /** The instant 0, the value of a time never set. */
    static juce::Time EpochTime();

    //==============================================================================================
    /** Typed reads of table Property: true when the key has a row; otherwise value is left as the
        caller preset it. */
    bool GetProperty(const juce::String& key, long long& value);
    bool GetProperty(const juce::String& key, int& value);
    bool GetProperty(const juce::String& key, bool& value);
    bool GetProperty(const juce::String& key, juce::String& value);
    bool GetProperty(const juce::String& key, double& value);
    bool Exists(const juce::String& key);

    void Store(const juce::String& key, long long value);
    void Store(const juce::String& key, int value) { Store(key, (long long) value); }
    void Store(const juce::String& key, bool value);
    void Store(const juce::String& key, const juce::String& value);
    void Store(const juce::String& key, const char* value) { Store(key, juce::String::fromUTF8(value)); }
    void Store(const juce::String& key, double value);
    void Update(const juce::String& key, long long intValue, const juce::String& stringValue,
                const double& doubleValue);
    void Insert(const juce::String& key, long long intValue, const juce::String& stringValue,
                const double& doubleValue);
    void Delete(const juce::String& key);
    void Clear();

    //==============================================================================================
    /** Changes how long SQLite waits for another connection's lock (tests use short waits). */
    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const { return busyTimeoutMs; }
    /** The connection, for code that needs a SQLite call not wrapped here. */
    sqlite3* Handle() const { return db; }
    const juce::File& File() const { return file; }

private:
    explicit Database(const juce::File& file);

    void open();
    void close();
    juce::String errorText() const;
    [[noreturn]] void fail(sqlite3_stmt** stmt, int code, const char* format);
    [[noreturn]] void fail(sqlite3_stmt** stmt, int code, const juce::String& text, const char* format);
    int stepOnce(sqlite3_stmt** stmt);
    template <typename ReadColumn>
    bool getProperty(const juce::String& key, ReadColumn&& readColumn);
    void storeRow(const juce::String& key, long long intValue, const juce::String& stringValue,
                  double doubleValue);
    static juce::String loadScript(const juce::String& name);
    static int busyHandler(void* context, int count);

    sqlite3* db = nullptr;
    juce::File file;
    int busyTimeoutMs = defaultBusyTimeoutMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Database)
};
} // namespace oc
