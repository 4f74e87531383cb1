/*
 * Checks a track view's filtering, sorting, playing mark and hand-over of rows between a worker
 * and the GUI. Selecting a list, filtering or changing the list starts a rebuild; its refresh
 * reaches the listener through the hand-drained GUI queue, and the visible rows change when
 * refreshEntries() takes the new snapshot. Tests therefore make a change, call takeSnapshot() and
 * compare titles(). The playing mark takes a shorter way: it alters the current rows directly and
 * reports the affected row numbers. A scripted mixer supplies stream changes that move this mark.
 */
#include "ManualGuiQueue.h"
#include "common/Eventually.h"
#include "common/engine/LibraryFixture.h"
#include "oc_engine/core/EngineFakes.h"

#include <oc_basics/audio/BufferPoolHolder.h>
#include <oc_core/audio/IAudioStream2.h>
#include <oc_engine/views/TrackViewImp.h>

using orvane_test::eventually;
using orvane_test::LibraryFixture;

namespace
{
class Rows : public oc::TrackView::Listener
{
public:
    void onTrackViewRefresh() override { ++refreshes; }
    void onTrackViewUpdateRow(int row) override { updated.push_back(row); }
    void onTrackViewShowRow(int row) override { shown.push_back(row); }
    int refreshes = 0;
    std::vector<int> updated, shown;
};
} // namespace

class TrackViewTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        auto& s = seed();
        const auto main = s.addPlaylist("Main");
        const auto other = s.addPlaylist("Other");
        // "beat" occurs in the artist of one track and the title of another, and lower-case "abba"
        // shows whether artist order minds case.
        s.addList(main, 5,
                  {s.addTrack("Beatles", "Yesterday"), s.addTrack("abba", "Waterloo"),
                   s.addTrack("Cure", "Friday"), s.addTrack("Blur", "Song 2 (beat)")});
        s.addList(other, 5, {s.addTrack("Other", "Elsewhere")});
        openLibrary();
        mainList = listOf(main);
        otherList = listOf(other);
        view = new oc::TrackViewImp(gui, mixer.get(), library.get());
        view->setListener(&rows);
    }

    // Closing comes first, while mixer, library and queue still exist. It may be the second close,
    // as some tests close the view themselves.
    void TearDown() override
    {
        view->aboutToClose();
        view = nullptr;
        gui.synchronize();
        LibraryFixture::TearDown();
    }

    oc::TrackList::Ptr listOf(juce::int64 playlistID)
    {
        // Old events are dropped so that the second call from SetUp() cannot pick up the first
        // playlist's activation. The 5 matches the value given to addList().
        recorder->clear();
        library->setActive(playlistID, 5, false, false, true);
        auto event = expectEvent("onLibraryTrackSourceActivated");
        return event.list;
    }

    /** Drains the GUI queue until a new snapshot is pending, then takes it. */
    void takeSnapshot()
    {
        // A refresh delivered before this call does not count, so callers must not drain the queue
        // between their change and takeSnapshot(); the wait could then fail.
        const int before = rows.refreshes;
        ASSERT_TRUE(eventually(
            [&]
            {
                gui.synchronize();
                return rows.refreshes > before;
            }));
        view->refreshEntries();
    }

    /** The mixer starts playing a stream of ref (nothing for null) and tells its listener. */
    void play(const oc::ITrackRef::Ptr& ref)
    {
        oc::IAudioStream2::Ptr stream =
            ref != nullptr ? oc::IAudioStream2::New(ref, pool->getPool(), 1.0f) : nullptr;
        // The lambda holds the stream by value, so it lives until the listener has been told.
        // Tests drain the queue afterwards to see the mark.
        mixer->deliver([stream](oc::IAudioMixerListener& l) { l.OnCurrentStreamChanged(stream); });
    }

    juce::String titles()
    {
        juce::StringArray result;
        for (int i = 0; i < view->getEntryCount(); ++i)
        {
            // Each use also checks that a row's stored index matches its position, which rebuilds,
            // sorting and deletions must keep true.
            auto* item = view->getEntry(i);
            EXPECT_EQ(item->getIndex(), i);
            result.add(item->getITrack()->getTitle() + (item->getIsPlaying() ? "*" : ""));
        }
        return result.joinIntoString(",");
    }

    orvane_test::ManualGuiQueue gui;
    juce::ReferenceCountedObjectPtr<orvane_test::ScriptedMixer> mixer = new orvane_test::ScriptedMixer();
    oc::BufferPoolHolder::Ptr pool = oc::BufferPoolHolder::New();
    Rows rows;
    oc::TrackList::Ptr mainList, otherList;
    juce::ReferenceCountedObjectPtr<oc::TrackViewImp> view;
};

TEST_F(TrackViewTest, FiltersOverTitleAndArtistAndSortsEachColumnBothWays)
{
    view->selectTrackList(mainList.get());
    EXPECT_EQ(view->getEntryCount(), 0) << "rows change only when the listener takes the snapshot";
    takeSnapshot();
    EXPECT_EQ(titles(), "Yesterday,Waterloo,Friday,Song 2 (beat)");

    // Column 0 is list order, 1 the artist and 2 the title. A "?" in expected is no row text: it
    // switches the check from titles to the full artist order.
    const struct
    {
        const char* text;
        int column;
        bool ascending;
        const char* expected;
    } cases[] = {
        {"", 0, false, "Yesterday,Waterloo,Friday,Song 2 (beat)"},
        {"BEAT", 0, true, "Yesterday,Song 2 (beat)"}, // artist Beatles, title (beat)
        {"ABBA", 0, true, "Waterloo"},
        {"", 1, true, "Waterloo,Beatles?,,"},
        {"", 2, true, "Friday,Song 2 (beat),Waterloo,Yesterday"},
        {"", 2, false, "Yesterday,Waterloo,Song 2 (beat),Friday"},
        {"", 1, false, "Waterloo,Cure?,,"},
        {"nothing", 0, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.text) + " column " + juce::String(c.column) +
                     (c.ascending ? " up" : " down"));
        // Text, column and direction are replaced together, so "ABBA" does not search within the
        // "BEAT" rows. A refresh must follow even if the rows come out unchanged, as in the first
        // case, or takeSnapshot() fails.
        view->filterAndSort(c.text, false, c.column, c.ascending);
        takeSnapshot();
        const juce::String expected(c.expected);
        if (expected.contains("?"))
        {
            // Artist order: plain string order puts lower-case "abba" after every capital.
            juce::StringArray artists;
            for (int i = 0; i < view->getEntryCount(); ++i)
                artists.add(view->getEntry(i)->getITrack()->getColumnString(1));
            EXPECT_EQ(artists.joinIntoString(","),
                      c.ascending ? "Beatles,Blur,Cure,abba" : "abba,Cure,Blur,Beatles");
        }
        else
        {
            EXPECT_EQ(titles(), expected);
        }
    }
}

TEST_F(TrackViewTest, PinnedOnlyAndThePlayingRowSurviveChangesOfTheList)
{
    view->selectTrackList(mainList.get());
    takeSnapshot();
    auto refs = view->getAllTrackRefs();
    ASSERT_EQ(refs.size(), 4u);

    view->setPin({refs[1], refs[3]}, true);
    settle();
    view->filterAndSort({}, true, 0, true);
    takeSnapshot();
    EXPECT_EQ(titles(), "Waterloo,Song 2 (beat)");

    view->filterAndSort({}, false, 0, true);
    takeSnapshot();
    rows.updated.clear();
    // Works on the current rows at once, with no drain or snapshot. Nothing was marked before, so
    // row 2 alone is reported.
    view->setPlayingRef(refs[2]);
    EXPECT_EQ(titles(), "Yesterday,Waterloo,Friday*,Song 2 (beat)");
    EXPECT_EQ(rows.updated, std::vector<int>{2});

    // Another list's change does not rebuild; a new entry of the shown list does, and the mark stays.
    const int before = rows.refreshes;
    // The appended track is also shown in the main list, so a rebuild must depend on the changed
    // list and not on the track.
    library->appendTracks({refs[0]}, otherList->getOwner(), false, true);
    settle();
    gui.synchronize();
    EXPECT_EQ(rows.refreshes, before);

    library->appendTracks({refs[0]}, mainList->getOwner(), false, true);
    takeSnapshot();
    EXPECT_EQ(titles(), "Yesterday,Waterloo,Friday*,Song 2 (beat),Yesterday");

    // A track shown twice: an update names only the later row.
    rows.updated.clear();
    view->onLibraryTrackUpdated(refs[0]->getITrack());
    EXPECT_EQ(rows.updated, std::vector<int>{4});

    rows.shown.clear();
    view->showEntry(refs[2]);
    EXPECT_EQ(rows.shown, std::vector<int>{2});

    // Moving the mark updates the old row, then the new one.
    rows.updated.clear();
    view->setPlayingRef(refs[1]);
    EXPECT_EQ(rows.updated, (std::vector<int>{2, 1}));
    EXPECT_EQ(titles(), "Yesterday,Waterloo*,Friday,Song 2 (beat),Yesterday");
}

TEST_F(TrackViewTest, ALateSnapshotOfAListNoLongerShownIsDropped)
{
    view->selectTrackList(mainList.get());
    view->selectTrackList(otherList.get());
    takeSnapshot();
    // Whatever arrives later for the first list is never taken.
    ASSERT_TRUE(eventually(
        [&]
        {
            gui.synchronize();
            view->refreshEntries();
            return titles() == "Elsewhere";
        }));
    // refreshEntries() is also called when nothing new is pending, and must then leave the rows as
    // they are.
    for (int i = 0; i < 5; ++i)
    {
        gui.synchronize();
        view->refreshEntries();
    }
    EXPECT_EQ(titles(), "Elsewhere");
}

TEST_F(TrackViewTest, RowsHeldByTheGuiStayWholeWhileTheWorkerRebuilds)
{
    view->selectTrackList(mainList.get());
    takeSnapshot();
    const auto refs = view->getAllTrackRefs();
    ASSERT_EQ(refs.size(), 4u);
    // The GUI keeps reading the current snapshot while the library changes the list on its thread and
    // the worker rebuilds: it never sees a half-built list, and its count and rows agree until it takes
    // the next one.
    constexpr int rounds = 50;
    for (int round = 0; round < rounds; ++round)
    {
        // One entry is added per round, cycling through the four refs, while filter and direction
        // change, so rebuilds can overlap with the reading below.
        library->appendTracks({refs[(size_t) round % refs.size()]}, mainList->getOwner(), false, true);
        view->filterAndSort(round % 2 == 0 ? "e" : "", false, 2, round % 3 == 0);
        const int count = view->getEntryCount();
        for (int i = 0; i < count; ++i)
        {
            auto* item = view->getEntry(i);
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->getITrack(), nullptr);
            ASSERT_NE(item->getITrackRef(), nullptr);
            EXPECT_EQ(item->getIndex(), i);
        }
        gui.synchronize();
        // The rows may change here and at no other point of the round.
        view->refreshEntries();
    }
    // Every change reached the rows in the end.
    view->filterAndSort({}, false, 2, true);
    // With the filter empty, 4 seeded and 50 appended entries make 54 rows. takeSnapshot() would
    // not do, as its one refresh could precede the last append.
    ASSERT_TRUE(eventually(
        [&]
        {
            gui.synchronize();
            view->refreshEntries();
            return view->getEntryCount() == 4 + rounds;
        }));
}

TEST_F(TrackViewTest, TheMixersStreamStaysMarkedWhileRowsComeAndGo)
{
    ASSERT_EQ(mixer->listener, view.get()) << "the view hears the mixer";
    EXPECT_EQ(mixer->listenerQueue, &gui);
    view->selectTrackList(mainList.get());
    takeSnapshot();
    auto refs = view->getAllTrackRefs();
    ASSERT_EQ(refs.size(), 4u);

    play(refs[2]);
    gui.synchronize();
    EXPECT_EQ(titles(), "Yesterday,Waterloo,Friday*,Song 2 (beat)");

    library->appendTracks({refs[0]}, mainList->getOwner(), false, true);
    takeSnapshot();
    EXPECT_EQ(titles(), "Yesterday,Waterloo,Friday*,Song 2 (beat),Yesterday");
    // Deletion goes by entry, not by track: refs[0] goes, but the Yesterday appended above is a
    // separate entry and stays. Friday moves from row 2 to 0 with its mark.
    library->deleteTrackRefsFromPlaylist({refs[0], refs[1]});
    takeSnapshot();
    EXPECT_EQ(titles(), "Friday*,Song 2 (beat),Yesterday");

    // Another stream starts while a new snapshot, built with the old one marked, is on its way.
    view->filterAndSort({}, false, 2, true);
    play(refs[3]);
    takeSnapshot();
    gui.synchronize();
    EXPECT_EQ(titles(), "Friday,Song 2 (beat)*,Yesterday");

    // A null stream clears the mark in the current rows; no snapshot is taken.
    play(nullptr);
    gui.synchronize();
    EXPECT_EQ(titles(), "Friday,Song 2 (beat),Yesterday");

    view->aboutToClose();
    EXPECT_EQ(mixer->listener, nullptr) << "closing stops listening to the mixer";
}

TEST_F(TrackViewTest, NothingQueuedReachesTheListenerAfterClose)
{
    view->selectTrackList(mainList.get());
    ASSERT_TRUE(eventually([&] { return !gui.isEmpty(); })) << "the snapshot waits on the GUI queue";
    // Read before closing, because closing runs the queue and a refresh passed on then would raise
    // the count.
    const int refreshes = rows.refreshes;
    view->aboutToClose();
    EXPECT_TRUE(gui.isEmpty()) << "closing ran what was queued";
    gui.synchronize();
    EXPECT_EQ(rows.refreshes, refreshes);
    EXPECT_EQ(view->getEntryCount(), 0);
}

TEST_F(TrackViewTest, TypingFasterThanTheWorkerBuildsOnlyTheNewestFilter)
{
    view->selectTrackList(mainList.get());
    takeSnapshot();
    const int before = rows.refreshes;
    // One rebuild per typed key, all asked for before the GUI runs any answer.
    for (const auto* text : {"b", "be", "bea", "beat", "beatl", "beatle", "beatles", "Beat"})
        view->filterAndSort(text, false, 0, true);
    // "Beat" keeps two rows, by artist and by title, where "beatles" before it keeps Yesterday
    // alone, so a stale result can be told apart.
    ASSERT_TRUE(eventually(
        [&]
        {
            gui.synchronize();
            view->refreshEntries();
            return titles() == "Yesterday,Song 2 (beat)";
        }));
    // Let anything still on its way arrive: older rebuilds must not show up after the newest.
    for (int i = 0; i < 5; ++i)
    {
        gui.synchronize();
        view->refreshEntries();
    }
    // Eight requests, one refresh: an outdated rebuild must be dropped before the listener hears
    // of it, not when its rows are taken.
    EXPECT_EQ(rows.refreshes, before + 1) << "the superseded rebuilds handed over no snapshot";
    EXPECT_EQ(titles(), "Yesterday,Song 2 (beat)");
}
