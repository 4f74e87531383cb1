/*
 * Follows recordings through the library: registering, finishing, trimming, retagging, playback
 * state, search results, failing storage and the timed removal of orphaned media. The media
 * fixture activates a radio and registers copies of a real MP3 in its track list; the purge tests
 * start from a seeded recording that no list holds. The library works on its own thread, so a test
 * waits for an event or settles before it reads a result. Many results are checked on the object
 * and again by SQL, to show that memory and database agree.
 */
#include "common/engine/LibraryFixture.h"

#include "common/Eventually.h"

#include <future>

#include <oc_basics/settings/Options.h>

using orvane_test::LibraryFixture;

namespace
{
/** A three-second stereo MP3 made once per run by ffmpeg. */
const juce::File& sampleMp3()
{
    // Both are function statics: the first caller runs ffmpeg and later callers get the same file.
    // The folder is constructed before the file and therefore outlives it.
    static orvane_test::TempFolder folder;
    static const juce::File file = []
    {
        auto target = folder.getChild("sine.mp3");
        // Three seconds at 44100 samples a second are about 132300 samples, which leaves the
        // trimming tests room to cut a whole second.
        const int rc = orvane_test::runProcess({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                                "sine=frequency=440:duration=3:sample_rate=44100", "-ac", "2",
                                                "-b:a", "128k", target.getFullPathName()});
        // An ASSERT macro cannot be used in a function that returns a value. A failed run is
        // caught in SetUp(), which ends the test if the file does not exist.
        EXPECT_EQ(rc, 0);
        return target;
    }();
    return file;
}
} // namespace

class LibraryMediaTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(sampleMp3().existsAsFile());
        radioID = seed().addRadio("Radio One", 77);
        openLibrary();
        library->setActive(radioID, 1, false, false, true);
        auto event = expectEvent("onLibraryTrackSourceActivated");
        list = event.list;
        radio = dynamic_cast<oc::Radio*>(event.source.get());
        ASSERT_NE(list, nullptr);
        // Late events of the activation are let in before the recorder is cleared, so that the
        // counts in the tests start with their own events.
        settle();
        recorder->clear();
    }

    /** A finished recording in the storage folder, not yet registered. */
    oc::TrackMedia::Ptr recording()
    {
        // The counter gives each recording of a test its own file, rec1.mp3, rec2.mp3 and so on,
        // so that deleting one cannot touch another.
        const auto name = "medias/rec" + juce::String(++recordings) + ".mp3";
        sampleMp3().copyFileTo(storage().getChildFile(name));
        auto media = oc::TrackMedia::New(radio, name, "audio/mpeg");
        media->finishWriting(storage().getChildFile(name).getSize());
        return media;
    }

    /** Registers a recording and waits for its entry. */
    oc::TrackMedia::Ptr registered(const juce::String& artist, const juce::String& title)
    {
        auto media = recording();
        // Events of earlier registrations may still be recorded. With one already there the wait
        // below asks for the second, so it cannot return before this recording has its entry.
        const int before = recorder->count("onLibraryAddTrackRef");
        library->addTrackMedia(media, list, artist, title, true);
        expectEvent("onLibraryAddTrackRef", before + 1);
        return media;
    }

    // Serves for counts and also for reading one numeric column of a single row, such as Year or
    // Trimmed. The result is an int, which is enough for the ids and sample positions of these
    // short recordings.
    int rows(const juce::String& sql) { return seed().db->ExecGetCount(sql); }
    // Supplies the rest of a SELECT, with the leading space it needs after the column. The medium
    // must have been stored, because an unstored one has the id 0 and matches no row of its own.
    juce::String mediumWhere(const oc::TrackMedia& media)
    {
        return " FROM TrackMedia WHERE TrackMediaID = " + juce::String(media.getTrackMediaID());
    }

    juce::int64 radioID = 0;
    oc::Radio::Ptr radio;
    oc::TrackList::Ptr list;
    int recordings = 0;
};

TEST_F(LibraryMediaTest, RegistrationStoresArtistTrackAndMediumAndAppendsOneReference)
{
    auto media = registered("Artist", "Song");
    settle();
    // One registration raises one event, although artist, track, medium and reference are all
    // stored for it.
    EXPECT_EQ(recorder->getNames(), juce::StringArray({"onLibraryAddTrackRef"}));
    auto ref = recorder->getEvents()[0].ref;
    EXPECT_EQ(ref->getITrackMedia().get(), media.get());
    EXPECT_EQ(ref->getITrack()->getTitle(), "Song");
    EXPECT_EQ(ref->getITrack()->getArtist()->Name(), "Artist");
    EXPECT_NE(media->getTrackMediaID(), 0);
    EXPECT_EQ(list->getCount(), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Artist WHERE Name = 'Artist'"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Track WHERE Title = 'Song'"), 1);
    EXPECT_EQ(rows("SELECT TrackID" + mediumWhere(*media)), ref->getITrack()->getTrackID());
    EXPECT_EQ(
        rows("SELECT COUNT(*) FROM TrackRef WHERE TrackListID = " + juce::String(list->getTrackListID())), 1);

    // The same artist and title again: the song is reused, the recording is a second medium.
    auto second = registered("Artist", "Song");
    auto secondRef = expectEvent("onLibraryAddTrackRef", 2).ref;
    // Compares the track objects and not merely their titles; the row count after it shows that
    // the database was not given a second track either.
    EXPECT_EQ(secondRef->getITrack(), ref->getITrack());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Track"), 1);
    EXPECT_EQ(dynamic_cast<oc::Track*>(ref->getITrack().get())->getTrackMediaCount(), 2);
}

TEST_F(LibraryMediaTest, FinishingKeepsTheRecordingWithItsCueSheet)
{
    auto media = registered("Artist", "Song");
    library->finishTrackMedia(media, list);
    auto updated = expectEvent("onLibraryTrackMediaUpdated");
    EXPECT_EQ(updated.media.get(), media.get());
    EXPECT_EQ(recorder->count("onLibraryTrackMediaShouldBeDeleted"), 0);
    EXPECT_TRUE(media->getFile().withFileExtension("cue").existsAsFile());
    EXPECT_EQ(rows("SELECT OutSample" + mediumWhere(*media)), media->getOutSample());
    EXPECT_GT(media->getOutSample(), 0);

    // A medium that was never stored is not finished at all.
    library->finishTrackMedia(recording(), list);
    settle();
    // Still the one event from the stored medium: finishing the unstored one was passed over
    // without an update.
    EXPECT_EQ(recorder->count("onLibraryTrackMediaUpdated"), 1);
}

TEST_F(LibraryMediaTest, WithoutDuplicatesASecondRecordingIsMarkedAndAnnouncedWhenFinished)
{
    oc::Options::NoDuplicatesInPlaylists(true);
    registered("Artist", "Song");
    auto again = registered("Artist", "Song");
    // Registration only sets the mark. The announcement has to wait for the end of the recording,
    // because the entry goes on recording until then.
    EXPECT_TRUE(again->markedForDeletion());
    EXPECT_EQ(list->getCount(), 2) << "it is appended and keeps recording";

    library->finishTrackMedia(again, list);
    expectEvent("onLibraryTrackMediaUpdated");
    auto names = recorder->getNames();
    // removeString() takes out all occurrences, so both registrations disappear and the comparison
    // covers just the order of the two events from finishing.
    names.removeString("onLibraryAddTrackRef");
    EXPECT_EQ(names, juce::StringArray({"onLibraryTrackMediaShouldBeDeleted", "onLibraryTrackMediaUpdated"}));
    auto announced = recorder->waitFor("onLibraryTrackMediaShouldBeDeleted");
    EXPECT_EQ(announced->list, list);
    ASSERT_NE(announced->ref, nullptr);
    EXPECT_EQ(announced->ref->getITrackMedia().get(), again.get());
    EXPECT_TRUE(again->getFile().existsAsFile()) << "an entry still names it: its files stay until the purge";
    oc::Options::NoDuplicatesInPlaylists(false);
}

TEST_F(LibraryMediaTest, FinishedRecordingThatNoEntryNamesLosesItsFilesOnlyInsideTheStorageFolder)
{
    registered("Artist", "Song");
    oc::Options::NoDuplicatesInPlaylists(true);
    auto dropped = recording();
    // With the option on, false as the last argument leaves the duplicate without an entry. It
    // still gets its row, as the checks of id and list count below show.
    library->addTrackMedia(dropped, list, "Artist", "Song", false);

    // A row whose file name leads out of the storage folder must never delete what it points at.
    auto outside = temp.getChild("outside.mp3");
    sampleMp3().copyFileTo(outside);
    // The path enters medias, climbs back to the storage folder and then to its parent, so it
    // names a file next to that folder.
    auto escaping = oc::TrackMedia::New(radio, "medias/../../outside.mp3", "audio/mpeg");
    escaping->finishWriting(outside.getSize());
    library->addTrackMedia(escaping, list, "Artist", "Song", false);
    settle();
    // Finishing ignores a medium that was never stored. Without these assertions outside.mp3 could
    // survive for that reason alone and the test would prove nothing.
    ASSERT_NE(dropped->getTrackMediaID(), 0);
    ASSERT_NE(escaping->getTrackMediaID(), 0);
    EXPECT_EQ(list->getCount(), 1);

    library->finishTrackMedia(dropped, list);
    library->finishTrackMedia(escaping, list);
    // Both media report an update, even the one whose file is kept, so after two events neither
    // deletion is still pending.
    expectEvent("onLibraryTrackMediaUpdated", 2);
    EXPECT_FALSE(dropped->getFile().existsAsFile());
    EXPECT_FALSE(dropped->getFile().withFileExtension("sei").existsAsFile());
    EXPECT_TRUE(outside.existsAsFile());
    oc::Options::NoDuplicatesInPlaylists(false);
}

TEST_F(LibraryMediaTest, TrimmingChangesOnlyWhatDiffers)
{
    auto media = registered("Artist", "Song");
    settle();
    recorder->clear();
    const auto begin = media->getInSample(), end = media->getOutSample();
    ASSERT_GT(end, 44100);

    // The present bounds again must change nothing at all; otherwise the medium would be marked as
    // trimmed and get a cue sheet without any cut.
    library->trimTrackMedia(media.get(), begin, end);
    settle();
    EXPECT_TRUE(recorder->getNames().isEmpty());
    EXPECT_FALSE(media->getTrimmed());
    EXPECT_FALSE(media->getFile().withFileExtension("cue").existsAsFile());

    // Takes one second off the end: an end of 132300 would become 88200.
    library->trimTrackMedia(media.get(), begin, end - 44100);
    expectEvent("onLibraryTrackMediaUpdated");
    EXPECT_TRUE(media->getTrimmed());
    EXPECT_EQ(media->getOutSample(), end - 44100);
    EXPECT_EQ(rows("SELECT Trimmed" + mediumWhere(*media)), 1);
    EXPECT_EQ(rows("SELECT OutSample" + mediumWhere(*media)), end - 44100);
    EXPECT_TRUE(media->getFile().withFileExtension("cue").existsAsFile());
}

TEST_F(LibraryMediaTest, TrimWhoseBeginIsNotBeforeItsEndIsRefusedAndChangesNothing)
{
    auto media = registered("Artist", "Song");
    settle();
    recorder->clear();
    const auto begin = media->getInSample(), end = media->getOutSample();
    ASSERT_GT(end, 44100);

    struct Case
    {
        const char* name;
        juce::int64 begin, end;
    };
    // All three break the rule that begin lies before end: at its edge with 44100 and 44100,
    // clearly with end - 1000 against 1000, and by one sample with begin and begin - 1. For a
    // medium that starts at 0 the last one asks for an end of -1.
    const Case cases[] = {{"begin equals end", 44100, 44100},
                          {"begin after end", end - 1000, 1000},
                          {"end before the medium's begin", begin, begin - 1}};
    int failures = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        library->trimTrackMedia(media.get(), c.begin, c.end);
        // The recorder is not cleared between the cases, so the expected number grows by one and
        // an earlier refusal cannot satisfy the wait.
        auto failed = expectEvent("onLibraryRequestFailed", ++failures);
        EXPECT_EQ(failed.operation, "trimTrackMedia");
        EXPECT_EQ(media->getInSample(), begin);
        EXPECT_EQ(media->getOutSample(), end);
        EXPECT_FALSE(media->getTrimmed());
        EXPECT_EQ(rows("SELECT Trimmed" + mediumWhere(*media)), 0);
        EXPECT_EQ(rows("SELECT OutSample" + mediumWhere(*media)), end);
    }
    settle();
    EXPECT_EQ(recorder->count("onLibraryTrackMediaUpdated"), 0);
}

TEST_F(LibraryMediaTest, PlayStatusAndPlaybackPositionAreStoredAndReadBack)
{
    auto media = registered("Artist", "Song");
    // registered() has already waited for this event, so the call merely fetches the entry.
    auto ref = expectEvent("onLibraryAddTrackRef").ref;
    library->updateTrackMediaPlayStatus(media.get(), 2);
    expectEvent("onLibraryTrackMediaUpdated");
    EXPECT_EQ(rows("SELECT Played" + mediumWhere(*media)), 2);

    library->updateCurrentlyPlaying(ref, 12345, list);
    // No event is awaited for the position, so the test settles before it reads the stored entry
    // and frame.
    settle();
    const auto where = " FROM TrackList WHERE TrackListID = " + juce::String(list->getTrackListID());
    EXPECT_EQ(rows("SELECT CurrentTrackRefID" + where), ref->getTrackRefID());
    EXPECT_EQ(rows("SELECT CurrentFrame" + where), 12345);
    EXPECT_EQ(list->getCurrentITrackRef(), ref);
}

TEST_F(LibraryMediaTest, PlaybackNotificationOnlyAtTheStartOfAnEntryWithTheSettingOn)
{
    registered("Artist", "Song");
    auto ref = expectEvent("onLibraryAddTrackRef").ref;
    struct Case
    {
        juce::int64 frame;
        bool setting;
        bool shown;
    };
    // A note needs both frame 0 and the setting. Frame 4410 is past the start and the last case
    // has the setting off, so the running total is 1, 1 and 1.
    const Case cases[] = {{0, true, true}, {4410, true, false}, {0, false, false}};
    size_t expected = 0;
    for (const auto& c : cases)
    {
        oc::Options::ShowNotifications(c.setting);
        library->updateCurrentlyPlaying(ref, c.frame, list);
        settle();
        expected += c.shown ? 1 : 0;
        EXPECT_EQ(notifier->getNotes().size(), expected) << c.frame << " " << c.setting;
    }
    ASSERT_EQ(notifier->getNotes().size(), 1u);
    EXPECT_EQ(notifier->getNotes()[0].title, "Song");
    EXPECT_EQ(notifier->getNotes()[0].text, "Artist\r\n" + ref->getColumnString(5));
}

TEST_F(LibraryMediaTest, RetaggingMovesTheRecordingOnlyWhenTheSongChanges)
{
    auto media = registered("Artist", "Song");
    auto ref = expectEvent("onLibraryAddTrackRef").ref;
    auto oldTrack = ref->getITrack();
    settle();
    recorder->clear();

    // Artist and title stay the same, so the track is kept and genre and comment are changed in
    // place, without an event.
    library->updateTrackMedia(media, "Artist", "Song", "", 3, 0, "Pop", "nice", false);
    settle();
    EXPECT_TRUE(recorder->getNames().isEmpty());
    EXPECT_EQ(media->getComments(), "nice");
    EXPECT_EQ(oldTrack->getGenre(), "Pop");

    // Another title moves the medium and its entry to another track. The entry object itself is
    // kept, which is why the ref fetched earlier shows the new song.
    library->updateTrackMedia(media, "Artist", "Other Song", "Album", 1, 1999, "Pop", "", false);
    expectEvent("onLibraryTrackMediaUpdated");
    EXPECT_EQ(ref->getITrack()->getTitle(), "Other Song");
    EXPECT_NE(ref->getITrack(), oldTrack);
    EXPECT_EQ(media->getITrack(), ref->getITrack().get());
    EXPECT_EQ(ref->getITrack()->getAlbum()->getName(), "Album");
    EXPECT_EQ(rows("SELECT Year FROM Album WHERE Name = 'Album'"), 1999);
    // The entry's row must follow as well, or the list would name the old song when it is next
    // read from the database.
    EXPECT_EQ(rows("SELECT TrackID FROM TrackRef WHERE TrackRefID = " + juce::String(ref->getTrackRefID())),
              ref->getITrack()->getTrackID());
}

TEST_F(LibraryMediaTest, MusicBrainzResultsFillAlbumYearAndIdsUnlessNothingWasFound)
{
    registered("Artist", "Song");
    auto ref = expectEvent("onLibraryAddTrackRef").ref;
    oc::Track::Ptr track = dynamic_cast<oc::Track*>(ref->getITrack().get());
    settle();
    recorder->clear();

    // Only an album title is filled in and no id at all. Such an answer counts as nothing found,
    // and its title must not create an album.
    oc::MusicBrainzMetadata nothing;
    nothing.albumTitle = "Ignored";
    library->onMusicBrainzSearchFinished(track, nothing);
    settle();
    EXPECT_TRUE(recorder->getNames().isEmpty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Album"), 0);

    oc::MusicBrainzMetadata found;
    found.artistName = "Artist";
    found.artistMBID = "artist-mbid";
    found.albumTitle = "Album";
    found.albumMBID = "album-mbid";
    found.title = "Song";
    found.titleMBID = "recording-mbid";
    found.year = 2001;
    library->onMusicBrainzSearchFinished(track, found);
    auto updated = expectEvent("onLibraryTrackUpdated");
    EXPECT_EQ(updated.track, ref->getITrack());
    EXPECT_EQ(track->getMBID(), "recording-mbid");
    EXPECT_EQ(track->getArtist()->MBID(), "artist-mbid");
    ASSERT_NE(track->getAlbum(), nullptr);
    EXPECT_EQ(rows("SELECT Year FROM Album WHERE MBID = 'album-mbid'"), 2001);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Track WHERE MBID = 'recording-mbid' AND AlbumID = " +
                   juce::String(track->getAlbum()->getAlbumID())),
              1);

    // A later answer for the same album does not overwrite the year it already has.
    found.year = 1990;
    library->onMusicBrainzSearchFinished(track, found);
    // The second answer is announced as an update even though the stored year stays 2001 and is
    // not replaced by 1990. The count of 2 includes the first answer.
    expectEvent("onLibraryTrackUpdated", 2);
    EXPECT_EQ(rows("SELECT Year FROM Album WHERE MBID = 'album-mbid'"), 2001);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Album"), 1);
}

TEST_F(LibraryMediaTest, AlbumArtResultStoresTheShopLinkAndMarksTheAlbumSearched)
{
    registered("Artist", "Song");
    auto ref = expectEvent("onLibraryAddTrackRef").ref;
    // Registration gives the song no album, but the search result below is stored on one, so it is
    // created by retagging first.
    library->updateTrackMedia(dynamic_cast<oc::TrackMedia*>(ref->getITrackMedia().get()), "Artist", "Song",
                              "Album", 1, 2001, "", "", false);
    settle();
    oc::Track::Ptr track = dynamic_cast<oc::Track*>(ref->getITrack().get());
    ASSERT_NE(track->getAlbum(), nullptr);
    recorder->clear();

    oc::AlbumArtProvider::Work::Ptr work = new oc::AlbumArtProvider::Work();
    work->track = track;
    work->album = track->getAlbum();
    work->artist = track->getArtist();
    work->productPageUrl = "http://127.0.0.1/shop/song";
    work->artistPageID = "page-1";
    // Two outcomes that must leave no trace: a search that did not run to its end, and one that
    // did but had no result. The work already carries a shop link and a page id, so the flags
    // alone decide whether they are taken over.
    struct Case
    {
        const char* name;
        bool done, found;
    } nothing[] = {{"interrupted", false, false}, {"found nothing", true, false}};
    for (const auto& c : nothing)
    {
        work->done = c.done;
        work->found = c.found;
        library->onAlbumArtSearchFinished(work);
        settle();
        EXPECT_TRUE(recorder->getNames().isEmpty()) << c.name << ": such a search changes nothing";
        EXPECT_EQ(rows("SELECT AlbumArtSearchPerformed FROM Album WHERE Name = 'Album'"), 0) << c.name;
        EXPECT_FALSE(track->getAlbum()->getAlbumArtSearchPerformed()) << c.name;
        EXPECT_TRUE(track->getShopUrl().isEmpty()) << c.name;
    }

    work->done = true;
    work->found = true;
    library->onAlbumArtSearchFinished(work);
    // The album event comes after the track event, so once it has arrived both are recorded and
    // their order can be compared.
    expectEvent("onLibraryAlbumUpdated");
    EXPECT_EQ(recorder->getNames(), juce::StringArray({"onLibraryTrackUpdated", "onLibraryAlbumUpdated"}));
    EXPECT_EQ(rows("SELECT AlbumArtSearchPerformed FROM Album WHERE Name = 'Album'"), 1);
    EXPECT_EQ(track->getShopUrl(), "http://127.0.0.1/shop/song");
    EXPECT_EQ(track->getArtist()->FacebookID(), "page-1");
}

TEST_F(LibraryMediaTest, FailingStoreIsLoggedAndLeavesTheMediumAsItWas)
{
    auto media = registered("Artist", "Song");
    settle();
    const auto end = media->getOutSample();
    // From here on any write to this table fails, while the objects in memory remain. The end
    // sample is read beforehand and the old track before the first request, to have something to
    // compare with.
    seed().db->ExecNonQuery("DROP TABLE TrackMedia");

    const auto oldTrack = media->getITrack();

    library->updateTrackMediaPlayStatus(media.get(), 3);
    library->trimTrackMedia(media.get(), media->getInSample(), end - 44100);
    library->updateTrackMedia(media, "Artist", "Song", "", 0, 0, "", "same song, new comment", false);
    library->updateTrackMedia(media, "Artist", "Other Song", "", 0, 0, "", "another song", false);
    // One failure for each request: play status, trim, new comment for the same song, and move to
    // another song.
    expectEvent("onLibraryRequestFailed", 4);
    EXPECT_EQ(media->getPlayStatus(), 0);
    EXPECT_FALSE(media->getTrimmed());
    EXPECT_EQ(media->getOutSample(), end);
    EXPECT_EQ(media->getComments(), "");
    ASSERT_EQ(media->getITrack(), oldTrack);
    const auto held = dynamic_cast<oc::Track*>(oldTrack)->getTrackMedias();
    // The failed move must leave medium and track linked from both sides. Exactly one occurrence
    // shows that the medium was neither lost from its old track nor added to it twice.
    EXPECT_EQ(std::count(held.begin(), held.end(), oc::Track::MediaPtr(media.get())), 1);
    EXPECT_EQ(recorder->count("onLibraryTrackMediaUpdated"), 0);
}

TEST_F(LibraryMediaTest, RegistrationThatCannotStoreItsEntryLeavesNeitherRowNorLink)
{
    registered("Artist", "Song");
    settle();
    const auto mediaBefore = rows("SELECT COUNT(*) FROM TrackMedia");
    // Just the table of entries is gone, so artist, track and medium can still be stored. The
    // request fails at the entry, and what was stored for the medium has to be taken back.
    seed().db->ExecNonQuery("DROP TABLE TrackRef");

    auto media = recording();
    library->addTrackMedia(media, list, "Artist", "Song", true);
    auto failed = expectEvent("onLibraryRequestFailed");
    EXPECT_EQ(failed.operation, "addTrackMedia");
    settle();
    // An id of 0 and no track put the medium back into the state of one that was never registered.
    EXPECT_EQ(media->getTrackMediaID(), 0);
    EXPECT_EQ(media->getITrack(), nullptr);
    EXPECT_EQ(list->getCount(), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TrackMedia"), mediaBefore);
    // This one event belongs to the first recording, made while the table still existed.
    EXPECT_EQ(recorder->count("onLibraryAddTrackRef"), 1);
}

//==================================================================================================
class LibraryPurgeTest : public LibraryFixture
{
};

TEST_F(LibraryPurgeTest, NextPassFollowsSoonAfterRemovingRowsAndLaterWhenNothingWasLeft)
{
    // One recording that no list plays any more.
    seed().addTrack("Artist", "Orphan");
    openLibrary();
    library->startPurgingTimer();
    EXPECT_TRUE(library->isTimerRunning());
    EXPECT_EQ(library->getTimerInterval(), oc::LibraryImp::purgeIntervalBusyMs);

    struct Pass
    {
        int expectedInterval;
        int mediaLeft;
    };
    // The first pass removes the orphan, so the next one follows after the busy interval. The
    // second finds nothing to remove and switches to the idle interval. No medium is left after
    // either.
    const Pass passes[] = {{oc::LibraryImp::purgeIntervalBusyMs, 0},
                           {oc::LibraryImp::purgeIntervalIdleMs, 0}};
    int n = 0;
    for (const auto& pass : passes)
    {
        // The timer fires: it stays stopped until the pass on the library thread has finished. The
        // library thread is held up meanwhile so that the pass cannot finish before the check.
        std::promise<void> release;
        // share() makes the future copyable, so the queued lambda can hold its own copy.
        auto held = release.get_future().share();
        library->getQueue().queuef([held] { held.wait(); });
        // Called directly, so the test does not have to sit out the interval. The pass is queued
        // behind the blocked job and cannot restart the timer before the next check.
        library->timerCallback();
        EXPECT_FALSE(library->isTimerRunning());
        release.set_value();
        ++n;
        // The counter tells when this very pass is over: it must be 1 in the first round and 2 in
        // the second. Only after that are the new interval and the restarted timer looked at.
        ASSERT_TRUE(orvane_test::eventually([&] { return library->getPurgePassCount() == n; }));
        settle();
        EXPECT_EQ(library->getLastPurgeInterval(), pass.expectedInterval);
        EXPECT_TRUE(library->isTimerRunning());
        EXPECT_EQ(library->getTimerInterval(), pass.expectedInterval);
        EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM TrackMedia"), pass.mediaLeft);
    }
}

TEST_F(LibraryPurgeTest, ClosingStopsTheTimerAndLetsAPassInFlightFinish)
{
    seed().addTrack("Artist", "Orphan");
    openLibrary();
    library->startPurgingTimer();
    library->timerCallback();
    // Closing right after the pass was queued has to wait for it, which is why the rows can be
    // counted at once, without an event or settling.
    closeLibrary();
    EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM TrackMedia"), 0);
}
