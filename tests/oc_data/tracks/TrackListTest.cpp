/*
 * Exercises TrackList, TrackRef and Track purely in memory, without a database. Lists are built
 * from titles and explicit positions, changed through their public methods, then flattened to a
 * string such as "A1 B2", so that order and positions are compared in one step. Entries are found
 * again by title, and both that lookup and the flattening take the list's read lock, so neither
 * may run while the calling thread already holds it. The last two list tests start threads, to
 * check back links during release and walks over the list during changes.
 */
#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/TrackList.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace oc;

namespace
{
// The artist is attached only when a name is given; otherwise the track has no artist object at
// all, which is different from an artist with an empty name.
Track::Ptr makeTrack(const juce::String& title, const juce::String& artistName = {})
{
    Track::Ptr track = new Track();
    track->setTitle(title);
    if (artistName.isNotEmpty())
    {
        Artist::Ptr artist = new Artist();
        artist->Name(artistName);
        track->setArtist(artist);
    }
    return track;
}

/** A list whose entries are named by their track titles and carry the given positions. */
TrackList::Ptr makeList(const juce::StringArray& titles, const std::vector<int>& positions)
{
    // The list has no source. The positions are indexed by the title's index without a check, so
    // there must be at least as many positions as titles.
    TrackList::Ptr list = new TrackList(nullptr);
    for (int i = 0; i < titles.size(); ++i)
        list->addTrack(makeTrack(titles[i]), nullptr, positions[(size_t) i]);
    return list;
}

// Finds the first entry with this title, or null if there is none, so titles within a list should
// be unique. The state hands out const entries, hence the cast. The counted pointer is made while
// the lock is held and keeps the entry alive after the lock is released.
TrackRef::Ptr entry(TrackList& list, const juce::String& title)
{
    const auto locked = list.getState();
    const kt::ReadWriteMutex::ScopedReadLock sl(locked.lock);
    for (auto& r : locked.state.tracks)
        if (r.getTrack()->getTitle() == title)
            return const_cast<TrackRef*>(&r);
    return nullptr;
}

/** "A1 B2 C3": titles with positions, in list order. */
juce::String describe(TrackList& list)
{
    juce::StringArray parts;
    const auto locked = list.getState();
    const kt::ReadWriteMutex::ScopedReadLock sl(locked.lock);
    for (const auto& r : locked.state.tracks)
        parts.add(r.getTrack()->getTitle() + juce::String(r.getPos()));
    return parts.joinIntoString(" ");
}
} // namespace

TEST(TrackList, NextPos)
{
    // The next position follows the last one and not the number of entries: positions 1, 2, 7 give
    // 8, not 4. An empty list starts at 1.
    EXPECT_EQ(makeList({}, {})->getNextPos(), 1);
    EXPECT_EQ(makeList({"A", "B", "C"}, {1, 2, 7})->getNextPos(), 8);
    auto list = makeList({}, {});
    // Without an explicit position, addTrack takes the next free one, so the two entries get 1 and
    // 2.
    list->addTrack(makeTrack("A"), nullptr);
    list->addTrack(makeTrack("B"), nullptr);
    EXPECT_EQ(describe(*list), "A1 B2");
}

// Each scenario builds its own list, applies one change and compares the outcome. A new or moved
// entry takes its predecessor's position plus one, and what follows shifts up to make room. Moving
// A after C in A1 B2 C3 D4 gives A position 4 and D position 5, while B and C keep theirs and
// position 1 stays empty.
TEST(TrackList, PositionScenarios)
{
    struct Scenario
    {
        const char* name;
        juce::StringArray titles;
        std::vector<int> positions;
        std::function<void(TrackList&)> change;
        const char* expected;
    };
    // Shared by all scenarios as the foreign list. Asking to move its entry into another list must
    // copy the entry instead, which is why the loop checks after every scenario that this list
    // still reads "X1".
    TrackList::Ptr other = makeList({"X"}, {1});
    const Scenario scenarios[] = {
        {"new entry after the first, with gaps: everything from the successor on moves up by one",
         {"A", "B", "C", "D"},
         {1, 2, 5, 9},
         [](TrackList& l) { l.insertTrackRefAfter(makeTrack("N"), nullptr, entry(l, "A")); },
         "A1 N2 B3 C6 D10"},
        {"new entry after the last",
         {"A", "B"},
         {1, 4},
         [](TrackList& l) { l.insertTrackRefAfter(makeTrack("N"), nullptr, entry(l, "B")); },
         "A1 B4 N5"},
        {"new entry into an empty list",
         {},
         {},
         [](TrackList& l) { l.insertTrackRefAfter(makeTrack("N"), nullptr, nullptr); },
         "N1"},
        {"copy after an entry",
         {"A", "B", "C"},
         {1, 2, 3},
         [&](TrackList& l) { l.insertTrackRefAfter(entry(*other, "X"), entry(l, "B"), false); },
         "A1 B2 X3 C4"},
        {"move forward leaves a gap",
         {"A", "B", "C", "D"},
         {1, 2, 3, 4},
         [](TrackList& l) { l.insertTrackRefAfter(entry(l, "A"), entry(l, "C"), true); },
         "B2 C3 A4 D5"},
        {"move backward",
         {"A", "B", "C", "D"},
         {1, 2, 3, 4},
         [](TrackList& l) { l.insertTrackRefAfter(entry(l, "D"), entry(l, "A"), true); },
         "A1 D2 B3 C4"},
        {"move after itself changes nothing",
         {"A", "B"},
         {1, 2},
         [](TrackList& l) { l.insertTrackRefAfter(entry(l, "A"), entry(l, "A"), true); },
         "A1 B2"},
        {"append a move of an own entry",
         {"A", "B", "C"},
         {1, 2, 3},
         [](TrackList& l) { l.addTrackRef(entry(l, "B"), true); },
         "A1 C3 B4"},
        {"append a move of the last entry",
         {"A", "B"},
         {1, 2},
         [](TrackList& l) { l.addTrackRef(entry(l, "B"), true); },
         "A1 B2"},
        {"append a copy of another list's entry",
         {"A"},
         {3},
         [&](TrackList& l) { l.addTrackRef(entry(*other, "X"), true); },
         "A3 X4"},
        {"remove keeps the others' positions",
         {"A", "B", "C"},
         {1, 2, 3},
         [](TrackList& l) { EXPECT_TRUE(l.removeTrackRef(entry(l, "B"))); },
         "A1 C3"},
        {"remove of a stranger is refused",
         {"A"},
         {1},
         [&](TrackList& l) { EXPECT_FALSE(l.removeTrackRef(entry(*other, "X"))); },
         "A1"},
    };
    for (const auto& s : scenarios)
    {
        SCOPED_TRACE(s.name);
        auto list = makeList(s.titles, s.positions);
        s.change(*list);
        EXPECT_EQ(describe(*list), s.expected);
        // The expected string has one token per entry, so its token count doubles as the expected
        // count. This catches a counter that drifts away from the entries themselves.
        EXPECT_EQ(list->getCount(), juce::StringArray::fromTokens(s.expected, " ", "").size());
        EXPECT_EQ(describe(*other), "X1") << "the other list never changes";
    }
}

// A copy shares the track object with its original but belongs to the new list. The pin and the
// row ID stay behind: a copy that kept ID 77 would claim the table row of the original.
TEST(TrackList, CopyIsUnpinnedAndFresh)
{
    auto source = makeList({"X"}, {1});
    auto pinned = entry(*source, "X");
    pinned->setPinned(true);
    pinned->setTrackRefID(77);
    auto list = makeList({}, {});
    auto copy = list->addTrackRef(pinned, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), pinned.get());
    EXPECT_FALSE(copy->getPinned());
    EXPECT_EQ(copy->getTrackRefID(), 0);
    EXPECT_EQ(copy->getTrack(), pinned->getTrack());
    EXPECT_EQ(copy->getTrackList(), list.get());
    EXPECT_EQ(source->getCount(), 1);
    EXPECT_TRUE(pinned->getPinned());
}

// Removing the current entry makes its successor current, here B to C. When the last entry is
// removed there is no successor, and the list is left without a current entry.
TEST(TrackList, CurrentEntry)
{
    auto list = makeList({"A", "B", "C"}, {1, 2, 3});
    list->setCurrentTrackRef(entry(*list, "B"));
    EXPECT_TRUE(list->removeTrackRef(entry(*list, "B")));
    EXPECT_EQ(list->getCurrentTrackRef(), entry(*list, "C"));
    EXPECT_TRUE(list->removeTrackRef(entry(*list, "C")));
    EXPECT_EQ(list->getCurrentTrackRef(), nullptr);

    // clear drops the entries but not the current one.
    list = makeList({"A", "B"}, {1, 2});
    // Position numbering restarts at 1 after clear, although the surviving current entry still
    // carries position 1 itself.
    auto a = entry(*list, "A");
    list->setCurrentTrackRef(a);
    list->clear();
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_EQ(list->getCurrentITrackRef().get(), a.get());
    EXPECT_EQ(list->getNextPos(), 1);
}

// The unplayed count is the number of entries behind the given one, or behind the current one if
// none is given: with five entries, A gives 4, C gives 2 and E gives 0. An entry of another list
// gives -1, which keeps it apart from a last entry.
TEST(TrackList, UnplayedCountAndIndexes)
{
    auto list = makeList({"A", "B", "C", "D", "E"}, {1, 2, 3, 4, 5});
    auto other = makeList({"A"}, {1});
    EXPECT_EQ(list->getUnplayedCount(), 0) << "no current entry";
    EXPECT_EQ(list->getUnplayedCount(entry(*list, "E")), 0);
    EXPECT_EQ(list->getUnplayedCount(entry(*list, "A")), 4);
    EXPECT_EQ(list->getUnplayedCount(entry(*other, "A")), -1);
    list->setCurrentTrackRef(entry(*list, "C"));
    EXPECT_EQ(list->getUnplayedCount(), 2);

    // Indexes count from 0. The foreign entry and its track have the same title "A" as one in this
    // list and still give -1, so the search goes by object and not by title.
    EXPECT_EQ(list->getIndexOf(ITrackRef::Ptr(entry(*list, "D"))), 3);
    EXPECT_EQ(list->getIndexOf(ITrackRef::Ptr(entry(*other, "A"))), -1);
    EXPECT_EQ(list->getIndexOf(ITrack::Ptr(entry(*list, "B")->getTrack())), 1);
    EXPECT_EQ(list->getIndexOf(ITrack::Ptr(entry(*other, "A")->getTrack())), -1);
}

// An entry counts only if it has a recording and that recording is not marked for deletion. The
// same list grows step by step, so each check adds just one kind of entry to those before it.
TEST(TrackList, ContainsTrackOnlyWithRecordingsThatStay)
{
    auto track = makeTrack("Song");
    auto kept = TrackMedia::New(nullptr, {}, "audio/mpeg");
    auto doomed = TrackMedia::New(nullptr, {}, "audio/mpeg");
    doomed->setDeleted(true);
    TrackList::Ptr list = new TrackList(nullptr);
    list->addTrack(track, nullptr);
    EXPECT_FALSE(list->getContainsTrack(track)) << "an entry without recording does not count";
    auto doomedRef = list->addTrack(track, doomed);
    EXPECT_FALSE(list->getContainsTrack(track));
    list->addTrack(track, kept);
    EXPECT_TRUE(list->getContainsTrack(track));
    // A pinned recording is never marked for deletion.
    auto only = makeList({}, {});
    // This has to come after the checks above: both lists share the doomed recording, and the pin
    // takes effect on the recording itself, not just on this entry.
    only->addTrack(track, doomed)->setPinned(true);
    EXPECT_TRUE(only->getContainsTrack(track));
}

// Entries are matched by their recording, not by their old track. Both entries start with the same
// track, but the second has no recording and therefore keeps it.
TEST(TrackList, UpdateTrackRefsWithTrack)
{
    auto medium = TrackMedia::New(nullptr, {}, "audio/mpeg");
    auto old = makeTrack("Old");
    auto renamed = makeTrack("New");
    TrackList::Ptr list = new TrackList(nullptr);
    auto a = list->addTrack(old, medium);
    auto b = list->addTrack(old, nullptr);
    list->updateTrackRefsWithTrack(renamed, medium);
    EXPECT_EQ(a->getTrack(), renamed);
    EXPECT_EQ(b->getTrack(), old);
}

// Entries and tracks number their columns differently: the title is column 1 of an entry but
// column 2 of a track. Column 6 of an entry joins title and artist, and the separator appears only
// when both are there.
TEST(TrackRef, ColumnsAndPinning)
{
    TrackList::Ptr list = new TrackList(nullptr);
    auto medium = TrackMedia::New(nullptr, {}, "audio/mpeg");
    auto withArtist = makeTrack("Title", "Artist");
    Album::Ptr album = new Album();
    album->setName("Album");
    withArtist->setAlbum(album);
    auto ref = list->addTrack(withArtist, medium);
    const char* expected[] = {"", "Title", "", "Artist", "Album", "", "Title - Artist", ""};
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(ref->getColumnString(column), expected[column]) << column;
    EXPECT_EQ(withArtist->getColumnString(0), "Album");
    EXPECT_EQ(withArtist->getColumnString(1), "Artist");
    EXPECT_EQ(withArtist->getColumnString(2), "Title");
    EXPECT_EQ(withArtist->getColumnString(3), "");

    auto titleOnly = list->addTrack(makeTrack("Lonely"), nullptr);
    EXPECT_EQ(titleOnly->getColumnString(6), "Lonely");
    EXPECT_EQ(titleOnly->getColumnString(2), "");
    auto artistOnly = list->addTrack(makeTrack("", "Someone"), nullptr);
    EXPECT_EQ(artistOnly->getColumnString(6), "Someone");

    ref->setPinned(true);
    EXPECT_TRUE(ref->getPinned());
    // The deletion flag is set while the pin holds it back. Removing the pin is then enough for
    // the recording to count as marked, with no second call to setDeleted.
    medium->setDeleted(true);
    EXPECT_FALSE(medium->markedForDeletion()) << "pinning reaches the recording";
    ref->setPinned(false);
    EXPECT_TRUE(medium->markedForDeletion());
}

// The recordings are held outside the inner block and the track only inside it, so the closing
// brace destroys the track while its recordings live on. The same pattern follows for an entry
// that outlives its list.
TEST(Track, RecordingsAndBackLinks)
{
    auto medium = TrackMedia::New(nullptr, {}, "audio/mpeg");
    auto other = TrackMedia::New(nullptr, {}, "audio/mpeg");
    medium->setTrackMediaID(5);
    other->setTrackMediaID(6);
    {
        Track::Ptr track = makeTrack("Song");
        track->addTrackMedia(medium);
        track->addTrackMedia(other);
        // Adding a recording a second time must not leave a duplicate: after one removal only the
        // other recording remains.
        track->addTrackMedia(medium);
        medium->setTrack(track.get());
        EXPECT_EQ(medium->getITrack(), track.get());
        EXPECT_EQ(track->getTrackMediaByID(6), other);
        EXPECT_EQ(track->getTrackMediaByID(7), nullptr);
        track->removeTrackMedia(medium);
        EXPECT_EQ(track->getTrackMediaCount(), 1);
        EXPECT_EQ(track->getTrackMediaByID(5), nullptr);
        // The recording is put back so that the track still owns it when it is destroyed, which is
        // when the back link has to be cleared.
        track->addTrackMedia(medium);
    }
    // The track is gone; its recording must not point at it any more.
    EXPECT_EQ(medium->getITrack(), nullptr);

    TrackRef::Ptr ref;
    {
        TrackList::Ptr list = new TrackList(nullptr);
        ref = list->addTrack(makeTrack("Song"), nullptr);
        EXPECT_EQ(ref->getITrackList().get(), list.get());
    }
    EXPECT_EQ(ref->getITrackList(), nullptr);
    EXPECT_EQ(ref->getTrackList(), nullptr);
}

// A view asks an entry for its list while the last other reference to the list goes: it gets the list
// alive or nothing, never a list that is already being deleted.
TEST(TrackRef, ListLookupRacingTheListsReleaseNeverRevivesIt)
{
    for (int round = 0; round < 200; ++round)
    {
        TrackList::Ptr list = new TrackList(nullptr);
        // An ID that differs in every round and is never 0 lets the viewer notice a list that is
        // not the one it asked for.
        list->setTrackListID(round + 1);
        TrackRef::Ptr ref = list->addTrack(makeTrack("Song"), nullptr);
        std::atomic<bool> go{false};
        std::atomic<int> wrong{0};
        std::thread viewer(
            [&]
            {
                // The viewer spins until it is released, so its lookups overlap with the main
                // thread dropping the list instead of running long before or after.
                while (!go.load())
                    std::this_thread::yield();
                // A non-null result holds its own reference, so the list has to stay intact while
                // its ID is read. The viewer may thus be the last holder, and the list is then
                // deleted on its thread.
                for (int i = 0; i < 500; ++i)
                    if (auto held = ref->getITrackList(); held != nullptr && held->getTrackListID() != round + 1)
                        ++wrong;
            });
        go = true;
        list = nullptr;
        viewer.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(ref->getITrackList(), nullptr);
    }
}

// One thread changes the list while two walk it under the read lock and a third calls the getters
// that take the lock themselves. The rule under test is that no walk ever sees positions out of
// order, an entry without track or a count that disagrees with the container.
TEST(TrackList, ConcurrentReadersWhileTheLibraryChangesTheList)
{
    TrackList::Ptr list = makeList({"A", "B", "C"}, {1, 2, 3});
    std::atomic<bool> stop{false};
    std::atomic<int> walks{0};
    std::atomic<int> faults{0};

    auto reader = [&]
    {
        while (!stop.load())
        {
            {
                // The read side is not reentrant while a writer waits: nothing else takes the lock here.
                const auto locked = list->getState();
                const kt::ReadWriteMutex::ScopedReadLock sl(locked.lock);
                // Starting from 0 also makes any position below 1 a fault. Equal neighbours count
                // as faults too, since positions must rise strictly.
                int previous = 0;
                size_t counted = 0;
                for (const auto& r : locked.state.tracks)
                {
                    if (r.getPos() <= previous || r.getTrack() == nullptr)
                        ++faults;
                    previous = r.getPos();
                    ++counted;
                    (void) r.getColumnString(6);
                }
                if (counted != locked.state.tracks.size())
                    ++faults;
            }
            (void) list->getCurrentITrackRef();
            ++walks;
        }
    };
    std::thread r1(reader), r2(reader),
        r3(
            [&]
            {
                while (!stop.load())
                {
                    auto current = list->getCurrentTrackRef();
                    (void) list->getUnplayedCount(current);
                    (void) list->getNextPos();
                }
            });

    // Waits until the walkers have been round a few times, so that the changes below really meet
    // running readers.
    while (walks.load() < 3)
        std::this_thread::yield();
    // The fixed seed gives the same sequence of changes in every run. Only the thread timing
    // varies.
    juce::Random random(42);
    for (int i = 0; i < 3000; ++i)
    {
        // Only this thread changes the list, so the count still holds when the entry is picked and
        // when the switch runs.
        const int count = list->getCount();
        TrackRef::Ptr some;
        {
            // The entry is picked in a block of its own so that the read lock is gone before the
            // switch. The changes there need the write side and would wait for this thread's own
            // read lock.
            const auto locked = list->getState();
            const kt::ReadWriteMutex::ScopedReadLock sl(locked.lock);
            int k = count > 0 ? random.nextInt(count) : 0;
            for (auto& r : locked.state.tracks)
                if (k-- == 0)
                    some = const_cast<TrackRef*>(&r);
        }
        switch (random.nextInt(5))
        {
            case 0:
                list->addTrack(makeTrack("T" + juce::String(i)), nullptr);
                break;
            case 1:
                list->insertTrackRefAfter(makeTrack("I" + juce::String(i)), nullptr, some);
                break;
            case 2:
                // Removing only above two entries keeps the list from running empty, since it
                // starts with three.
                if (count > 2)
                    list->removeTrackRef(some);
                break;
            case 3:
                // The target may be null here, because no entry is current until the default case
                // has chosen one.
                if (some != nullptr)
                    list->insertTrackRefAfter(some, list->getCurrentTrackRef(), true);
                break;
            default:
                // The track is replaced on an entry that is still in the list, so walkers may be
                // reading its column text at that moment.
                list->setCurrentTrackRef(some);
                if (some != nullptr)
                    some->setTrack(makeTrack("R" + juce::String(i), "Artist"));
                break;
        }
    }
    // The flag must be set before the joins, because the reader threads loop until they see it.
    stop = true;
    r1.join();
    r2.join();
    r3.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_GT(walks.load(), 0);
}
