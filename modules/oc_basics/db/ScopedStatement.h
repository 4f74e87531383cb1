#pragma once

#include <oc_basics/db/Database.h>

namespace oc
{
/** A prepared statement that is reset and finalized however the operation that owns it ends, also
    when a nested load throws half-way through a result set. */
class ScopedStatement
{
public:
    ScopedStatement(Database& database, const juce::String& sql) : db(database) { db.Prepare(sql, &stmt); }
    ~ScopedStatement()
    {
        if (stmt != nullptr)
        {
            db.Reset(&stmt);
            sqlite3_finalize(stmt);
        }
    }

    sqlite3_stmt** handle() { return &stmt; }
    sqlite3_stmt* get() const { return stmt; }
    /** True while there is a row. */
    bool step() { return db.Step(&stmt) == SQLITE_ROW; }

private:
    Database& db;
    sqlite3_stmt* stmt = nullptr;
    JUCE_DECLARE_NON_COPYABLE(ScopedStatement)
};
} // namespace oc
