/*
 * Starts the settings command line tool as a separate process and checks its exit code, its output
 * and the database it leaves behind. The helper tool() points each run at the fixture's temporary
 * data folder, and query() then reads the file over its own connection, so results are judged
 * without Options in this process. Several runs within a test share that folder, which is how a
 * later get sees what an earlier set wrote.
 */
#include "common/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvane_test;

namespace
{
juce::String query(const juce::File& dbFile, const char* sql)
{
    sqlite3* db = nullptr;
    // Opened for reading only, so a database that the tool failed to create is not created here by
    // accident.
    sqlite3_open_v2(dbFile.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    juce::StringArray rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.add(juce::String::fromUTF8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows.joinIntoString("|");
}

class SettingsToolTest : public ::testing::Test
{
protected:
    int tool(juce::StringArray args, juce::String* output = nullptr)
    {
        // Inserts from the back to the front: {"get", "X"} becomes {"--data", folder, "get", "X"},
        // and then the program's path goes before that.
        args.insert(0, "--data");
        args.insert(1, temp.getChild("data").getFullPathName());
        args.insert(0, ORVANE_SETTINGS_TOOL);
        juce::String text;
        const int code = runProcess(args, &text, 30000);
        if (output != nullptr)
            *output = text.trim();
        return code;
    }

    TempFolder temp;
    ScopedEnv noSecretService{"DBUS_SESSION_BUS_ADDRESS", ""}; // never the user's keyring
    juce::File dbFile() const { return temp.getChild("data/Orvane.db"); }
};
} // namespace

TEST_F(SettingsToolTest, InitSetGetAndTrackSourceReachTheFile)
{
    // ASSERT, because everything below needs the database that init creates.
    ASSERT_EQ(tool({"init"}), 0);
    EXPECT_EQ(query(dbFile(), "SELECT IntValue FROM Property WHERE KeyName = 'DBVersion'"), "11");
    EXPECT_EQ(query(dbFile(), "SELECT DoubleValue FROM Property WHERE KeyName = 'Volume'"), "0.75");

    // One call takes several pairs of key and value, here a floating point number, a text, an
    // integer and a credential.
    ASSERT_EQ(tool({"set", "Volume", "0.5", "HomePageUrl", "http://127.0.0.1:9", "RecordingMode", "2",
                    "Password", "tool-secret"}),
              0);
    EXPECT_EQ(query(dbFile(), "SELECT DoubleValue FROM Property WHERE KeyName = 'Volume'"), "0.5");
    EXPECT_EQ(query(dbFile(), "SELECT StringValue FROM Property WHERE KeyName = 'HomePageUrl'"),
              "http://127.0.0.1:9");
    EXPECT_EQ(query(dbFile(), "SELECT IntValue FROM Property WHERE KeyName = 'RecordingMode'"), "2");
    EXPECT_FALSE(dbFile().loadFileAsString().contains("tool-secret"));

    juce::String out;
    ASSERT_EQ(tool({"get", "RecordingMode"}, &out), 0);
    EXPECT_EQ(out, "2");
    ASSERT_EQ(tool({"get", "WebApiAesKey"}, &out), 0);
    // Secret values are masked by get; the check on list below makes sure that the default key
    // does not show there either.
    EXPECT_EQ(out, "********");
    ASSERT_EQ(tool({"list"}, &out), 0);
    EXPECT_TRUE(out.contains("HomePageUrl=http://127.0.0.1:9"));
    EXPECT_FALSE(out.contains("90817263549081726354908172635490"));

    ASSERT_EQ(tool({"track-source", "42", "1", "1", "0"}), 0);
    EXPECT_EQ(query(dbFile(), "SELECT KeyName || '=' || IntValue FROM Property WHERE KeyName LIKE "
                              "'CurrentTrackSource%' ORDER BY PropertyID"),
              "CurrentTrackSourceID=42|CurrentTrackSourceKind=1|CurrentTrackSourceLive=1|"
              "CurrentTrackSourceSplitStream=0");
}

TEST_F(SettingsToolTest, BadInputIsRefusedClearly)
{
    juce::String out;
    EXPECT_EQ(tool({"get", "NoSuchKey"}, &out), 1);
    EXPECT_TRUE(out.contains("unknown key: NoSuchKey"));
    // A key without a value is a wrong command line and gives 2 with the usage text, while the
    // well-formed request for an unknown key above gives 1.
    EXPECT_EQ(tool({"set", "Volume"}, &out), 2);
    EXPECT_TRUE(out.contains("usage:"));
}
