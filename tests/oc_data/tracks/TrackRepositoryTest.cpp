/*
 * Checks the track repository against a real SQLite database. The usual path is to write rows
 * through the fixture, load the list, change it in memory, hand the changed object to the
 * repository and then read the tables with plain SQL. Reopening the repositories empties their
 * caches, so what is loaded afterwards comes from the tables alone. Lists and entries are changed
 * in memory first, and the repository call that follows stores the result.
 */
#include "TrackLibraryFixture.h"

using namespace orvane_test;

namespace
{
using TrackRepositoryTest = TrackLibraryFixture;
} // namespace

// Of five rows only the first and the last survive. The entry whose track is missing is left out
// but keeps its row, while those without a usable recording lose theirs. The current entry was the
// third, so the role passes over the fourth to the fifth, and the stored frame 1234 is kept.
TEST_F(TrackRepositoryTest, LoadingSkipsMissingTracksDropsLostRecordingsAndMovesTheCurrentEntryOn)
{
    const auto listID = addListRow(7);
    const auto t1 = addTrackRow("One"), t3 = addTrackRow("Three"), t4 = addTrackRow("Four"),
               t5 = addTrackRow("Five");
    const auto r1 = addRefRow(listID, t1, addMediumRow(t1, 1), 1);
    const auto r2 = addRefRow(listID, 999, 0, 2);                         // its track is gone
    const auto r3 = addRefRow(listID, t3, addMediumRow(t3, 3, false), 3); // current; its file is gone
    const auto r4 = addRefRow(listID, t4, 0, 4);                          // no recording
    const auto r5 = addRefRow(listID, t5, addMediumRow(t5, 5), 5);
    // No WHERE clause is needed, since this is the only list in the table.
    db->ExecNonQuery("UPDATE TrackList SET CurrentTrackRefID = " + juce::String(r3) +
                     ", CurrentFrame = 1234");

    auto list = tracks->getTrackList(source(7));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(refIDs(*list), (std::vector<juce::int64>{r1, r5}));
    ASSERT_NE(list->getCurrentTrackRef(), nullptr);
    EXPECT_EQ(list->getCurrentTrackRef()->getTrackRefID(), r5);
    EXPECT_EQ(list->getCurrentFrame(), 1234);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackRef WHERE TrackRefID IN (" + juce::String(r3) + ", " +
                    juce::String(r4) + ")"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackRef WHERE TrackRefID = " + juce::String(r2)), 1);

    // Each call to source builds a new playlist object, so getting the same list back shows that
    // lists are found by the source's ID and not by its address. A source without a list row gives
    // null.
    EXPECT_EQ(tracks->getTrackList(source(7)).get(), list.get());
    EXPECT_EQ(tracks->getTrackList(source(8)), nullptr);
}

// The current entry is among the lost ones and nothing playable follows it, so the list ends up
// with no current entry. The result is an empty list and not null, because the list row itself
// still exists.
TEST_F(TrackRepositoryTest, ListWhoseRecordingsAreAllGoneLoadsEmpty)
{
    const auto listID = addListRow(3);
    const auto t = addTrackRow("Gone");
    const auto r = addRefRow(listID, t, addMediumRow(t, 1, false), 1);
    addRefRow(listID, t, addMediumRow(t, 2, false), 2);
    db->ExecNonQuery("UPDATE TrackList SET CurrentTrackRefID = " + juce::String(r));

    auto list = tracks->getTrackList(source(3));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_EQ(list->getCurrentTrackRef(), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackRef"), 0);
}

TEST_F(TrackRepositoryTest, TableAndMemoryKeepTheSameOrderAfterInsertsAndMoves)
{
    // Stored Pos values with gaps, as moves leave them.
    const auto listID = addListRow(1);
    for (int pos : {1, 2, 5, 9})
    {
        const auto t = addTrackRow("P" + juce::String(pos));
        addRefRow(listID, t, addMediumRow(t, pos), pos);
    }
    auto list = tracks->getTrackList(source(1));
    auto entries = refs(*list);
    ASSERT_EQ(entries.size(), 4u);

    // A new entry after the second one, and the last entry moved after the first one.
    auto inserted =
        list->insertTrackRefAfter(entries[0]->getTrack(), entries[0]->getTrackMedia(), entries[1]);
    tracks->insert(inserted);
    auto moved = list->insertTrackRefAfter(entries[3], entries[0], true);
    tracks->move(moved);
    // An entry appended at the end takes the next Pos.
    auto appended = list->addTrack(entries[2]->getTrack(), entries[2]->getTrackMedia());
    tracks->insert(appended);

    // The stored positions are queried in the order of the entries in memory, so a row that missed
    // a shift shows up as a differing value.
    const auto inMemory = refIDs(*list);
    std::vector<int> memoryPositions;
    for (auto& ref : refs(*list))
        memoryPositions.push_back(ref->getPos());
    EXPECT_EQ(storedPositions(inMemory), memoryPositions);

    openRepositories();
    EXPECT_EQ(refIDs(*tracks->getTrackList(source(1))), inMemory);
}

// Storing an entry at a taken position has to make room in the table: of 1 to 5, the rows at 3, 4
// and 5 move to 4, 5 and 6, and the first two stay.
TEST_F(TrackRepositoryTest, InsertingAtAPositionShiftsTheStoredPositionsAtAndAboveIt)
{
    auto list = storedList(2, 5);
    const auto before = refIDs(*list);
    auto entries = refs(*list);

    // The entry is constructed directly and never added to the list, so nothing shifts in memory
    // and the new positions can only come from the insert.
    auto ref =
        oc::TrackRef::Ptr(new oc::TrackRef(list.get(), entries[0]->getTrack(), entries[0]->getTrackMedia()));
    ref->setPos(3);
    tracks->insert(ref);

    EXPECT_EQ(storedPositions(before), (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(storedPositions({ref->getTrackRefID()}), (std::vector<int>{3}));
}

// Inserting at position 1 would shift all three rows. The trigger makes the insert itself fail,
// and the shift must then not remain, or the table would keep a gap. The entry's ID stays 0, so it
// does not pass for a stored one.
TEST_F(TrackRepositoryTest, AFailedInsertLeavesThePositionsAsTheyWere)
{
    auto list = storedList(2, 3);
    const auto before = refIDs(*list);
    db->ExecNonQuery(
        "CREATE TRIGGER RefuseRefs BEFORE INSERT ON TrackRef BEGIN SELECT RAISE(ABORT, 'refused'); END");

    auto entries = refs(*list);
    auto ref =
        oc::TrackRef::Ptr(new oc::TrackRef(list.get(), entries[0]->getTrack(), entries[0]->getTrackMedia()));
    ref->setPos(1);
    EXPECT_NE(thrownMessage([&] { tracks->insert(ref); }).find("refused"), std::string::npos);
    EXPECT_EQ(storedPositions(before), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ref->getTrackRefID(), 0);
}

TEST_F(TrackRepositoryTest, ListRowsRoundTripAndDeleteWithTheirEntries)
{
    auto list = storedList(4, 3);
    auto entries = refs(*list);
    list->setCurrentTrackRef(entries[1]);
    list->setCurrentFrame(777);
    tracks->update(list);

    auto other = oc::TrackList::Ptr(new oc::TrackList(source(5)));
    tracks->insert(other);
    EXPECT_GT(other->getTrackListID(), list->getTrackListID());
    EXPECT_EQ(tracks->getTrackList(source(5)).get(), other.get());

    // The old entries are still held here, so their IDs can be compared with those of the newly
    // loaded list.
    openRepositories();
    auto loaded = tracks->getTrackList(source(4));
    ASSERT_NE(loaded->getCurrentTrackRef(), nullptr);
    EXPECT_EQ(loaded->getCurrentTrackRef()->getTrackRefID(), entries[1]->getTrackRefID());
    EXPECT_EQ(loaded->getCurrentFrame(), 777);

    // Deleting removes the list row, its entries and the cached list. The one remaining list row
    // belongs to source 5, which has no entries.
    tracks->deleteTrackListOf(source(4));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackRef"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackList"), 1);
    EXPECT_EQ(tracks->getTrackList(source(4)), nullptr);
}

// A track is cached by its ID and by artist and title, and a load through either way must fill
// both, or the same row would end up as two objects. The first half loads by ID, and the second
// half, with empty caches, by artist and title.
TEST_F(TrackRepositoryTest, TracksAreSharedThroughBothCaches)
{
    auto artist = oc::Artist::Ptr(new oc::Artist());
    artist->Name("Band");
    artists->insert(artist);
    const auto trackID = addTrackRow("Song", artist->ArtistID());
    addMediumRow(trackID, 1);
    addMediumRow(trackID, 2);

    auto byID = tracks->getTrackByID(trackID);
    ASSERT_NE(byID, nullptr);
    EXPECT_EQ(byID->getTrackMediaCount(), 2);
    EXPECT_EQ(byID->getArtist().get(), artist.get());
    EXPECT_EQ(tracks->getTrackByID(trackID).get(), byID.get());
    EXPECT_EQ(tracks->getTrackByArtistTitle(artist, "Song").get(), byID.get());
    EXPECT_EQ(tracks->getTrackByArtistTitle(nullptr, "Song"), nullptr);
    EXPECT_EQ(tracks->getTrackByArtistTitle(artist, "Other"), nullptr);
    EXPECT_EQ(oc::TrackRepository::getArtistTitleCacheKey(*byID), "Band_Song");

    openRepositories();
    auto reloadedArtist = artists->getByArtistID(artist->ArtistID());
    auto byKey = tracks->getTrackByArtistTitle(reloadedArtist, "Song");
    ASSERT_NE(byKey, nullptr);
    EXPECT_EQ(byKey->getTrackMediaCount(), 2);
    EXPECT_EQ(tracks->getTrackByID(trackID).get(), byKey.get());

    // Both caches must drop the track. An entry left in one of them would still return the deleted
    // object.
    tracks->deleteTrack(byKey);
    EXPECT_EQ(tracks->getTrackByID(trackID), nullptr);
    EXPECT_EQ(tracks->getTrackByArtistTitle(reloadedArtist, "Song"), nullptr);
}

// The second list exists only as rows and is never loaded, so its entry can change only through
// the table, while the loaded list must change in memory as well. Entries are chosen by recording,
// which both lists share.
TEST_F(TrackRepositoryTest, UpdateTrackRefsWithTrackReachesListsThatAreNotLoaded)
{
    auto loaded = storedList(1, 1);
    auto medium = refs(*loaded)[0]->getTrackMedia();
    const auto otherList = addListRow(2);
    const auto otherRef =
        addRefRow(otherList, refs(*loaded)[0]->getTrack()->getTrackID(), medium->getTrackMediaID(), 1);

    auto newTrack = oc::Track::Ptr(new oc::Track());
    newTrack->setTitle("Renamed");
    // The track is inserted first because the entry rows store its ID, which it only gets here.
    tracks->insert(newTrack);
    tracks->updateTrackRefsWithTrack(newTrack, medium);

    EXPECT_EQ(refs(*loaded)[0]->getTrack().get(), newTrack.get());
    EXPECT_EQ(count("SELECT TrackID FROM TrackRef WHERE TrackRefID = " + juce::String(otherRef)),
              (int) newTrack->getTrackID());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackRef WHERE TrackID <> " + juce::String(newTrack->getTrackID())),
              0);
}

// Being referred to by a list entry is what keeps a recording. With nothing to delete, the purge
// returns false.
TEST_F(TrackRepositoryTest, PurgeChangesNothingWhenEveryRecordingIsPlayed)
{
    storedList(1, 3);
    EXPECT_FALSE(tracks->purgeUnusedEntries());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackMedia"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Track"), 3);
}

TEST_F(TrackRepositoryTest, PurgeDeletesOrphansAndPassesOverRecordingsStillBeingWritten)
{
    // Oldest first: a recording without Track row, one still being written, a finished one. None of
    // them may block the others for good.
    const auto orphan = addMediumRow(999, 1);
    // The fixture numbers its files from 1, so the first recording is m1. The one written by hand
    // below has its own name, which makes the finished one m2.
    const auto orphanFile = storage.getChildFile("medias/m1.mp3");

    auto live = oc::Track::Ptr(new oc::Track());
    live->setTitle("Live");
    tracks->insert(live);
    auto writing = oc::TrackMedia::New(nullptr, "medias/writing.mp3", "audio/mpeg");
    writing->setTrack(live.get());
    // The creation time 2 puts this recording between the orphan at 1 and the finished one at 3,
    // so the purge has to get past it to reach the last.
    writing->setCreated(oc::Database::FromEpochTime(2));
    tracks->insert(writing);
    live->addTrackMedia(writing);
    const auto writingFile = storage.getChildFile("medias/writing.mp3");
    writingFile.replaceWithText("growing");

    const auto doneTrack = addTrackRow("Done");
    const auto done = addMediumRow(doneTrack, 3);
    const auto doneFile = storage.getChildFile("medias/m2.mp3");

    // The calls are repeated until one returns false: the orphan is gone after the first, the
    // finished recording after the second. Its track goes with it, having no other recording,
    // while the recording still being written keeps its row, its file and its place in the track.
    EXPECT_TRUE(tracks->purgeUnusedEntries());
    EXPECT_FALSE(orphanFile.exists());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackMedia WHERE TrackMediaID = " + juce::String(orphan)), 0);

    EXPECT_TRUE(tracks->purgeUnusedEntries());
    EXPECT_FALSE(doneFile.exists());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackMedia WHERE TrackMediaID = " + juce::String(done)), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Track WHERE TrackID = " + juce::String(doneTrack)), 0);

    EXPECT_FALSE(tracks->purgeUnusedEntries());
    EXPECT_TRUE(writingFile.exists());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackMedia"), 1);
    EXPECT_EQ(live->getTrackMediaCount(), 1);
}
