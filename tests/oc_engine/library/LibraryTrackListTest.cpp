/*
 * Checks appending, inserting, moving, pinning and removing track references in playlists. Each
 * test starts from two seeded lists, sends requests to the library, waits for the finishing event
 * and reads the changed list through the TrackList object fetched in SetUp(). Requests that may
 * bring in duplicates come in two forms: one asks the listener first, the other is told whether to
 * add them. Tests commonly end with expectConsistent(), which compares the list in memory with its
 * table rows and with a load by new repositories.
 */
#include "common/engine/LibraryFixture.h"

#include <oc_basics/settings/Options.h>
#include <oc_data/library/AlbumRepository.h>
#include <oc_data/library/ArtistRepository.h>
#include <oc_data/radio/RadioRepository.h>
#include <oc_data/tracks/TrackRepository.h>

using orvane_test::LibraryFixture;

namespace
{
// A flat copy of what identifies a reference and its place, so that lists in memory and table rows
// can be compared by value.
struct Entry
{
    juce::int64 id;
    int pos;
    bool pinned;
    bool operator==(const Entry& other) const
    {
        return id == other.id && pos == other.pos && pinned == other.pinned;
    }
};

// GoogleTest uses this operator to print the entries when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << "{" << e.id << " @" << e.pos << (e.pinned ? " pinned" : "") << "}";
}

std::vector<Entry> entries(const oc::TrackList& list)
{
    std::vector<Entry> result;
    auto locked = list.getState();
    // The lock has to be held for the whole loop. The values are copied out, so the result can be
    // used after it is released.
    const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
    for (auto& ref : locked.state.tracks)
        result.push_back({ref.getTrackRefID(), ref.getPos(), ref.getPinned()});
    return result;
}

// Hands out counted pointers to the list's own references, not copies. They stay valid once the
// lock is released or the reference leaves the list, and tests compare them to tell a moved
// reference from a copied one.
std::vector<oc::ITrackRef::Ptr> refsOf(const oc::TrackList& list)
{
    std::vector<oc::ITrackRef::Ptr> result;
    auto locked = list.getState();
    const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
    for (auto& ref : locked.state.tracks)
        result.push_back(const_cast<oc::TrackRef*>(&ref));
    return result;
}

juce::String titles(const oc::TrackList& list)
{
    juce::StringArray result;
    for (const auto& ref : refsOf(list))
        result.add(ref->getITrack()->getTitle());
    return result.joinIntoString(",");
}
} // namespace

class LibraryTrackListTest : public LibraryFixture
{
protected:
    /** Two playlists: "A" with tracks a1..a3 and "B" with tracks b1, b2; "A" is activated. */
    void SetUp() override
    {
        LibraryFixture::SetUp();
        auto& s = seed();
        playlistA = s.addPlaylist("A");
        playlistB = s.addPlaylist("B");
        std::vector<juce::int64> a, b;
        for (int i = 1; i <= 3; ++i)
            a.push_back(s.addTrack("Artist", "a" + juce::String(i)));
        for (int i = 1; i <= 2; ++i)
            b.push_back(s.addTrack("Artist", "b" + juce::String(i)));
        // The 5 given here is also what prepare() passes to setActive(); the two must agree for
        // the seeded list to be found.
        s.addList(playlistA, 5, a);
        s.addList(playlistB, 5, b);
        // Opening comes after the seeding, so the library finds the playlists when it looks for
        // them.
        openLibrary();
        listA = prepare(playlistA);
        listB = prepare(playlistB);
    }

    // Activates a playlist and returns the list object delivered with the event, or null if no
    // matching event arrives.
    oc::TrackList::Ptr prepare(juce::int64 playlistID)
    {
        library->setActive(playlistID, 5, false, false, true);
        auto event = recorder->waitUntil(
            [playlistID](const oc::LibraryEventRecorder::Event& e)
            {
                // An activation recorded earlier may carry no source or another playlist, so the
                // ID is compared and null is ruled out before it is read.
                return e.name == "onLibraryTrackSourceActivated" && e.source != nullptr &&
                       e.source->getID() == playlistID;
            });
        return event ? event->list : nullptr;
    }

    /** The rows of the list as the file holds them, ordered by Pos. */
    std::vector<Entry> storedEntries(const oc::TrackList& list)
    {
        std::vector<Entry> result;
        sqlite3_stmt* stmt = nullptr;
        auto db = seed().db;
        db->Prepare("SELECT TrackRefID, Pos, Pinned FROM TrackRef WHERE TrackListID = ? ORDER BY Pos", &stmt);
        db->BindInt64(&stmt, 1, list.getTrackListID());
        // The loop ends on any result other than a row, so a failing read yields fewer entries and
        // shows up as a mismatch in the comparison.
        while (db->Step(&stmt) == SQLITE_ROW)
            result.push_back({sqlite3_column_int64(stmt, 0), sqlite3_column_int(stmt, 1),
                              sqlite3_column_int(stmt, 2) != 0});
        db->Finalize(&stmt);
        return result;
    }

    /** Memory, table and a load by fresh repositories (as after a restart) all agree. */
    void expectConsistent(const oc::TrackList& list)
    {
        // Pending writes have to be finished before memory and table can be compared.
        settle();
        const auto inMemory = entries(list);
        EXPECT_EQ(storedEntries(list), inMemory);

        // New repositories hold nothing from earlier work, so what they return comes from the
        // database. They are declared before the track repository that points to them and
        // therefore outlive it.
        oc::RadioRepository radios;
        radios.Init(seed().db);
        oc::ArtistRepository artists(seed().db);
        oc::AlbumRepository albums(artists, seed().db);
        oc::TrackRepository tracks(seed().db);
        tracks.setRadioRepository(&radios);
        tracks.setArtistRepository(&artists);
        tracks.setAlbumRepository(&albums);
        auto fresh = tracks.getTrackList(list.getOwner());
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(entries(*fresh), inMemory);
        EXPECT_EQ(titles(*fresh), titles(list));
    }

    juce::int64 playlistA = 0, playlistB = 0;
    // The lists the library itself edits, so a test sees changes here without fetching them again.
    oc::TrackList::Ptr listA, listB;
};

TEST_F(LibraryTrackListTest, AppendingNewTracksAsksNothingAndAnnouncesEachReference)
{
    auto refs = refsOf(*listB);
    library->appendTracksAskOnDuplicates(refs, listA->getOwner(), false);
    auto finished = expectEvent("onLibraryAppendTracksFinished");
    EXPECT_EQ(recorder->count("onLibraryAppendTracksShouldAddDuplicates"), 0);
    EXPECT_EQ(recorder->count("onLibraryAddTrackRef"), 2);
    ASSERT_EQ(finished.refs.size(), 2u);
    EXPECT_EQ(titles(*listA), "a1,a2,a3,b1,b2");
    EXPECT_EQ(titles(*listB), "b1,b2") << "copies, the originals stay";
    // Appending without moving creates new references, and the finishing event carries those, not
    // the ones passed in.
    EXPECT_NE(finished.refs[0], refs[0]);
    expectConsistent(*listA);
}

TEST_F(LibraryTrackListTest, DuplicateQuestionGoesToTheListenerAndTheAnswerDecides)
{
    auto duplicate = refsOf(*listA)[0];
    // One duplicate among the two is enough to hold back the whole request: b1 is new to the list,
    // a1 is already in it.
    std::vector<oc::ITrackRef::Ptr> refs = {refsOf(*listB)[0], duplicate};
    library->appendTracksAskOnDuplicates(refs, listA->getOwner(), false);
    auto question = expectEvent("onLibraryAppendTracksShouldAddDuplicates");
    settle();
    // The question returns all the references, not just the duplicate, so a listener can pass them
    // straight on to appendTracks().
    EXPECT_EQ(question.refs, refs);
    EXPECT_EQ(recorder->count("onLibraryAddTrackRef"), 0) << "nothing happens before the answer";
    EXPECT_EQ(listA->getCount(), 3);

    // The user says no: the duplicate is skipped and missing from the finishing event.
    library->appendTracks(question.refs, question.source, question.move, false);
    auto finished = expectEvent("onLibraryAppendTracksFinished");
    ASSERT_EQ(finished.refs.size(), 1u);
    EXPECT_EQ(finished.refs[0]->getITrack()->getTitle(), "b1");
    EXPECT_EQ(titles(*listA), "a1,a2,a3,b1");

    // Without the question (the plain call with add duplicates) duplicates are added.
    library->appendTracks({duplicate}, listA->getOwner(), false, true);
    // The first finishing event is still recorded, so the second one is awaited by count. This
    // time a1 is added although the list already holds it.
    expectEvent("onLibraryAppendTracksFinished", 2);
    EXPECT_EQ(titles(*listA), "a1,a2,a3,b1,a1");
    expectConsistent(*listA);
}

TEST_F(LibraryTrackListTest, MovingInsideTheListNeverAsksAndMovesToTheEnd)
{
    auto refs = refsOf(*listA);
    // The last argument asks for a move. The reference is already in the target list, which would
    // count as a duplicate if it were copied.
    library->appendTracksAskOnDuplicates({refs[0]}, listA->getOwner(), true);
    auto finished = expectEvent("onLibraryAppendTracksFinished");
    EXPECT_EQ(recorder->count("onLibraryAppendTracksShouldAddDuplicates"), 0);
    ASSERT_EQ(finished.refs.size(), 1u);
    EXPECT_EQ(finished.refs[0], refs[0]) << "the same reference, moved";
    EXPECT_EQ(titles(*listA), "a2,a3,a1");
    expectConsistent(*listA);
}

TEST_F(LibraryTrackListTest, InsertingSeveralAfterAnAnchorLeavesThemInReverseOrder)
{
    auto anchor = refsOf(*listA)[0];
    auto refs = refsOf(*listB);
    library->insertTracksAfterAskOnDuplicates(refs, anchor, false);
    auto finished = expectEvent("onLibraryInsertTracksAfterFinished");
    EXPECT_EQ(finished.refs, refs) << "the insert event carries the references as given";
    EXPECT_EQ(finished.ref, anchor);
    EXPECT_EQ(recorder->count("onLibraryAddTrackRef"), 2);
    // Each reference goes directly behind the same anchor: b1 gives a1,b1,a2,a3, then b2 gives
    // a1,b2,b1,a2,a3.
    EXPECT_EQ(titles(*listA), "a1,b2,b1,a2,a3");
    expectConsistent(*listA);

    // A duplicate asks first; the plain form with add duplicates false skips it.
    library->insertTracksAfterAskOnDuplicates({refsOf(*listA)[4]}, anchor, false);
    expectEvent("onLibraryInsertTracksAfterShouldAddDuplicates");
    // Index 4 is a3, the last of the five tracks. It is skipped, yet the request still ends with
    // its finishing event, the second one recorded.
    library->insertTracksAfter({refsOf(*listA)[4]}, anchor, false, false);
    expectEvent("onLibraryInsertTracksAfterFinished", 2);
    EXPECT_EQ(titles(*listA), "a1,b2,b1,a2,a3");
}

TEST_F(LibraryTrackListTest, InsertingAQueuedRecordingKeepsIt)
{
    // The medium is reached through the concrete reference type, since the interface pointer has
    // to be cast for it. The track is b2.
    auto medium = oc::TrackRef::Ptr(dynamic_cast<oc::TrackRef*>(refsOf(*listB)[1].get()))->getTrackMedia();
    medium->setDeleted(true);
    library->insertTracksAfter({refsOf(*listB)[1]}, refsOf(*listA)[2], false, true);
    expectEvent("onLibraryInsertTracksAfterFinished");
    // The mark set above must be gone, or the recording would remain up for deletion while the
    // list refers to it.
    EXPECT_FALSE(medium->markedForDeletion());
    EXPECT_EQ(titles(*listA), "a1,a2,a3,b2");
    expectConsistent(*listA);
}

TEST_F(LibraryTrackListTest, PinningChangesOnlyWhatDiffersAndIsStored)
{
    auto refs = refsOf(*listA);
    library->setPin({refs[0], refs[1]}, true);
    expectEvent("onLibraryTrackUpdated", 2);
    library->setPin({refs[0]}, true);
    // The repeated pin should cause no event, so there is none to wait for; settling is what makes
    // the count below meaningful.
    settle();
    EXPECT_EQ(recorder->count("onLibraryTrackUpdated"), 2) << "an already pinned reference sends nothing";
    EXPECT_TRUE(refs[0]->getPinned());
    expectConsistent(*listA);
}

TEST_F(LibraryTrackListTest, RemovalRunsInTwoPhasesAndTheStandInCompletesIt)
{
    auto refs = refsOf(*listA);
    // Without anyone answering the first phase nothing is removed.
    transport.reset();
    // With the transport gone, this call gets no further than announcing the wish to remove;
    // memory and table both keep three tracks.
    library->removeTrackRefsFromPlaylist({refs[1]});
    expectEvent("onLibraryWantRemoveTrackRefs");
    settle();
    EXPECT_EQ(listA->getCount(), 3);
    EXPECT_EQ(storedEntries(*listA).size(), 3u);

    transport = std::make_unique<oc::HeadlessTransport>(library.get());
    // The null entry must not disturb the removal of a2. It is still counted in the event, which
    // carries two references.
    library->removeTrackRefsFromPlaylist({refs[1], nullptr});
    auto removed = expectEvent("onLibraryRemoveTrackRefs");
    EXPECT_EQ(removed.refs.size(), 2u);
    EXPECT_EQ(titles(*listA), "a1,a3");
    expectConsistent(*listA);

    // Positions stay whole across a mix of changes.
    library->insertTracksAfter({refsOf(*listB)[0]}, refs[0], false, true);
    // References taken before the removal still work: refs[0] is a1 and refs[2] is a3, whatever
    // their present positions.
    library->setPin({refs[2]}, true);
    library->deleteTrackRefsFromPlaylist({refs[0]});
    library->appendTracks({refsOf(*listB)[1]}, listA->getOwner(), false, true);
    // The four requests were sent without waiting in between. They run in order, so the event of
    // the last one covers them all.
    expectEvent("onLibraryAppendTracksFinished");
    // Starting from a1,a3, the insert gives a1,b1,a3, deleting a1 leaves b1,a3, and the append
    // puts b2 at the end.
    EXPECT_EQ(titles(*listA), "b1,a3,b2");
    expectConsistent(*listA);
}
