/*
 * Checks how a database is stepped from one schema version to the next by numbered SQL scripts.
 * SetUp writes the scripts before it creates the database, then the tests call Upgrade with a
 * target version and read the outcome back through DBVersion and the Steps table. The last test
 * starts from the shipped schema instead.
 */
#include "DbTestSupport.h"

using namespace orvane_test;

namespace
{
// Fixture script sets: every script appends its version to table Steps, so the order shows.
class UpgradeTest : public DbFixture
{
protected:
    void SetUp() override
    {
        writeScript("1.sql", "-- version 1;\nCREATE TABLE Property (KeyName TEXT, IntValue INTEGER, "
                             "StringValue TEXT, DoubleValue REAL);\nCREATE TABLE Steps (V INTEGER);\n"
                             "CREATE TABLE Playlist (PlaylistID INTEGER PRIMARY KEY, Name TEXT);\n"
                             "INSERT INTO Steps VALUES (1);");
        writeScript("2.sql", "INSERT INTO Steps VALUES (2);");
        // The default of 5 differs from the 42 and 0 stored by the tests, so the column shows
        // whether the stored entry id was copied over it.
        writeScript("3.sql", "ALTER TABLE Playlist ADD COLUMN CurrentEntryID INTEGER DEFAULT 5;\n"
                             "INSERT INTO Steps VALUES (3);");
        writeScript("4.sql", "");
        // Version 4 has an empty script and version 5 has none, and neither may stop the upgrade.
        // Going from 6 to 11 also shows numeric order, as sorting by text would put 11 before 2.
        writeScript("6.sql", "INSERT INTO Steps VALUES (6);");
        writeScript("11.sql", "INSERT INTO Steps VALUES (11);");
        db = oc::Database::Create(dbFile());
    }

    juce::String steps() { return queryText(*db, "SELECT group_concat(V, ',') FROM Steps"); }

    oc::Database::Ptr db;
};
} // namespace

TEST_F(UpgradeTest, RunsEveryScriptInOrderAndSkipsMissingOnes)
{
    // An empty file has no Property table yet; it counts as version 0 and 1.sql makes the table.
    EXPECT_EQ(db->DBVersion(), 0);

    db->Upgrade(11);
    EXPECT_EQ(db->DBVersion(), 11);
    EXPECT_EQ(steps(), "1,2,3,6,11");

    // A repeated or lower target runs nothing; a rerun script would add a second row to Steps.
    db->Upgrade(11);
    db->Upgrade(5);
    EXPECT_EQ(steps(), "1,2,3,6,11");
}

TEST_F(UpgradeTest, StepTwoToThreeCopiesTheCurrentPlaylistEntryAfterTheScript)
{
    db->Upgrade(2);
    db->ExecNonQuery("INSERT INTO Playlist (Name) VALUES ('a')");
    db->Store("CurrentPlaylistEntryID", 42LL);

    db->Upgrade(3);
    EXPECT_EQ(queryText(*db, "SELECT CurrentEntryID FROM Playlist"), "42");
}

TEST_F(UpgradeTest, ZeroOrMissingCurrentPlaylistEntryChangesNothing)
{
    for (const bool stored : {false, true})
    {
        // Our reference to the connection goes before the file is deleted, so the second round
        // starts again from version 0.
        db = nullptr;
        dbFile().deleteFile();
        db = oc::Database::Create(dbFile());
        db->Upgrade(2);
        db->ExecNonQuery("INSERT INTO Playlist (Name) VALUES ('a')");
        if (stored)
            db->Store("CurrentPlaylistEntryID", 0LL);
        db->Upgrade(11);
        EXPECT_EQ(queryText(*db, "SELECT CurrentEntryID FROM Playlist"), "5") << stored;
    }
}

TEST_F(UpgradeTest, FailingStepLeavesThePreviousVersionIntact)
{
    // The first statement succeeds and the second fails, so a missing 6 in Steps proves the whole
    // step was rolled back.
    writeScript("6.sql", "INSERT INTO Steps VALUES (6);\nINSERT INTO NoSuchTable VALUES (1);");
    const auto message = thrownMessage([&] { db->Upgrade(11); });
    EXPECT_EQ(message, "sqlite3_prepare_v2 failed with error code 1: no such table: NoSuchTable");
    // Version 5 is recorded although it has no script, so the retry resumes at 6.
    EXPECT_EQ(db->DBVersion(), 5);
    EXPECT_EQ(steps(), "1,2,3");

    // Once the script is mended the upgrade goes on from there.
    writeScript("6.sql", "INSERT INTO Steps VALUES (6);");
    db->Upgrade(11);
    EXPECT_EQ(steps(), "1,2,3,6,11");
}

TEST_F(DbFixture, NewFileFromTheShippedSchemaNeedsNoUpgrade)
{
    useShippedSchema();
    // This script is not valid SQL, so the upgrade would throw if it ran step 11 on a new file.
    writeScript("11.sql", "THIS WOULD FAIL;");
    auto db = oc::Database::Init(dbFile());
    EXPECT_NO_THROW(db->Upgrade(11));
    EXPECT_EQ(db->DBVersion(), 11);
}
