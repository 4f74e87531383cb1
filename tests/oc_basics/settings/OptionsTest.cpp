/*
 * Runs the process-wide settings behind the static calls of Options against a real SQLite file in
 * a temporary folder. The fixture plays application starts: start() closes the old session, hands
 * over a credential store, then calls Init, UpgradeDB and Load in that order, while restart()
 * saves first. Tests change values through Options and then check them two ways, by reading them
 * back after a new start and by looking at the Property table over a second connection. Rows
 * planted or blocked through that second connection stand for old data and failing writes. The
 * later tests let several threads use the same shared settings at once.
 */
#include "../db/WriteLockHolder.h"
#include "common/TempFolder.h"

#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>

#include <kt_concurrent/threads/ManualCallQueue.h>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace orvane_test;
using oc::Options;

namespace
{
/** A second connection that looks at the settings table from outside, as the sqlite3 tool would. */
class Peek
{
public:
    // SQLite normally fills in db even when opening fails, so the destructor has a handle to
    // close; closing a null handle does nothing.
    explicit Peek(const juce::File& file) { sqlite3_open(file.getFullPathName().toRawUTF8(), &db); }
    ~Peek() { sqlite3_close(db); }

    /** The values of one column, one per row, joined by "|". */
    juce::String column(const juce::String& sql)
    {
        juce::StringArray values;
        sqlite3_stmt* stmt = nullptr;
        // If the SQL does not compile, stmt stays null, the loop below never sees SQLITE_ROW and
        // the result is empty, just as for a query without rows.
        sqlite3_prepare_v2(db, sql.toRawUTF8(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // An SQL NULL arrives as a null pointer and is written out as the word NULL, so it can
            // be told from an empty text.
            values.add(text != nullptr ? juce::String::fromUTF8(text) : "NULL");
        }
        sqlite3_finalize(stmt);
        return values.joinIntoString("|");
    }

    // Gives the three value columns of one key as "int,text,double", for example "0,de,0.0" for
    // Lang. A missing key gives an empty string, while a NULL in one of the columns turns the
    // whole joined value into NULL. The key is pasted into the SQL as it is, so it must not
    // contain a single quote.
    juce::String row(const juce::String& key)
    {
        return column(
            "SELECT IntValue || ',' || StringValue || ',' || DoubleValue FROM Property WHERE KeyName = '" +
            key + "'");
    }

    // ASSERT_EQ needs a function returning void, and on failure it leaves just this helper: the
    // test is marked as failed but carries on after the call.
    void exec(const juce::String& sql)
    {
        ASSERT_EQ(sqlite3_exec(db, sql.toRawUTF8(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    sqlite3* db = nullptr;
};

// Gives each test its own data and music folders and a started Options. The environment is set in
// the constructor because SetUp, which runs after it, already calls Init.
class OptionsTest : public ::testing::Test
{
protected:
    OptionsTest()
        : dataEnv("ORVANE_DATA_DIR", temp.getChild("data").getFullPathName()),
          musicEnv("XDG_MUSIC_DIR", temp.getChild("music").getFullPathName())
    {
    }

    void SetUp() override { start(); }
    // Runs before the fixture's members are destroyed, so Options lets go of its files while the
    // temporary folder and the environment variables are still in place.
    void TearDown() override { Options::Close(); }

    /** One application start: a fresh store, then Init, upgrade and Load. */
    void start(bool persistentCredentials = true)
    {
        // What the previous session's store kept survives, as a keyring would.
        std::map<juce::String, juce::String> kept;
        // The contents are copied before Close, while the old store is still in the hands of
        // Options; afterwards this pointer may no longer be valid. On the first start it is null
        // and there is nothing to keep.
        if (credentials != nullptr)
            kept = credentials->contents();
        // On the first start no session is open yet, and after a test that closed Options itself
        // TearDown closes it again, so Close has to accept both.
        Options::Close();
        auto store = std::make_unique<oc::MemoryCredentialStore>(persistentCredentials);
        for (const auto& [key, value] : kept)
            store->store(key, value);
        // The raw pointer has to be taken before the move below, which leaves the local unique_ptr
        // empty.
        credentials = store.get();
        // The store is in place before Load, which has to find the kept credentials in it.
        Options::setCredentialStore(std::move(store));
        Options::Init("Orvane for Linux", "1.2", "34");
        Options::UpgradeDB(11);
        Options::Load();
    }

    // Saves and then starts again. Tests that plant rows by hand, or that check what was written
    // without Save, call start() directly instead.
    void restart(bool persistentCredentials = true)
    {
        Options::Save();
        start(persistentCredentials);
    }

    juce::File dataFolder() const { return temp.getChild("data"); }
    juce::File dbFile() const { return dataFolder().getChildFile("Orvane.db"); }

    // Declared before the ScopedEnv members because their values are built from it; members are
    // also destroyed in reverse order, so the folder outlives them.
    TempFolder temp;
    ScopedEnv dataEnv, musicEnv;
    // Not owned: Options holds the store. Each start() points this at the new one, and tests use
    // it to make the store fail or to look inside.
    oc::MemoryCredentialStore* credentials = nullptr;
};
} // namespace

TEST_F(OptionsTest, FirstStartCreatesTheFilesAndGivesEveryDefault)
{
    EXPECT_TRUE(dbFile().existsAsFile());
    // The word struct is needed because stat is also the name of the function called below; the
    // empty braces zero the object.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(dataFolder().getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits and keeps the permissions; 0700 means that the owner alone
    // can enter the data folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(Options::LogFile(), dataFolder().getChildFile("Orvane.log"));
    EXPECT_EQ(Options::DatabaseFile(), dbFile());
    EXPECT_EQ(Options::DBVersion(), 11);
    EXPECT_EQ(Options::AppID(), "Orvane for Linux");
    EXPECT_EQ(Options::AppVersion(), "1.2");
    EXPECT_EQ(Options::AppBuild(), "34");
    EXPECT_FALSE(Options::MonitorStreaming());

    EXPECT_EQ(Options::ExportDirectory(), temp.getChild("music/Orvane"));
    EXPECT_EQ(Options::StorageDirectory(), dataFolder());
    EXPECT_EQ(Options::LastUpdateCheckTime(), juce::Time());
    EXPECT_EQ(Options::Volume(), 0.75f);
    EXPECT_EQ(Options::ReplayGainPreamp(), 4.0f);
    EXPECT_EQ(Options::WebApiAesKey(), "90817263549081726354908172635490");
    EXPECT_EQ(Options::WebApiAesIV(), "9081726354918273");
    EXPECT_EQ(Options::HomePageUrl(), "");
    EXPECT_EQ(Options::PiwikUrl(), "");

    // Every persisted key as text (flags 0/1, times in seconds).
    const std::map<juce::String, juce::String> defaults{
        {"Lang", "en"},
        {"CurrentTrackSourceID", "0"},
        {"CurrentTrackSourceKind", "0"},
        {"CurrentTrackSourceLive", "0"},
        {"CurrentTrackSourceSplitStream", "0"},
        {"Volume", "0.75"},
        {"AudioDeviceState", ""},
        {"CredentialsSupplied", "0"},
        {"AlwaysScanMedia", "0"},
        {"AlwaysSearchArtist", "0"},
        {"DumpSearchWindows", "0"},
        {"DumpRadioStreams", "0"},
        {"LastFMScrobble", "0"},
        {"LastFMNowPlaying", "0"},
        {"LastFMSubscriber", "0"},
        {"Username", ""},
        {"Password", ""},
        {"LastFMUsername", ""},
        {"LastFMPassword", ""},
        {"LastFMSession", ""},
        {"MaximumNowPlayingCount", "100"},
        {"MinimumNowPlayingCount", "50"},
        {"RemoveShortMedias", "1"},
        {"MinimumMediaLength", "90"},
        {"RemovePartialMedias", "1"},
        {"ReconnectRadiosOnError", "1"},
        {"WifiRecordingOnly", "1"},
        {"RecordingMode", "0"},
        {"MinimumNowPlayingHistory", "10"},
        {"DontShowLockScreen", "0"},
        {"ShowMultipleRadiosAdvice", "1"},
        {"ShowPlaylistHelp", "1"},
        {"WindowState", ""},
        {"ExportFolder", temp.getChild("music/Orvane").getFullPathName()},
        {"StorageDirectory", dataFolder().getFullPathName()},
        {"MoveStorage", "0"},
        {"MinimumRemainingStorage", "786432000"},
        {"DidRunOnce", "0"},
        {"ShowStatusBar", "0"},
        {"ShowTrayIcon", "0"},
        {"ShowIconInDock", "1"},
        {"ShowAlbumArtInNowPlaying", "1"},
        {"ShowPlaceholdersForMissingAlbumCovers", "0"},
        {"NoDuplicatesInPlaylists", "0"},
        {"ShowNotifications", "0"},
        {"TrimZoomFactor", "0.5"},
        {"ResumePlaybackOnStartup", "0"},
        {"TrackVisitorID", ""},
        {"RadioListsLength", "10"},
        {"ExportToiTunes", "1"},
        {"ExportToiTunesPlaylist", "Orvane"},
        {"ExportToFolder", "1"},
        {"ExportFilenameTemplate", "0"},
        {"AddID3Tag", "1"},
        {"AddAlbumCoverToID3Tag", "1"},
        {"TrackFirstVisitTimestamp", "0"},
        {"TrackLastVisitTimestamp", "0"},
        {"TrackTotalNumberOfVisits", "0"},
        {"DynamicReplayGainAdjustment", "1"},
        {"LastUpdateCheckTime", "0"},
        {"SkipThisVersion", ""},
        {"DropboxAccessToken", ""},
        {"DropboxAccessTokenSecret", ""},
        {"SoundCloudAccessToken", ""},
        {"SoundCloudAccessTokenSecret", ""}};
    const auto keys = Options::persistedKeys();
    for (const auto& [key, expected] : defaults)
    {
        juce::String text;
        EXPECT_TRUE(Options::getValueText(key, text)) << key;
        EXPECT_EQ(text, expected) << key;
        EXPECT_TRUE(keys.contains(key)) << key;
    }
    // The load order is the table's: the stored settings first, deployment values after them.
    EXPECT_EQ(keys[0], "Lang");
    // The map holds 65 different keys, so the last stored setting must be at index 64. A key that
    // is added to the stored settings must be added to the map too, or this index points at the
    // wrong entry.
    EXPECT_EQ(keys[(int) defaults.size() - 1], "SoundCloudAccessTokenSecret");
}

TEST_F(OptionsTest, ValuesSurviveSaveAndLoad)
{
    Options::Lang("de");
    Options::Volume(0.3f);
    // 5368709120 is 5 * 1024 * 1024 * 1024 and does not fit 32 bits, so a narrowing anywhere on
    // the way to the file and back would show.
    Options::MinimumRemainingStorage(5368709120LL);
    Options::MinimumMediaLength(45);
    Options::RemoveShortMedias(false);
    Options::TrimZoomFactor(1.25);
    Options::WindowState("10 20 800 600");
    // The 999 milliseconds are there to be lost: times are stored in whole seconds, so
    // 1700000000999 becomes the row value 1700000000 and comes back as 1700000000000.
    Options::LastUpdateCheckTime(juce::Time(1700000000999LL));
    Options::HomePageUrl("http://127.0.0.1:8080");
    restart();

    EXPECT_EQ(Options::Lang(), "de");
    // An exact comparison works because the column holds a double, and a float survives the way to
    // double and back unchanged.
    EXPECT_EQ(Options::Volume(), 0.3f);
    EXPECT_EQ(Options::MinimumRemainingStorage(), 5368709120LL);
    EXPECT_EQ(Options::MinimumMediaLength(), 45);
    EXPECT_FALSE(Options::RemoveShortMedias());
    EXPECT_EQ(Options::TrimZoomFactor(), 1.25);
    EXPECT_EQ(Options::WindowState(), "10 20 800 600");
    EXPECT_EQ(Options::LastUpdateCheckTime().toMilliseconds(), 1700000000000LL);
    EXPECT_EQ(Options::HomePageUrl(), "http://127.0.0.1:8080");
    // PiwikUrl was never set here; its value is the new HomePageUrl with /pa/piwik.php added.
    EXPECT_EQ(Options::PiwikUrl(), "http://127.0.0.1:8080/pa/piwik.php");

    Peek peek(dbFile());
    // The value sits in the column of its type and the other two hold an empty text and 0, not
    // NULL, since a NULL would make the whole joined text NULL.
    EXPECT_EQ(peek.row("MinimumRemainingStorage"), "5368709120,,0.0");
    EXPECT_EQ(peek.row("Lang"), "0,de,0.0");
    EXPECT_EQ(peek.row("LastUpdateCheckTime"), "1700000000,,0.0");
    // Deployment values that keep their default have no row.
    EXPECT_EQ(peek.row("MusicBrainzUrl"), "");
    EXPECT_EQ(peek.row("WebApiAesKey"), "");
}

TEST_F(OptionsTest, SaveWritesTheKeysInOrderAndLeavesDefaultFoldersOut)
{
    Options::Save();
    Peek peek(dbFile());
    // PropertyID grows with each insert, so this shows the order of writing. DBVersion leads
    // because the upgrade in start() wrote it before Save ran. Password, LastFMPassword,
    // LastFMSession and the access tokens are absent because they belong to the credential store,
    // and the CurrentTrackSource keys because setCurrentTrackSource writes them.
    EXPECT_EQ(
        peek.column("SELECT KeyName FROM Property ORDER BY PropertyID"),
        "DBVersion|Lang|Volume|AudioDeviceState|CredentialsSupplied|AlwaysScanMedia|AlwaysSearchArtist|"
        "DumpSearchWindows|DumpRadioStreams|LastFMScrobble|LastFMNowPlaying|LastFMSubscriber|Username|"
        "LastFMUsername|MaximumNowPlayingCount|MinimumNowPlayingCount|MinimumRemainingStorage|"
        "RemoveShortMedias|MinimumMediaLength|RemovePartialMedias|ReconnectRadiosOnError|WifiRecordingOnly|"
        "RecordingMode|MinimumNowPlayingHistory|DontShowLockScreen|ShowMultipleRadiosAdvice|"
        "ShowPlaylistHelp|WindowState|RadioListsLength|ExportToiTunes|ExportToiTunesPlaylist|"
        "ExportToFolder|ExportFilenameTemplate|AddID3Tag|AddAlbumCoverToID3Tag|MoveStorage|DidRunOnce|"
        "ShowStatusBar|ShowIconInDock|ShowTrayIcon|ShowAlbumArtInNowPlaying|"
        "ShowPlaceholdersForMissingAlbumCovers|NoDuplicatesInPlaylists|ShowNotifications|"
        "ResumePlaybackOnStartup|TrimZoomFactor|TrackVisitorID|TrackFirstVisitTimestamp|"
        "TrackLastVisitTimestamp|TrackTotalNumberOfVisits|DynamicReplayGainAdjustment|LastUpdateCheckTime|"
        "SkipThisVersion");
}

TEST_F(OptionsTest, ChosenFoldersAreStoredAndDefaultsRemoveTheirRows)
{
    const auto exportFolder = temp.getChild("elsewhere/export");
    const auto storage = temp.getChild("elsewhere/storage");
    Options::ExportDirectory(exportFolder);
    Options::StorageDirectory(storage);
    restart();
    EXPECT_EQ(Options::ExportDirectory(), exportFolder);
    EXPECT_EQ(Options::StorageDirectory(), storage);
    {
        Peek peek(dbFile());
        EXPECT_EQ(peek.row("ExportFolder"), "0," + exportFolder.getFullPathName() + ",0.0");
        EXPECT_EQ(peek.row("StorageDirectory"), "0," + storage.getFullPathName() + ",0.0");
    }

    // Going back to the default folders must delete the rows stored by the first restart; merely
    // skipping them in Save would leave the old paths to be loaded again.
    Options::ExportDirectory(temp.getChild("music/Orvane"));
    Options::StorageDirectory(dataFolder());
    restart();
    Peek peek(dbFile());
    EXPECT_EQ(
        peek.column("SELECT COUNT(*) FROM Property WHERE KeyName IN ('ExportFolder', 'StorageDirectory')"),
        "0");
    EXPECT_EQ(Options::ExportDirectory(), temp.getChild("music/Orvane"));
}

TEST_F(OptionsTest, LoadMendsStoredValues)
{
    {
        Peek peek(dbFile());
        // Plain inserts are enough here: nothing has been saved yet, so none of these keys has a
        // row.
        peek.exec(
            "INSERT INTO Property (KeyName, IntValue, StringValue, DoubleValue) VALUES "
            "('ExportToiTunesPlaylist', 0, '', 0), ('ShowTrayIcon', 0, '', 0), ('ShowIconInDock', 0, '', 0), "
            "('LastFMNowPlaying', 1, '', 0), ('LastFMUsername', 0, 'me', 0), ('AddID3Tag', -1, '', 0), "
            "('ExportFolder', 0, 'relative/path', 0)");
    }
    // Not restart(): its Save would write the values in memory over the rows just planted.
    start();
    EXPECT_EQ(Options::ExportToiTunesPlaylist(), "Orvane");
    EXPECT_FALSE(Options::ShowTrayIcon());
    // Both icons were stored as off. Load switches the dock icon back on and leaves the tray icon
    // off.
    EXPECT_TRUE(Options::ShowIconInDock());
    EXPECT_FALSE(Options::LastFMNowPlaying()); // no password
    // The row holds -1, so a flag is not simply true for every number other than zero.
    EXPECT_FALSE(Options::AddID3Tag());
    // A relative path is not accepted as export folder, and the default takes its place.
    EXPECT_EQ(Options::ExportDirectory(), temp.getChild("music/Orvane"));

    Options::LastFMPassword("secret");
    // The stored 1 was not thrown away by Load. With the user name from the table and a password
    // now set, the getter answers true without another Load.
    EXPECT_TRUE(Options::LastFMNowPlaying());
}

TEST_F(OptionsTest, CurrentTrackSourceIsWrittenAtOnce)
{
    // The arguments are ID, kind, live and split stream, in the order of the four rows checked
    // below; the two flags are stored as 1 and 0.
    Options::setCurrentTrackSource(42, 1, true, false);
    Peek peek(dbFile());
    EXPECT_EQ(peek.column(
                  "SELECT KeyName || '=' || IntValue FROM Property WHERE KeyName LIKE 'CurrentTrackSource%' "
                  "ORDER BY PropertyID"),
              "CurrentTrackSourceID=42|CurrentTrackSourceKind=1|CurrentTrackSourceLive=1|"
              "CurrentTrackSourceSplitStream=0");
    EXPECT_EQ(Options::CurrentTrackSourceID(), 42);
    EXPECT_EQ(Options::CurrentTrackSourceKind(), 1);
    EXPECT_TRUE(Options::CurrentTrackSourceLive());
    EXPECT_FALSE(Options::CurrentTrackSourceSplitStream());

    start(); // Save was not called: the rows are there all the same
    EXPECT_EQ(Options::CurrentTrackSourceID(), 42);
}

TEST_F(OptionsTest, TrySaveTellsAFailureInsteadOfThrowingAndTheValuesReachTheNextSave)
{
    {
        Peek peek(dbFile());
        // The trigger is part of the database file, so it also stops the connection that Options
        // uses. WindowState comes well after Lang in the order of saving, so rows have already
        // been written when the insert fails.
        peek.exec("CREATE TRIGGER NoWindowState BEFORE INSERT ON Property WHEN NEW.KeyName = 'WindowState' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    Options::Lang("de");
    EXPECT_FALSE(Options::TrySave());
    {
        Peek peek(dbFile());
        // Lang had been inserted before the failure. RAISE(ABORT) undoes just the failing
        // statement, so a count of 0 shows that the whole transaction was rolled back.
        EXPECT_EQ(peek.column("SELECT COUNT(*) FROM Property WHERE KeyName='Lang'"), "0");
        peek.exec("DROP TRIGGER NoWindowState");
    }
    // Lang is not set again: the failed attempt must have left the value, and the need to write
    // it, in memory.
    EXPECT_TRUE(Options::TrySave());
    Peek peek(dbFile());
    EXPECT_EQ(peek.column("SELECT StringValue FROM Property WHERE KeyName='Lang'"), "de");
}

TEST_F(OptionsTest, SaveRunsInOneTransaction)
{
    {
        Peek peek(dbFile());
        peek.exec("CREATE TRIGGER NoWindowState BEFORE INSERT ON Property WHEN NEW.KeyName = 'WindowState' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    Options::Lang("de");
    // The same failure as in the TrySave test, but Save reports it by throwing.
    EXPECT_THROW(Options::Save(), std::exception);
    Peek peek(dbFile());
    EXPECT_EQ(peek.column("SELECT COUNT(*) FROM Property"), "1"); // only DBVersion
}

// Both writers read a row before they write it; another connection's write in progress must make them
// wait, not fail with "database is locked".
TEST_F(OptionsTest, WritesWaitForAnotherConnectionsWriteTransaction)
{
    const std::vector<std::pair<const char*, std::function<void()>>> writes{
        {"Save", [] { Options::Save(); }},
        {"setCurrentTrackSource", [] { Options::setCurrentTrackSource(7, 2, false, true); }},
    };
    Options::Volume(0.5f);
    for (const auto& [name, write] : writes)
    {
        SCOPED_TRACE(name);
        WriteLockHolder other(dbFile(), "SELECT 1",
                              "UPDATE Property SET DoubleValue = 0 WHERE KeyName = 'DBVersion'");
        // Without the lock held by the other side, the write below would go through unhindered and
        // the test would prove nothing.
        ASSERT_TRUE(other.isHolding());
        other.release();
        // In SQLite a transaction that starts with a read and asks for the write lock later can be
        // refused at once, without the busy timeout being used. The write lock therefore has to be
        // asked for before the first read.
        EXPECT_NO_THROW(write());
        EXPECT_EQ(other.committed(), SQLITE_OK);
    }
    // Loads everything anew, so the volume shows that Save reached the file and the 7 that
    // setCurrentTrackSource did.
    start();
    EXPECT_EQ(Options::Volume(), 0.5f);
    EXPECT_EQ(Options::CurrentTrackSourceID(), 7);
}

TEST_F(OptionsTest, CredentialsMoveFromTheTableToTheStore)
{
    {
        Peek peek(dbFile());
        peek.exec("INSERT INTO Property (KeyName, IntValue, StringValue, DoubleValue) VALUES "
                  "('Password', 0, 'old-pass', 0), ('DropboxAccessToken', 0, 'tok', 0)");
    }
    start();
    // The store is still empty at this point, so Load has to fall back to the row in the table.
    EXPECT_EQ(Options::Password(), "old-pass");

    // A store that refuses keeps the rows: nothing may be lost.
    credentials->setFailing(true);
    // A refusing store does not make Save throw; the two rows simply stay, to be moved by a later
    // Save.
    Options::Save();
    EXPECT_EQ(Peek(dbFile()).column("SELECT COUNT(*) FROM Property WHERE KeyName IN ('Password', "
                                    "'DropboxAccessToken')"),
              "2");

    credentials->setFailing(false);
    // Now the store accepts the values, and their rows are deleted in the same call.
    Options::Save();
    EXPECT_EQ(Peek(dbFile()).column("SELECT COUNT(*) FROM Property WHERE KeyName IN ('Password', "
                                    "'DropboxAccessToken')"),
              "0");
    EXPECT_EQ(credentials->contents().at("Password"), "old-pass");
    EXPECT_EQ(credentials->contents().at("DropboxAccessToken"), "tok");

    // The store wins over a stale row, and the value never reaches the file in the clear.
    Options::Password("new-pass");
    restart();
    EXPECT_EQ(Options::Password(), "new-pass");
    EXPECT_FALSE(dbFile().loadFileAsString().contains("new-pass"));
}

TEST_F(OptionsTest, SessionOnlyStoreKeepsTheRowAndNeverLogsTheValue)
{
    {
        Peek peek(dbFile());
        peek.exec("INSERT INTO Property (KeyName, IntValue, StringValue, DoubleValue) VALUES "
                  "('LastFMSession', 0, 'legacy-session', 0)");
    }
    // With false the store lasts for the session and no longer, unlike the persistent one of the
    // other tests.
    start(false);
    Options::Password("hunter2-secret");
    Options::WebApiAesKey("0123456789abcdef0123456789abcdef");
    Options::Save();
    // Moving this value into a store that forgets would lose it at the end of the session, so Save
    // leaves the old row untouched.
    EXPECT_EQ(Peek(dbFile()).row("LastFMSession"), "0,legacy-session,0.0");
    EXPECT_EQ(Options::Password(), "hunter2-secret");
    const auto log = dataFolder().getChildFile("Orvane.log").loadFileAsString();
    EXPECT_FALSE(log.contains("hunter2-secret"));
    EXPECT_FALSE(log.contains("0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(log.contains("legacy-session"));
    EXPECT_TRUE(Options::isSecretKey("Password"));
    EXPECT_TRUE(Options::isSecretKey("WebApiAesKey"));
    EXPECT_FALSE(Options::isSecretKey("Lang"));
}

TEST_F(OptionsTest, FirstVisitTimestampBecomesNowOnFirstRead)
{
    // Cut down to the whole second, because the timestamp is kept in seconds: with the clock at
    // 5999 ms the getter may answer 5000, which would be less than an uncut start time.
    const auto before = juce::Time::getCurrentTime().toMilliseconds() / 1000 * 1000;
    const auto first = Options::TrackFirstVisitTimestamp();
    EXPECT_GE(first.toMilliseconds(), before);
    // The first read fixed the value, so a second one must not move on with the clock.
    EXPECT_EQ(Options::TrackFirstVisitTimestamp(), first);
    // The last visit has no such rule and stays at the epoch until it is set.
    EXPECT_EQ(Options::TrackLastVisitTimestamp(), juce::Time());
}

TEST_F(OptionsTest, ChangeSignalOnlyWhenRaisedAndOnlyOnTheListenersQueue)
{
    struct Counter : Options::Listener
    {
        void onOptionsChanged() override { ++calls; }
        int calls = 0;
    } counter;
    // Holds back what is queued on it until synchronize() is called, which lets the test tell a
    // queued call from a direct one.
    kt::ManualCallQueue queue("options test");
    Options::addListener(&counter, &queue);

    Options::Volume(0.1f); // setters never announce
    // Runs whatever is waiting, so a count of 0 means that nothing was queued, not that it was
    // still to come.
    queue.synchronize();
    EXPECT_EQ(counter.calls, 0);

    Options::raiseOptionsChanged();
    EXPECT_EQ(counter.calls, 0); // queued, not called
    queue.synchronize();
    EXPECT_EQ(counter.calls, 1);

    // The listener is a local object, so it has to be removed before the test returns.
    Options::removeListener(&counter);
    Options::raiseOptionsChanged();
    queue.synchronize();
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(OptionsTest, ConcurrentReadersSeeWholeValues)
{
    // The lengths differ as well as the letters, so a mixed or cut text equals neither string.
    const juce::String a = juce::String::repeatedString("a", 100), b = juce::String::repeatedString("b", 300);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread writer(
        [&]
        {
            for (int i = 0; i < 20000; ++i)
            {
                Options::WindowState(i % 2 ? a : b);
                // The two numbers differ in both 32-bit halves. A torn read would give 4321181696
                // or 1073741824, and the reader accepts neither.
                Options::MinimumRemainingStorage(i % 2 ? 5368709120LL : 26214400LL);
            }
            stop = true;
        });
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                const auto text = Options::WindowState();
                const auto bytes = Options::MinimumRemainingStorage();
                // The reader may run before the first write, so the defaults, an empty text and
                // 786432000, count as whole values. Text and number are judged separately because
                // they are read by two calls and may stem from different rounds.
                if ((text != a && text != b && text.isNotEmpty()) ||
                    (bytes != 5368709120LL && bytes != 26214400LL && bytes != 786432000LL))
                    ++torn;
            }
        });
    writer.join();
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(OptionsTest, ChoiceLists)
{
    EXPECT_EQ(Options::getExportFilenameTemplates().size(), 11);
    EXPECT_EQ(Options::getExportFilenameTemplates()[10], "Artist/Album/Artist - Album - Title");
    const auto sizes = Options::getPlaylistSizeSettings();
    // ASSERT, because the lines below index into the vector and must not run if it is shorter.
    ASSERT_EQ(sizes.size(), 10u);
    EXPECT_EQ(sizes[6].maximumCount, 500);
    EXPECT_EQ(sizes[6].minimumCount, 250);
    EXPECT_EQ(sizes[0].historyCount, 5);
    EXPECT_EQ(Options::getMinimumRemainingStorageValues().back(), 5368709120LL);
    // 750 * 1024 * 1024 is 786432000, the default of MinimumRemainingStorage.
    EXPECT_EQ(Options::getMinimumRemainingStorageStrings()[3], "750 MB");
    EXPECT_EQ(Options::getMinimumMediaLengths(), (std::vector<int>{15, 30, 45, 60, 90, 120, 150, 180}));
    EXPECT_EQ(Options::getRecordingModes().size(), 3);
    EXPECT_EQ(Options::getRadioListsLengths(), (std::vector<int>{10, 25, 50}));
}

TEST_F(OptionsTest, CallsAfterCloseMeetAFreshStore)
{
    Options::Lang("de");
    Options::Close();
    EXPECT_EQ(Options::Lang(), "en");
    // Reading works without a session and gives defaults, but with the database closed Save has
    // nowhere to write and must say so.
    EXPECT_THROW(Options::Save(), std::exception);
}

TEST_F(OptionsTest, SaveAndTrackSourceFromManyThreadsNeverInterleaveTransactions)
{
    // Two transactions begun on the one settings connection at once would fail with "cannot start a
    // transaction within a transaction", or commit each other's half.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Threads 0 and 2 save while threads 1 and 3 set the track source. The lambda takes t by value
    // because the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 25; ++i)
                {
                    try
                    {
                        if (t % 2 == 0)
                        {
                            Options::WindowState("thread " + juce::String(t) + " step " + juce::String(i));
                            Options::Save();
                        }
                        else
                        {
                            Options::setCurrentTrackSource(t * 1000 + i, t, true, false);
                        }
                    }
                    catch (const std::exception&)
                    {
                        // An exception that left the thread function would end the whole process,
                        // so failures are counted here and checked after the join.
                        ++failures;
                    }
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);

    start();
    const auto id = Options::CurrentTrackSourceID();
    // Each track source thread ends with i = 24, so the last write is 1 * 1000 + 24 or 3 * 1000 +
    // 24.
    EXPECT_TRUE(id == 1024 || id == 3024) << id;
    EXPECT_EQ(Options::CurrentTrackSourceKind(), id / 1000); // the four keys were written together
    // The thread that sets WindowState last does so in its final step and saves afterwards, so the
    // file must end with step 24 of either thread.
    EXPECT_TRUE(Options::WindowState().endsWith("step 24")) << Options::WindowState();
}

TEST_F(OptionsTest, ClosingWhileAnotherThreadReadsIsSafe)
{
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                // A fresh store or the one being closed: either way a whole value.
                const auto lang = Options::Lang();
                if (lang == "en" || lang == "de")
                    ++reads;
            }
        });
    // The first round closes the session opened by the fixture. The later ones close stores on
    // which Init was never called, made anew by the calls after each Close.
    for (int i = 0; i < 2000; ++i)
    {
        Options::Lang("de");
        Options::Close();
    }
    stop = true;
    reader.join();
    // Shows that the reader did get whole values while the loop ran; a test without reads would
    // say nothing.
    EXPECT_GT(reads.load(), 0);
}
