/*
 * Tests the SQLite wrapper from opening a file to transactions. Tests on the plain fixture decide
 * themselves how the file comes into being and which schema script is used, while the others start
 * with a small hand-made schema. Most go through the same cycle of preparing a statement, binding
 * values, stepping and finalizing it. They fix exact error texts, the rule that a failed call
 * finalizes its statement, and how values come back after being stored. Stored results are often
 * read with separate SQL, so that a fault in the typed readers cannot hide one in the writers.
 */
#include "DbTestSupport.h"

#include <oc_basics/db/Repository.h>
#include <oc_basics/db/Transaction.h>

using namespace orvane_test;

namespace
{
class DatabaseTest : public DbFixture
{
protected:
    void SetUp() override
    {
        // Create runs no schema script, so the tables the tests need are made by hand.
        db = oc::Database::Create(dbFile());
        db->ExecNonQuery("CREATE TABLE Property (PropertyID INTEGER PRIMARY KEY, KeyName TEXT UNIQUE, "
                         "IntValue INTEGER, StringValue TEXT, DoubleValue REAL)");
        // NOT NULL on N is what the failing step in the error message test runs into, and S and B
        // may be NULL for the blob test.
        db->ExecNonQuery("CREATE TABLE T (ID INTEGER PRIMARY KEY, N INTEGER NOT NULL, S TEXT, B BLOB)");
    }

    oc::Database::Ptr db;
};
} // namespace

TEST_F(DbFixture, InitCreatesFolderAndSchemaCreateLeavesFileEmpty)
{
    // The script has to be in place before Init, which runs it for a new file.
    useShippedSchema();
    // Neither a nor b exists yet, so Create has to make both folders. The count of 0 shows that it
    // adds no tables.
    auto created = oc::Database::Create(temp.getChild("a/b/plain.db"));
    EXPECT_TRUE(temp.getChild("a/b/plain.db").existsAsFile());
    EXPECT_EQ(queryText(*created, "SELECT COUNT(*) FROM sqlite_master"), "0");

    auto db = oc::Database::Init(dbFile());
    EXPECT_TRUE(dbFile().existsAsFile());
    // This is the version a freshly built schema reports, so a new schema version has to be
    // entered here and in the test for files without tables.
    EXPECT_EQ(db->DBVersion(), 11);

    // Opening an existing file again runs no script: a second schema run would fail on CREATE TABLE.
    db = nullptr;
    // The old handle is dropped first, so that Init meets an existing file which this test no
    // longer holds open.
    db = oc::Database::Init(dbFile());
    EXPECT_EQ(db->DBVersion(), 11);
}

TEST_F(DbFixture, InitWithFailingSchemaLeavesNoHalfMadeFile)
{
    // The first statement is valid and the second is not, so the failure comes when part of the
    // schema has already run. The file must still be gone afterwards, or the next start would find
    // it and take it for an existing database.
    writeScript("database.sql", "CREATE TABLE A (X INTEGER);\nCREATE TABLE broken (;\n");
    const auto message = thrownMessage([&] { oc::Database::Init(dbFile()); });
    // Only the start of the message is compared; what follows the code is SQLite's own wording.
    EXPECT_NE(message.find("sqlite3_prepare_v2 failed with error code 1: "), std::string::npos) << message;
    EXPECT_FALSE(dbFile().existsAsFile());
}

// A start cut off while the schema was made leaves a file without tables (its transaction rolled back);
// the next start must build the schema instead of upgrading an empty file to the current version.
TEST_F(DbFixture, InitGivesAFileWithoutTablesTheSchema)
{
    useShippedSchema();
    ASSERT_TRUE(dbFile().getParentDirectory().createDirectory());
    ASSERT_TRUE(dbFile().create()); // zero bytes, as a rolled-back first start leaves it

    auto db = oc::Database::Init(dbFile());
    EXPECT_EQ(db->DBVersion(), 11);
    // The version alone could also come from upgrading an empty file, so a table from the script
    // is looked up as well.
    EXPECT_EQ(queryText(*db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Track'"), "1");
}

// Every statement the repositories prepare must compile against the shipped schema.
TEST_F(DbFixture, ShippedSchemaHasTheColumnsTheRepositoriesUse)
{
    useShippedSchema();
    auto db = oc::Database::Init(dbFile());
    // Preparing is enough, since SQLite resolves table and column names at that point and no rows
    // are needed. A column renamed in the schema but not in a repository therefore shows up here
    // as an exception.
    const char* const selects[] = {
        "SELECT KeyName, IntValue, StringValue, DoubleValue FROM Property",
        "SELECT GenreID, ParentGenreID, Name_en, Name_de, Important FROM Genre",
        "SELECT AlbumID, ArtistID, MBID, Name, Year, ShopUrl, AlbumArtSearchPerformed FROM Album",
        "SELECT ArtistID, MBID, FacebookID, FacebookLink, Name, ImageSearchPerformed, StorageSize FROM "
        "Artist",
        "SELECT ArtistImageID, ArtistID, Filename FROM ArtistImage",
        "SELECT TrackListID, TrackSourceID, TrackSourceKind, CurrentTrackRefID, CurrentFrame FROM TrackList",
        "SELECT TrackRefID, TrackListID, TrackID, TrackMediaID, Pos, Pinned FROM TrackRef",
        "SELECT TrackID, Title, TrackNumber, MBID, ArtistID, AlbumID, Genre, ShopUrl FROM Track",
        "SELECT TrackMediaID, TrackID, Filename, ContentType, StreamTag, StreamInOffset, PrimeOffset, "
        "InOffset, "
        "InSample, OutOffset, OutSample, NumberOfChannels, SampleRate, LengthInFrames, FileSize, Trimmed, "
        "Played, "
        "SourceFeedID, SourceFeedKind, Created, Comment FROM TrackMedia",
        "SELECT RadioID, ServerID, LogoSmall, Name, Genres, Description, Active, Disabled, Cuttable, "
        "ProvidesMetadata, ArtistTitleMetadataInverted, Homepage, Format, Bitrate, UserStarted, Favorite, "
        "LastFeedActivity FROM Radio",
        "SELECT RadioID, GenreID FROM RadioGenre",
        "SELECT RadioPlaylistID, RadioID, Url, Bitrate, Active, Disabled FROM RadioPlaylist",
        "SELECT RadioStreamID, RadioID, Url, Active, Disabled, Cuttable, Format, Bitrate, "
        "SplitpointCorrectionMethod, SearchWindowLength, SearchWindowOffset, PrePadding, PostPadding, "
        "LoudnessAnalyzeWindowSize, LoudnessFrameWindowSize FROM RadioStream",
        "SELECT PersonalRadioID, ServerID, Name, Genres, UserStarted, Favorite, LastFeedActivity FROM "
        "PersonalRadio",
        "SELECT PersonalRadioID, FeedID, FeedKind FROM PersonalRadioFeed",
        "SELECT PlaylistID, ServerID, Name, UserStarted, Favorite, LastFeedActivity, CurrentEntryID, "
        "CurrentFrame "
        "FROM Playlist",
        "SELECT UserActivityID, ActivityTypeID, Timestamp, FeedTypeID, FeedID, TitleMBID, "
        "TitleLengthInSeconds, "
        "TitleArtist, TitleName, SharedTypeID FROM UserActivity",
        "SELECT ActivityID, Timestamp, Data FROM Activity",
        "SELECT VoteTrackID, Artist, Title, LovedTimestamp, BannedTimestamp, Version FROM VoteTrack",
    };
    for (const char* sql : selects)
    {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_NO_THROW(db->Prepare(sql, &stmt)) << sql;
        db->Finalize(&stmt);
    }

    // Rows that are deleted must not hand their ids out again.
    db->ExecNonQuery("INSERT INTO Track (Title) VALUES ('a')");
    db->ExecNonQuery("INSERT INTO Track (Title) VALUES ('b')");
    // Deletes the highest id on purpose. A plain INTEGER PRIMARY KEY takes the highest existing id
    // plus one and would hand out 2 again; the expected 3 needs AUTOINCREMENT.
    db->ExecNonQuery("DELETE FROM Track WHERE TrackID = 2");
    db->ExecNonQuery("INSERT INTO Track (Title) VALUES ('c')");
    EXPECT_EQ(queryText(*db, "SELECT MAX(TrackID) FROM Track"), "3");

    // One track list per source.
    db->ExecNonQuery("INSERT INTO TrackList (TrackSourceID, TrackSourceKind) VALUES (42, 1)");
    // The same source id and kind a second time must be refused by the schema itself, not just by
    // the code that inserts.
    EXPECT_THROW(db->ExecNonQuery("INSERT INTO TrackList (TrackSourceID, TrackSourceKind) VALUES (42, 1)"),
                 std::exception);
}

TEST(DatabaseScript, SplitterKeepsWordsApartAndSkipsCommentsAndBlanks)
{
    struct Case
    {
        const char* script;
        juce::StringArray pieces;
    };
    // A line feed turns into one space and a carriage return with line feed into two. Pieces end
    // at semicolons, are trimmed, and are left out when blank. A piece that begins with a comment
    // is left out up to its semicolon, which is why only table Y remains in the third case, while
    // the INSERT in the fourth follows a comment that has its own semicolon.
    const Case cases[] = {
        {"SELECT a\nFROM t;", {"SELECT a FROM t"}},
        {"SELECT a\r\nFROM t ;  \n ; \r\n", {"SELECT a  FROM t"}},
        {"-- only a comment\nCREATE TABLE X (A INTEGER);CREATE TABLE Y (B INTEGER);",
         {"CREATE TABLE Y (B INTEGER)"}},
        {"  -- note;\n\nINSERT INTO t VALUES (1);", {"INSERT INTO t VALUES (1)"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oc::Database::SplitScript(c.script), c.pieces) << c.script;
}

TEST_F(DatabaseTest, ExactErrorMessagesAndTheStatementIsFinalized)
{
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(thrownMessage([&] { db->Prepare("SELEKT 1", &stmt); }),
              "sqlite3_prepare_v2 failed with error code 1: near \"SELEKT\": syntax error");
    // A failed Prepare must leave the pointer null, so the caller has nothing to finalize.
    EXPECT_EQ(stmt, nullptr);

    struct BindCase
    {
        const char* expected;
        std::function<void(sqlite3_stmt**)> bind;
    };
    // The statement has a single placeholder, so index 9 makes each bind fail with SQLite's range
    // error, 25. The two spaces before the number belong to the expected text. BindBool reports
    // sqlite3_bind_int, and an empty blob gives the same message as a filled one.
    const BindCase binds[] = {
        {"sqlite3_bind_int failed with error code  25: column index out of range",
         [&](sqlite3_stmt** s) { db->BindInt(s, 9, 1); }},
        {"sqlite3_bind_int failed with error code  25: column index out of range",
         [&](sqlite3_stmt** s) { db->BindBool(s, 9, true); }},
        {"sqlite3_bind_int64 failed with error code  25: column index out of range",
         [&](sqlite3_stmt** s) { db->BindInt64(s, 9, 1); }},
        {"sqlite3_bind_double failed with error code  25: column index out of range",
         [&](sqlite3_stmt** s) { db->BindDouble(s, 9, 1.0); }},
        {"sqlite3_bind_text failed with error code  25: column index out of range",
         [&](sqlite3_stmt** s) { db->BindText(s, 9, "x"); }},
        {"sqlite3_bind_blob / sqlite3_bind_null failed with error code  25: column index out of range",
         [&](sqlite3_stmt** s) {
             db->BindBlob(s, 9, {1, 2});
         }},
        {"sqlite3_bind_blob / sqlite3_bind_null failed with error code  25: column index out of range",
         [&](sqlite3_stmt** s) { db->BindBlob(s, 9, {}); }},
    };
    for (const auto& b : binds)
    {
        // Prepared anew for each case, because the failed bind before it has finalized the
        // statement and set the pointer to null.
        db->Prepare("INSERT INTO T (N) VALUES (?)", &stmt);
        EXPECT_EQ(thrownMessage([&] { b.bind(&stmt); }), b.expected);
        EXPECT_EQ(stmt, nullptr) << b.expected;
    }

    db->Prepare("INSERT INTO T (N) VALUES (NULL)", &stmt);
    EXPECT_EQ(thrownMessage([&] { db->StepNonQuery(&stmt); }),
              "sqlite3_step failed with error code 19: NOT NULL constraint failed: T.N");
    EXPECT_EQ(stmt, nullptr);

    db->ExecNonQuery("INSERT INTO T (N) VALUES (1)");
    // The row inserted above makes this SELECT return data. A statement that should give no rows
    // but answers 100, SQLite's code for a row, counts as an error and is finalized too.
    db->Prepare("SELECT N FROM T", &stmt);
    EXPECT_NE(thrownMessage([&] { db->StepNonQuery(&stmt); }).find("sqlite3_step failed with error code 100"),
              std::string::npos);
    EXPECT_EQ(stmt, nullptr);
}

TEST_F(DatabaseTest, PropertyRoundTrips)
{
    for (int pass = 0; pass < 2; ++pass) // the first pass inserts the rows, the second updates them
    {
        // This is 5 * 2^30, too large for 32 bits, so it would come back changed if any step on
        // the way narrowed it.
        db->Store("Big", 5368709120LL);
        db->Store("Flag", true);
        // The literal is split before the last letter because e is a hex digit and would otherwise
        // be read as part of the escape.
        db->Store("Text", juce::String(juce::CharPointer_UTF8("Gr\xc3\xbc\xc3\x9f"
                                                              "e")));
        db->Store("Real", 0.75);

        long long big = 0;
        bool flag = false;
        juce::String text;
        double real = 0;
        EXPECT_TRUE(db->GetProperty("Big", big));
        EXPECT_EQ(big, 5368709120LL);
        EXPECT_TRUE(db->GetProperty("Flag", flag));
        EXPECT_TRUE(flag);
        EXPECT_TRUE(db->GetProperty("Text", text));
        EXPECT_EQ(text, juce::String(juce::CharPointer_UTF8("Gr\xc3\xbc\xc3\x9f"
                                                            "e")));
        EXPECT_TRUE(db->GetProperty("Real", real));
        EXPECT_EQ((float) real, 0.75f);
    }
    // A typed store clears the other two columns.
    db->Store("Text", 3LL);
    // The unused columns hold an empty string and 0.0, not NULL: joining with NULL would make the
    // whole result NULL instead of this text.
    EXPECT_EQ(queryText(*db, "SELECT StringValue || '|' || DoubleValue FROM Property WHERE KeyName='Text'"),
              "|0.0");
    // Two passes stored the same key, and a single row shows that the second one updated it.
    EXPECT_EQ(queryText(*db, "SELECT COUNT(*) FROM Property WHERE KeyName='Big'"), "1");

    db->Store("Minus", -1LL);
    // Starts as true, so that the false below must have been written by the call. A stored -1
    // reads as false, which means a flag is not simply any value other than zero.
    bool minus = true;
    EXPECT_TRUE(db->GetProperty("Minus", minus));
    EXPECT_FALSE(minus);

    // For a missing key the call returns false and leaves the variable alone, so callers can put
    // their default in it beforehand.
    int keptInt = 17;
    juce::String keptText = "default";
    EXPECT_FALSE(db->GetProperty("Missing", keptInt));
    EXPECT_FALSE(db->GetProperty("Missing", keptText));
    EXPECT_EQ(keptInt, 17);
    EXPECT_EQ(keptText, "default");

    // The apostrophe would end a string literal if the key were pasted into the SQL. The second
    // key is what remains of the first up to that point, and it must survive the deletion.
    db->Store("it's", 1LL);
    db->Store("it", 2LL);
    db->Delete("it's");
    EXPECT_FALSE(db->Exists("it's"));
    EXPECT_TRUE(db->Exists("it"));

    db->Clear();
    EXPECT_FALSE(db->Exists("it"));
}

TEST_F(DatabaseTest, BlobsTextAndTimes)
{
    sqlite3_stmt* stmt = nullptr;
    db->Prepare("INSERT INTO T (N, S, B) VALUES (?, ?, ?)", &stmt);
    db->BindInt(&stmt, 1, 1);
    {
        // The text's buffer is gone before the step: the binding must hold its own copy.
        juce::String temporary = juce::String("tran") + "sient";
        db->BindText(&stmt, 2, temporary.toRawUTF8());
        temporary = "overwritten with something longer than before";
    }
    // An empty vector is stored as NULL rather than as a blob of length zero, which the query for
    // B IS NULL confirms below.
    db->BindBlob(&stmt, 3, {});
    // Returns the id of the new row, 1 in a fresh table. After success the statement still belongs
    // to the caller, who finalizes it.
    EXPECT_EQ(db->ExecInsert(&stmt), 1);
    db->Finalize(&stmt);

    const std::vector<unsigned char> bytes{0, 1, 2, 255};
    db->Prepare("INSERT INTO T (N, B) VALUES (2, ?)", &stmt);
    db->BindBlob(&stmt, 1, bytes);
    db->ExecNonQuery(&stmt);
    db->Finalize(&stmt);

    EXPECT_EQ(queryText(*db, "SELECT S FROM T WHERE N = 1"), "transient");
    EXPECT_EQ(queryText(*db, "SELECT B IS NULL FROM T WHERE N = 1"), "1");

    // Sorted by N, the row with the NULL blob comes first and the one with four bytes second.
    db->Prepare("SELECT B FROM T ORDER BY N", &stmt);
    // Filled beforehand to show that reading a NULL column leaves the vector as it was instead of
    // clearing it.
    std::vector<unsigned char> out{9, 9};
    ASSERT_EQ(db->Step(&stmt), SQLITE_ROW);
    oc::Database::ColumnBlob(stmt, 0, out);
    EXPECT_EQ(out, (std::vector<unsigned char>{9, 9}));
    ASSERT_EQ(db->Step(&stmt), SQLITE_ROW);
    oc::Database::ColumnBlob(stmt, 0, out);
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(db->Step(&stmt), SQLITE_DONE);
    db->Finalize(&stmt);

    // Times are stored as whole seconds and the rest is cut off, not rounded: 1999 ms become 1.
    EXPECT_EQ(oc::Database::ToEpoch(juce::Time(1999)), 1);
    EXPECT_EQ(oc::Database::FromEpochTime(1700000000).toMilliseconds(), 1700000000000LL);
    EXPECT_EQ(oc::Database::EpochTime().toMilliseconds(), 0);
    // The 123 ms are lost on storing, so the time read back below ends in 000.
    const juce::Time when(1700000000123LL);
    db->Prepare("UPDATE T SET N = ? WHERE ID = 1", &stmt);
    db->BindDateTime(&stmt, 1, when);
    db->ExecNonQuery(&stmt);
    db->Finalize(&stmt);
    // The comparison yields 1 and the difference 0, which gives one true and one false column
    // without storing any flags.
    db->Prepare("SELECT N, N > 0, N - N FROM T WHERE ID = 1", &stmt);
    ASSERT_EQ(db->Step(&stmt), SQLITE_ROW);
    EXPECT_EQ(oc::Database::ColumnTime(stmt, 0).toMilliseconds(), 1700000000000LL);
    EXPECT_TRUE(oc::Database::ColumnBool(stmt, 1));
    EXPECT_FALSE(oc::Database::ColumnBool(stmt, 2));
    db->Finalize(&stmt);
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM T"), 2);
    // The condition rules out every row, and a query without a row counts as 0 instead of failing.
    EXPECT_EQ(db->ExecGetCount("SELECT N FROM T WHERE 0"), 0);
}

TEST_F(DatabaseTest, TextThatIsNotWellFormedUtf8IsReadAsWindows1252)
{
    // A library file can come from anywhere: an overlong form, which JUCE would take for UTF-8, and a
    // Latin-1 byte, each read as Windows-1252; well-formed text as it is.
    db->ExecNonQuery(
        "INSERT INTO T (N, S) VALUES (1, CAST(X'61C19E' AS TEXT)), (2, CAST(X'4BF66C6E' AS TEXT)), "
        "(3, CAST(X'4BC3B66C6E' AS TEXT))");
    // Read as Windows-1252, the bytes C1 and 9E are two letters, U+00C1 and U+017E, written here
    // in UTF-8. Decoded loosely as UTF-8 they would form a single character, the circumflex.
    EXPECT_EQ(queryText(*db, "SELECT S FROM T WHERE N = 1"), juce::String::fromUTF8("a\xc3\x81\xc5\xbe"));
    // F6 is the o with umlaut in Windows-1252 and cannot start a valid UTF-8 sequence, so this row
    // and the next, which is proper UTF-8, give the same text.
    EXPECT_EQ(queryText(*db, "SELECT S FROM T WHERE N = 2"), juce::String::fromUTF8("K\xc3\xb6ln"));
    EXPECT_EQ(queryText(*db, "SELECT S FROM T WHERE N = 3"), juce::String::fromUTF8("K\xc3\xb6ln"));
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    {
        // Nothing commits before the block ends, so the destructor has to undo the insert.
        oc::Transaction transaction(*db);
        db->ExecNonQuery("INSERT INTO T (N) VALUES (1)");
    }
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM T"), 0);

    {
        oc::Transaction transaction(*db);
        db->ExecNonQuery("INSERT INTO T (N) VALUES (1)");
        // Moving hands over the duty to finish the transaction. The source becomes inactive, so
        // its destructor, which runs after that of the new owner, has nothing left to roll back.
        oc::Transaction moved(std::move(transaction));
        EXPECT_FALSE(transaction.isActive());
        moved.commit();
    }
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM T"), 1);
}

TEST_F(DatabaseTest, RepositoryJoinsARunningTransactionInsteadOfNestingOne)
{
    oc::Repository repository(db);
    {
        oc::Transaction outer = repository.transaction();
        // SQLite does not allow a BEGIN inside a running transaction, so this returns an inactive
        // object whose commit does nothing. Code that uses it works both alone and within a larger
        // batch.
        oc::Transaction inner = repository.transactionUnlessActive();
        EXPECT_FALSE(inner.isActive());
        db->ExecNonQuery("INSERT INTO T (N) VALUES (1)");
        inner.commit(); // leaves the caller's batch open
        db->ExecNonQuery("INSERT INTO T (N) VALUES (2)");
    } // the outer one rolls back both
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM T"), 0);

    {
        // With no transaction running the same call opens one, and this time the commit takes
        // effect.
        oc::Transaction own = repository.transactionUnlessActive();
        EXPECT_TRUE(own.isActive());
        db->ExecNonQuery("INSERT INTO T (N) VALUES (3)");
        own.commit();
    }
    // Just the row with 3 is left, since those with 1 and 2 went with the outer rollback.
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM T"), 1);
}
