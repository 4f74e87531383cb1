#pragma once

#include "common/TempFolder.h"

#include <oc_basics/db/Database.h>

#include <gtest/gtest.h>

namespace orvane_test
{
/** A temp data folder plus a resources folder of our own that ORVANE_RESOURCES_DIR points at, so a
    test decides which schema scripts exist. */
class DbFixture : public ::testing::Test
{
protected:
    DbFixture()
        : resources(temp.getChild("resources")), env("ORVANE_RESOURCES_DIR", resources.getFullPathName())
    {
        resources.createDirectory();
    }

    void writeScript(const juce::String& name, const juce::String& text) const
    {
        ASSERT_TRUE(resources.getChildFile(name).replaceWithText(text));
    }

    /** Puts the application's own schema script into the test's resources folder. */
    void useShippedSchema() const
    {
        ASSERT_TRUE(juce::File(ORVANE_SOURCE_DIR "/resources/database.sql")
                        .copyFileTo(resources.getChildFile("database.sql")));
    }

    juce::File dbFile() const { return temp.getChild("data/Orvane.db"); }

    TempFolder temp;
    juce::File resources;
    ScopedEnv env;
};

/** Runs one query on the connection and gives the first column of the first row as text. */
inline juce::String queryText(oc::Database& db, const juce::String& sql)
{
    sqlite3_stmt* stmt = nullptr;
    db.Prepare(sql, &stmt);
    juce::String result;
    if (db.Step(&stmt) == SQLITE_ROW)
        result = oc::Database::ColumnText(stmt, 0);
    db.Finalize(&stmt);
    return result;
}

/** The message of the oc::OrvaException (or other std::exception) that fn throws; empty if none. */
template <typename Fn>
std::string thrownMessage(Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return {};
}
} // namespace orvane_test
