/*
 * Prepares settings and a database in a temp folder, lets tests seed rows, then runs the library
 * on them and watches its events. SetUp opens the settings, seed() writes through its own database
 * connection, and openLibrary follows once the rows are in place. Tests then make requests and use
 * expectEvent or settle to wait for the library's thread before they check anything. TearDown
 * closes the library, then the seed's connection, then the settings.
 */
#include "common/engine/LibraryFixture.h"

#include <future>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/personal/OVPersonalRadioRepository.h>
#include <oc_data/personal/OVPlaylistRepository.h>
#include <oc_data/radio/RadioRepository.h>

namespace orvane_test
{
void RecordingNotifier::deliver(const juce::String& title, const juce::String& text)
{
    // The mutex lets notes arrive on one thread while a test reads them on another; getNotes
    // returns a copy made under the same lock.
    const std::lock_guard<std::mutex> lock(mutex);
    notes.push_back({title, text});
}

std::vector<RecordingNotifier::Note> RecordingNotifier::getNotes() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return notes;
}

//==================================================================================================
LibrarySeed::LibrarySeed(const juce::File& databaseFile) : db(oc::Database::Create(databaseFile))
{
}

// Expects an INSERT: the ID returned is that of the last row inserted on this connection, so any
// other statement would yield an older row's ID.
juce::int64 LibrarySeed::insert(const juce::String& sql)
{
    db->ExecNonQuery(sql);
    return sqlite3_last_insert_rowid(db->Handle());
}

juce::int64 LibrarySeed::addRadio(const juce::String& name, juce::int64 serverID)
{
    oc::RadioRepository radios;
    radios.Init(db);
    auto radio = oc::Radio::New();
    radio->setName(name);
    radio->setServerID(serverID);
    radios.Insert(radio);
    // The ID is read from the object after the insert, because the row has none before it.
    return radio->getID();
}

juce::int64 LibrarySeed::addPlaylist(const juce::String& name)
{
    oc::OVPlaylistRepository playlists(db);
    auto playlist = oc::OVPlaylist::New();
    playlist->setName(name);
    playlists.insert(playlist);
    return playlist->getID();
}

juce::int64 LibrarySeed::addPersonalRadio(const juce::String& name)
{
    oc::OVPersonalRadioRepository personalRadios(db);
    auto personalRadio = oc::OVPersonalRadio::New();
    personalRadio->setName(name);
    personalRadios.insert(personalRadio);
    return personalRadio->getID();
}

// Finds or creates the artist, so two tracks by one name share a row. The name is bound rather
// than pasted into the SQL, so an apostrophe in it does no harm. An id of 0 means "not found", as
// SQLite numbers rows from 1 by default.
juce::int64 LibrarySeed::artistID(const juce::String& name)
{
    sqlite3_stmt* stmt = nullptr;
    db->Prepare("SELECT ArtistID FROM Artist WHERE Name = ?", &stmt);
    db->BindText(&stmt, 1, name);
    juce::int64 id = 0;
    if (db->Step(&stmt) == SQLITE_ROW)
        id = sqlite3_column_int64(stmt, 0);
    db->Finalize(&stmt);
    if (id != 0)
        return id;
    db->Prepare("INSERT INTO Artist (Name) VALUES (?)", &stmt);
    db->BindText(&stmt, 1, name);
    id = db->ExecInsert(&stmt);
    db->Finalize(&stmt);
    return id;
}

juce::int64 LibrarySeed::addTrack(const juce::String& artist, const juce::String& title)
{
    sqlite3_stmt* stmt = nullptr;
    db->Prepare("INSERT INTO Track (Title, ArtistID) VALUES (?, ?)", &stmt);
    db->BindText(&stmt, 1, title);
    db->BindInt64(&stmt, 2, artistID(artist));
    const auto trackID = db->ExecInsert(&stmt);
    db->Finalize(&stmt);

    // The counter moves on here, before Created uses it below: the first track gets
    // medias/seed1.mp3 with Created 2, the next seed2.mp3 with Created 3. File names stay distinct
    // and later tracks count as newer.
    const auto name = "medias/seed" + juce::String(nextFile++) + ".mp3";
    oc::Options::StorageDirectory().getChildFile(name).replaceWithText("x");
    // The row describes ten seconds of sound: 441000 samples at 44100 per second.
    insert(
        "INSERT INTO TrackMedia (TrackID, Filename, ContentType, InOffset, InSample, OutOffset, OutSample, "
        "NumberOfChannels, SampleRate, LengthInFrames, FileSize, Created) VALUES (" +
        juce::String(trackID) + ", '" + name +
        "', 'audio/mpeg', 0, 0, 1000, 441000, 2, 44100, 441000, 1000, " + juce::String(nextFile) + ")");
    return trackID;
}

// The seeding methods give a track one medium, so the query has a single ID to yield.
juce::int64 LibrarySeed::mediumOf(juce::int64 trackID)
{
    return db->ExecGetCount("SELECT TrackMediaID FROM TrackMedia WHERE TrackID = " + juce::String(trackID));
}

// The kind must match the source; addPlaylistOfTracks writes 5 for a playlist. The tracks need
// their media already, since each reference stores both IDs.
juce::int64 LibrarySeed::addList(juce::int64 sourceID, int kind, const std::vector<juce::int64>& trackIDs)
{
    const auto listID = insert("INSERT INTO TrackList (TrackSourceID, TrackSourceKind) VALUES (" +
                               juce::String(sourceID) + ", " + juce::String(kind) + ")");
    int pos = 1;
    for (auto trackID : trackIDs)
        insert("INSERT INTO TrackRef (TrackListID, TrackID, TrackMediaID, Pos) VALUES (" +
               juce::String(listID) + ", " + juce::String(trackID) + ", " + juce::String(mediumOf(trackID)) +
               ", " + juce::String(pos++) + ")");
    return listID;
}

// Builds the rows with a few bulk statements instead of calling addTrack n times. Pass n of at
// least 1: the recursive queries yield their first row before they test the limit.
juce::int64 LibrarySeed::addPlaylistOfTracks(const juce::String& name, int n)
{
    const auto playlist = addPlaylist(name);
    auto& db = *this->db;
    db.ExecNonQuery("UPDATE Playlist SET UserStarted=1, Favorite=1 WHERE PlaylistID=" +
                    juce::String(playlist));
    // The highest track ID so far, or 0 in an empty table, marks off the new tracks: everything
    // above it belongs to this call.
    const auto before = juce::String(db.ExecGetCount("SELECT IFNULL(MAX(TrackID), 0) FROM Track"));
    const auto count = juce::String(n);
    db.ExecNonQuery("BEGIN");
    // Adds "Band 1" to "Band 50" on each call. A second call repeats the names, and MIN(ArtistID)
    // below then settles on the oldest row.
    db.ExecNonQuery(
        "INSERT INTO Artist (Name) WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
        "WHERE i < 50) SELECT 'Band ' || i FROM k");
    // Artists rotate by i % 50 + 1: track 1 goes to Band 2, track 49 to Band 50 and track 50 to
    // Band 1. ORDER BY makes the track IDs rise with the titles.
    db.ExecNonQuery(
        "INSERT INTO Track (Title, ArtistID) WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
        "FROM k WHERE i < " +
        count +
        ") SELECT printf('Title %05d', i), (SELECT MIN(ArtistID) FROM "
        "Artist WHERE Name = 'Band ' || (i % 50 + 1)) FROM k ORDER BY i");
    db.ExecNonQuery(
        "INSERT INTO TrackMedia (TrackID, Filename, ContentType, InOffset, InSample, OutOffset, "
        "OutSample, NumberOfChannels, SampleRate, LengthInFrames, FileSize, Created, Played) SELECT "
        "TrackID, 'medias/bulk' || TrackID || '.mp3', 'audio/mpeg', 0, 0, 1000, 441000, 2, 44100, "
        "441000, 1000, TrackID, 2 FROM Track WHERE TrackID > " +
        before + " ORDER BY TrackID");
    db.ExecNonQuery("INSERT INTO TrackList (TrackSourceID, TrackSourceKind) VALUES (" +
                    juce::String(playlist) + ", 5)");
    // Must be read right after the TrackList insert, since the next insert replaces the last row
    // ID.
    const auto list = juce::String(sqlite3_last_insert_rowid(db.Handle()));
    // Pos is the distance from the old maximum: with 12 before, tracks 13, 14 and 15 get Pos 1, 2
    // and 3.
    db.ExecNonQuery("INSERT INTO TrackRef (TrackListID, TrackID, TrackMediaID, Pos) SELECT " + list +
                    ", TrackID, TrackMediaID, TrackID - " + before + " FROM TrackMedia WHERE TrackID > " +
                    before + " ORDER BY TrackID");
    db.ExecNonQuery("COMMIT");
    // The library drops references whose recording's file is gone.
    const auto folder = oc::Options::StorageDirectory().getChildFile("medias");
    folder.createDirectory();
    const auto first = before.getLargeIntValue() + 1;
    // Relies on the new track IDs being consecutive, and repeats the file name pattern of the
    // TrackMedia insert; change both together.
    for (auto id = first; id < first + n; ++id)
        juce::FileOutputStream(folder.getChildFile("bulk" + juce::String(id) + ".mp3"))
            .writeText("x", false, false, nullptr);
    return playlist;
}

//==================================================================================================
LibraryFixture::LibraryFixture()
    : dataEnv("ORVANE_DATA_DIR", temp.getChild("data").getFullPathName()),
      vote(new oc::VoteProvider()),
      notifier(std::make_shared<RecordingNotifier>())
{
}

LibraryFixture::~LibraryFixture() = default;

void LibraryFixture::SetUp()
{
    // Closes settings that an earlier test in this process may have left open. The in-memory
    // credential store is put in place before Init and Load run.
    oc::Options::Close();
    oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
    oc::Options::Init("Orvane for Linux", "1.2", "34");
    oc::Options::UpgradeDB(11);
    oc::Options::Load();
    storage().getChildFile("medias").createDirectory();
    oc::Options::StorageDirectory(storage());
    oc::Options::RemoveShortMedias(false);
    // Lookups must never leave the machine: nothing listens on port 9 of the loopback address.
    oc::Options::MusicBrainzUrl("http://127.0.0.1:9/ws/2");
}

void LibraryFixture::TearDown()
{
    closeLibrary();
    seeded.reset();
    oc::Options::Close();
}

LibrarySeed& LibraryFixture::seed()
{
    // Made on first use and then shared, so the file counter runs on across calls and names do not
    // collide.
    if (seeded == nullptr)
        seeded = std::make_unique<LibrarySeed>(databaseFile());
    return *seeded;
}

juce::File LibraryFixture::databaseFile() const
{
    return oc::Options::DatabaseFile();
}

void LibraryFixture::openLibrary()
{
    oc::LibraryImp::Setup setup;
    setup.notifier = notifier;
    // The library gets the vote provider by reference, so the fixture's own pointer must keep it
    // alive; it is declared before the library and thus destroyed after it.
    library = new oc::LibraryImp(databaseFile().getFullPathName(), *vote, setup);
    recorder = std::make_unique<oc::LibraryEventRecorder>(library.get());
    transport = std::make_unique<oc::HeadlessTransport>(library.get());
    expectEvent("onLibraryLoaded");
    // Whether the recorder registered before or after the database opened decides whether it also
    // heard the initial state; tests start from what comes after.
    settle();
    recorder->clear();
}

void LibraryFixture::closeLibrary()
{
    // The transport and the recorder were given a raw pointer to the library, so they go before
    // the fixture drops its reference.
    transport.reset();
    recorder.reset();
    library = nullptr;
}

oc::LibraryEventRecorder::Event LibraryFixture::expectEvent(const juce::String& name, int occurrence)
{
    auto event = recorder->waitFor(name, occurrence);
    if (!event)
    {
        // Marks the test as failed without ending it; the caller goes on with a default event. The
        // names heard so far help to tell a missing event from a misspelt one.
        ADD_FAILURE() << "no event " << name << " (" << occurrence
                      << "); got: " << recorder->getNames().joinIntoString(", ");
        return {};
    }
    return *event;
}

void LibraryFixture::settle()
{
    // A marker on the library's queue runs after everything queued before it; the events those
    // operations queued reach the recorder's queue before the marker's own. Results of lookups come
    // back through listener deliveries, which push their calls to the back of the library's queue
    // when they run, so the marker queues itself once more to come after those calls too.
    auto done = std::make_shared<std::promise<void>>();
    // The lambdas share ownership of the promise, so a marker that runs after the ten seconds are
    // up still finds it alive.
    auto reached = done->get_future();
    auto& queue = library->getQueue();
    queue.queuef([&queue, done] { queue.queuef([done] { done->set_value(); }); });
    if (reached.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        ADD_FAILURE() << "the library thread did not reach the marker";
    // The marker only shows that the library's thread got this far; draining then lets the
    // recorder take in the events queued for it.
    recorder->drain();
}
} // namespace orvane_test
