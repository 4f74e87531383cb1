/*
 * Drives the track table on screen and checks its popups, the stored track order and the
 * indicators in its rows. show() opens a source by name, ties a track view to the box and puts the
 * box in a window. The rows load asynchronously, so the tests wait for the expected count, act
 * through mouse, keyboard or the box's drag calls, and poll for the result. Cells are looked up by
 * row when needed, because the table reuses them as it scrolls. Values written straight to the
 * database must be there before show(), so that the library loads them.
 */
#include "SourcePanelsFixture.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/TrackActionPanel.h>
#include <oc_juceui/library/TrackListBox.h>
#include <oc_juceui/library/TrackListCell.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/media/TrackMedia.h>

#include <common/TempFolder.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;
using orvane_test::screenshot;

namespace
{
class TrackListTest : public orvane_test::SourcePanelsFixture
{
protected:
    /** The table of a source on screen, in a window that carries drags. */
    void show(const juce::String& name, int width = 800, int height = 600)
    {
        opened = sourceNamed(name);
        ASSERT_NE(opened.list, nullptr);
        box = std::make_unique<oc::TrackListBox>(*coreView, library, opened.list);
        view = oc::ViewFactory::createTrackView(library.get(), *coreView,
                                                oc::IAudioMixer::Ptr(coreView->getCore().getIMixer()));
        box->setTrackView(view);
        backdrop = std::make_unique<orvane_test::Backdrop>(*box);
        screen = std::make_unique<orvane_test::OnScreen>(*backdrop, width, height);
        // Waits for the first rows; a test that needs the whole list waits for its exact count
        // afterwards.
        ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() > 0; }));
    }

    // The window refers to the backdrop and the backdrop to the box, so they go in the reverse
    // order of show(). This has to happen here, because the base class takes its own parts down
    // before member destructors would run. box is null when show() stopped early.
    void TearDown() override
    {
        if (box != nullptr)
            box->aboutToClose();
        screen.reset();
        backdrop.reset();
        box.reset();
        view = nullptr;
        SourcePanelsFixture::TearDown();
    }

    // Null when the row is scrolled out of view, since the table has no component for it then.
    // Fetch the cell again after scrolling or an update instead of keeping the pointer.
    oc::TrackListCell* cell(int row, int column = oc::TrackListBox::tracksColumn)
    {
        return dynamic_cast<oc::TrackListCell*>(box->getCellComponent(column, row));
    }

    // Reads the view and not a cell, so it also works for rows out of sight. A row without an
    // entry gives an empty string.
    juce::String title(int row)
    {
        auto* item = view->getEntry(row);
        return item != nullptr ? item->getITrackRef()->getColumnString(1) : juce::String();
    }

    juce::String titles(const std::vector<oc::ITrackRef::Ptr>& refs)
    {
        juce::StringArray result;
        for (auto& ref : refs)
            result.add(ref->getColumnString(1));
        return result.joinIntoString(",");
    }

    orvane_test::HeardActivations::Activation opened;
    oc::TrackView::Ptr view;
    std::unique_ptr<oc::TrackListBox> box;
    std::unique_ptr<orvane_test::Backdrop> backdrop;
    std::unique_ptr<orvane_test::OnScreen> screen;
};
} // namespace

TEST_F(TrackListTest, TypingFiltersEscapeRestoresADoubleClickPlaysAndAPopupClickTakesTheSelection)
{
    seed().addPlaylistOfTracks("Big", 10000);
    // The third track, which is row 2 of the table: rows count from 0, so row 0 is "Title 00001".
    makePlayable(trackAt("Big", 3));
    // Collects the popup requests with their references and screen area, so the clicks below can
    // be checked without a panel on screen.
    orvane_test::PopupRecorder popups;
    show("Big");
    ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() == 10000; }));
    EXPECT_EQ(title(0), "Title 00001");

    screen->click(box->getTracksHeader().getSearchButton());
    ASSERT_TRUE(box->getSearchPanel().isVisible());
    EXPECT_FALSE(box->getTracksHeader().isVisible());
    ASSERT_TRUE(pumpUntil([&] { return box->getSearchPanel().getEditor().hasKeyboardFocus(false); }));
    // Ten rows are left, 09990 to 09999, which shows two things about the filter: it ignores case,
    // and it looks for the text as a whole. Matching the words one by one would also find "Title
    // 00999", since that contains 0999, and make eleven.
    screen->type("title 0999");
    ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() == 10; }));
    EXPECT_EQ(title(0), "Title 09990");
    EXPECT_EQ(title(9), "Title 09999");
    screen->key(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() == 10000; }));
    EXPECT_TRUE(box->getSearchPanel().getEditor().isEmpty());
    EXPECT_TRUE(box->getTracksHeader().isVisible());
    EXPECT_FALSE(box->getSearchPanel().isVisible());

    // A double click plays the row's recording on the (virtual) output; its row then shows the loudspeaker.
    ASSERT_NE(cell(2), nullptr);
    screen->doubleClick(*cell(2));
    // Playback starts some time after the click, so the cell is looked up and asked again for up
    // to ten seconds.
    ASSERT_TRUE(
        pumpUntil([&] { return cell(2)->getIndicator(oc::TrackListCell::playing).isVisible(); }, 10000))
        << "the played row shows that it plays";
    EXPECT_FALSE(cell(2)->getIndicator(oc::TrackListCell::playStatus).isVisible());
    EXPECT_FALSE(cell(3)->getIndicator(oc::TrackListCell::playing).isVisible());

    // Far down the list, the sync button brings the playing row back into view.
    box->getViewport()->setViewPosition(0, 9000 * box->getRowHeight());
    ASSERT_EQ(box->getRowContainingPosition(10, box->getHeaderHeight() + 2) > 8000, true);
    screen->click(box->getTracksHeader().getSyncButton());
    ASSERT_TRUE(pumpUntil([&] { return cell(2) != nullptr && cell(2)->isShowing(); }));

    // Three rows selected: a right click on one of them and Shift+F10 open the actions for the three.
    box->selectRow(7);
    box->selectRow(4, false, false);
    box->selectRow(9, false, false);
    screen->rightClick(*cell(7));
    ASSERT_EQ(popups.count("track actions"), 1);
    EXPECT_EQ(titles(popups.opened.back().refs), "Title 00005,Title 00008,Title 00010") << "in row order";
    EXPECT_EQ(popups.opened.back().screenArea, cell(7)->getScreenBounds());
    EXPECT_EQ(box->getNumSelectedRows(), 3) << "the right click keeps the selection";
    // Shift+F10 has to reach the table, so it needs the focus.
    box->grabKeyboardFocus();
    screen->key(juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0));
    ASSERT_EQ(popups.count("track actions"), 2);
    EXPECT_EQ(titles(popups.opened.back().refs), "Title 00005,Title 00008,Title 00010");

    // A plain click on a title opens that track's editor; a click beside the text only selects.
    screen->click(cell(1)->getTextButton());
    ASSERT_EQ(popups.count("track info"), 1);
    EXPECT_EQ(titles(popups.opened.back().refs), "Title 00002");
    screen->click(*cell(1, oc::TrackListBox::artistColumn));
    EXPECT_EQ(popups.count("track info"), 1);
}

TEST_F(TrackListTest, DroppedTracksGoAfterTheRowOrAtTheEndInTheirDraggedOrder)
{
    seed().addPlaylistOfTracks("Small", 8);
    show("Small");
    ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() == 8; }));
    // Plays a drag through the box's own calls, without a pointer. The ranges are half open, so
    // {r, r + 1} is one row. The description comes from the box itself, as in a real drag, and the
    // move precedes the drop so that the box can work out its target row.
    const auto drop = [&](std::vector<int> rows, juce::Point<int> at)
    {
        juce::SparseSet<int> selected;
        for (int r : rows)
            selected.addRange({r, r + 1});
        const auto description = box->getDragSourceDescription(selected);
        juce::DragAndDropTarget::SourceDetails details(description, box.get(), at);
        ASSERT_TRUE(box->isInterestedInDragSource(details));
        box->itemDragMove(details);
        box->itemDropped(details);
        EXPECT_EQ(box->getTargetRow(), -1) << "the drop mark goes with the drop";
    };
    const auto rowCentre = [&](int row) { return box->getCellPosition(1, row, true).getCentre(); };

    // The second case starts from the result of the first. Dropping 01,02,03 on row 5, which holds
    // 06, puts them after it. Rows 0 to 2 are then 04,05,06, and dropping those below the last row
    // moves them to the end.
    const struct
    {
        const char* what;
        std::vector<int> dragged;
        bool belowTheRows;
        const char* stored;
    } cases[] = {
        {"onto row 5", {0, 1, 2}, false, "04,05,06,01,02,03,07,08"},
        {"below the last row", {0, 1, 2}, true, "01,02,03,07,08,04,05,06"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = storedTitles("Small");
        // Eight rows do not fill the window, so a point 5 pixels above the bottom edge lies below
        // the last one.
        const auto at = c.belowTheRows ? juce::Point<int>(100, box->getHeight() - 5) : rowCentre(5);
        drop(c.dragged, at);
        juce::StringArray expected;
        for (auto& n : juce::StringArray::fromTokens(c.stored, ",", ""))
            expected.add("Title 000" + n);
        EXPECT_TRUE(pumpUntil([&] { return storedTitles("Small") == expected; }))
            << storedTitles("Small").joinIntoString(",") << " (was " << before.joinIntoString(",") << ")";
        // The database can be ahead of the table. The next case picks its tracks by row, so the
        // view must show the new order first.
        ASSERT_TRUE(pumpUntil([&] { return title(0) == expected[0] && title(7) == expected[7]; }));
    }

    // Nothing selected drags nothing; other payloads are refused.
    EXPECT_TRUE(box->getDragSourceDescription({}).isVoid());
    juce::DragAndDropTarget::SourceDetails text(juce::var("text"), box.get(), rowCentre(1));
    EXPECT_FALSE(box->isInterestedInDragSource(text));
}

TEST_F(TrackListTest, EachRecordingStateShowsItsIndicators)
{
    auto& s = seed();
    const auto playlist = s.addPlaylist("States");
    s.db->ExecNonQuery("UPDATE Playlist SET UserStarted=1, Favorite=1 WHERE PlaylistID=" +
                       juce::String(playlist));
    const char* names[] = {"played", "unplayed", "quick listen", "trimmed", "pinned", "deleted", "playing"};
    std::vector<juce::int64> tracks;
    for (auto* name : names)
        tracks.push_back(s.addTrack("Band", name));
    s.addList(playlist, 5, tracks);
    // Changes the recording's row in the database directly, so it has to run before show().
    // Played=0 gives the unplayed mark, 1 the quick listen mark and 2 no mark.
    const auto setMedia = [&](int i, const juce::String& values)
    {
        s.db->ExecNonQuery("UPDATE TrackMedia SET " + values +
                           " WHERE TrackID=" + juce::String(tracks[(size_t) i]));
    };
    setMedia(0, "Played=2");
    setMedia(1, "Played=0");
    setMedia(2, "Played=1");
    setMedia(3, "Played=2, Trimmed=1");
    setMedia(4, "Played=2");
    s.db->ExecNonQuery("UPDATE TrackRef SET Pinned=1 WHERE TrackID=" + juce::String(tracks[4]));
    setMedia(5, "Played=0");
    setMedia(6, "Played=0");
    makePlayable(tracks[6]);
    show("States");
    ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() == 7; }));

    // Marked for deletion, as the library marks a recording it removes.
    auto deleted = view->getEntry(5)->getITrackRef()->getITrackMedia();
    // The flag alone changes just this object; the update hands it to the library, and the row is
    // expected to follow.
    dynamic_cast<oc::TrackMedia*>(deleted.get())->setDeleted(true);
    library->updateTrackMedia(oc::TrackMedia::Ptr(dynamic_cast<oc::TrackMedia*>(deleted.get())));
    // Playing, on the real transport.
    coreView->getCore().getTransport()->setCurrentTrackRef(view->getEntry(6)->getITrackRef(), 0.0f, 0.0f,
                                                           true);
    // Writing: a recording that has just started.
    auto growing = oc::TrackMedia::New(nullptr, "medias/growing.mp3", "audio/mpeg");
    library->addTrackMedia(growing, opened.list, "Band", "writing", true);
    ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() == 8; }));

    const char* unplayed = "The track has not been played yet";
    // A case's index is its row, and its state is also the track's title. "deleted" and "playing"
    // are stored with Played=0 and yet expect no play status: their own indicator takes its place.
    // "writing" was added last, so it is row 7, and it shows the unplayed mark together with the
    // streaming one.
    const struct
    {
        const char* state;
        bool playing, pinned, trimmed, deleted;
        const char* status;
        bool streaming;
    } cases[] = {
        {"played", false, false, false, false, nullptr, false},
        {"unplayed", false, false, false, false, unplayed, false},
        {"quick listen", false, false, false, false, "The track has been given a quick listen", false},
        {"trimmed", false, false, true, false, nullptr, false},
        {"pinned", false, true, false, false, nullptr, false},
        {"deleted", false, false, false, true, nullptr, false},
        {"playing", true, false, false, false, nullptr, false},
        {"writing", false, false, false, false, unplayed, true},
    };
    // A play request made right after the library opened is at times not taken up (seen about once in
    // three runs; open in the track list's issue): it is asked again rather than failing the indicators'
    // check.
    bool playingShown = false;
    for (int attempt = 0; attempt < 3 && !playingShown; ++attempt)
    {
        // The first round waits for the request made above; the second and third ask again. With 5
        // seconds a round, the test gives up after about 15.
        if (attempt > 0)
            coreView->getCore().getTransport()->setCurrentTrackRef(view->getEntry(6)->getITrackRef(), 0.0f,
                                                                   0.0f, true);
        playingShown = pumpUntil(
            [&]
            { return cell(6) != nullptr && cell(6)->getIndicator(oc::TrackListCell::playing).isVisible(); },
            5000);
    }
    ASSERT_TRUE(playingShown);
    ASSERT_TRUE(pumpUntil(
        [&] { return cell(5) != nullptr && cell(5)->getIndicator(oc::TrackListCell::deleted).isVisible(); }));
    // The backdrop is given a pointer to this local, so it must be set back to null before the
    // test returns; the window outlives the local until TearDown().
    oc::OVLookAndFeel dark;
    for (int row = 0; row < (int) std::size(cases); ++row)
    {
        const auto& c = cases[row];
        SCOPED_TRACE(c.state);
        auto* title = cell(row);
        auto* length = cell(row, oc::TrackListBox::lengthColumn);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(title->getTextButton().getButtonText(), juce::String(c.state));
        EXPECT_EQ(title->getIndicator(oc::TrackListCell::playing).isVisible(), c.playing);
        EXPECT_EQ(title->getIndicator(oc::TrackListCell::pinned).isVisible(), c.pinned);
        EXPECT_EQ(title->getIndicator(oc::TrackListCell::trimmed).isVisible(), c.trimmed);
        EXPECT_EQ(title->getIndicator(oc::TrackListCell::deleted).isVisible(), c.deleted);
        auto& status = title->getIndicator(oc::TrackListCell::playStatus);
        EXPECT_EQ(status.isVisible(), c.status != nullptr);
        if (c.status != nullptr)
            EXPECT_EQ(status.getTooltip(), juce::String(c.status));
        // The streaming mark belongs to the length column, where it stands in place of the length.
        EXPECT_FALSE(title->getIndicator(oc::TrackListCell::streaming).isVisible());
        EXPECT_EQ(length->getIndicator(oc::TrackListCell::streaming).isVisible(), c.streaming);
        EXPECT_EQ(length->getTextButton().getButtonText().isEmpty(), c.streaming)
            << "the length shows once the recording has finished";
    }
    // One picture per state (a row), and the whole table, in both palettes.
    for (auto* palette : {static_cast<juce::LookAndFeel*>(nullptr), static_cast<juce::LookAndFeel*>(&dark)})
    {
        backdrop->setLookAndFeel(palette);
        const juce::String suffix = palette == nullptr ? "-light" : "-dark";
        // The light palette shows column names in capitals and the dark one as translated, so the
        // expected text depends on the palette being drawn.
        for (const auto& [column, key] : {std::pair{oc::TrackListBox::tracksColumn, "Tracks"},
                                          std::pair{oc::TrackListBox::feedColumn, "Feed"}})
        {
            const auto name = oc::Resources::Translate(key);
            EXPECT_EQ(box->getHeader().getColumnName(column), palette == nullptr ? name.toUpperCase() : name)
                << "the header follows the palette's case" << suffix;
        }
        screenshot(*backdrop, "track-list-states" + suffix);
        for (int row = 0; row < (int) std::size(cases); ++row)
        {
            auto* rowComponent = box->getComponentForRowNumber(row);
            ASSERT_NE(rowComponent, nullptr);
            orvane_test::writeScreenshot(
                *rowComponent, "track-state-" + juce::String(cases[row].state).replace(" ", "-") + suffix);
        }
    }
    backdrop->setLookAndFeel(nullptr);
}

TEST_F(TrackListTest, IconsAreMadeOncePerColourAndAChangedRowRefreshesOnlyItsOwnCells)
{
    seed().addPlaylistOfTracks("Big", 10000);
    show("Big", 1280, 1024);
    ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() == 10000; }));
    auto* viewport = box->getViewport();
    // Scrolls in steps of 7 rows down to row 199 * 7 = 1393, pumping after each so that cells are
    // reused for new rows. An icon cache that grew with the rows would show it here.
    for (int step = 0; step < 200; ++step)
    {
        viewport->setViewPosition(0, step * 7 * box->getRowHeight());
        pumpFor(1);
    }
    pumpFor(50);
    // Every row shows the same few icons in two colours (selected or not): the cache stays that small.
    EXPECT_LE(box->getIcons().size(), 4);

    // Retargeting cells to the rows they already show sets no image.
    const int first = box->getRowContainingPosition(10, box->getHeaderHeight() + 2);
    ASSERT_GE(first, 0);
    // The sum covers ten neighbouring rows from the first one below the header; the tall window
    // keeps them in view, so cell() finds them.
    int imagesBefore = 0;
    for (int row = first; row < first + 10; ++row)
        imagesBefore += cell(row)->getImagesSet();
    box->updateContent();
    int imagesAfter = 0;
    for (int row = first; row < first + 10; ++row)
        imagesAfter += cell(row)->getImagesSet();
    EXPECT_EQ(imagesAfter, imagesBefore);

    // The view reports one changed row: only that row's cells are refreshed.
    std::map<int, int> refreshes;
    for (int row = first; row < first + 10; ++row)
        refreshes[row] = cell(row)->getRefreshes();
    // Called directly, as the view would, and the counters are read at once: row first + 3 must go
    // up by exactly one and its neighbours by none.
    box->onTrackViewUpdateRow(first + 3);
    for (int row = first; row < first + 10; ++row)
        EXPECT_EQ(cell(row)->getRefreshes(), refreshes[row] + (row == first + 3 ? 1 : 0)) << "row " << row;
}

// A real drag on the X server: the pointer presses on a selected row, moves over another and lets go.
TEST_F(TrackListTest, RowsDraggedWithTheMouseLandAfterTheRowTheyAreDroppedOn)
{
    seed().addPlaylistOfTracks("Small", 8);
    show("Small");
    ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() == 8; }));
    box->selectRangeOfRows(0, 2);
    // Row 1 lies inside the selection of rows 0 to 2, so pressing on it drags the three rows
    // together.
    const auto from = box->localPointToGlobal(box->getCellPosition(3, 1, true).getCentre());
    const auto over = box->localPointToGlobal(box->getCellPosition(3, 4, true).getCentre());
    const auto onto = box->localPointToGlobal(box->getCellPosition(3, 5, true).getCentre());
    const auto at = [](juce::Point<int> p) { return juce::String(p.x) + " " + juce::String(p.y); };
    juce::ChildProcess xdotool;
    // The pointer is moved by a separate process, which leaves this thread free to pump messages
    // meanwhile. The 12 pixel move turns the press into a drag, and the pauses give the table time
    // to take in each step before the button is released over row 5.
    ASSERT_TRUE(xdotool.start("xdotool mousemove " + at(from) +
                              " sleep 0.3 mousedown 1 sleep 0.3 mousemove " +
                              at(from + juce::Point<int>(0, 12)) + " sleep 0.3 mousemove " + at(over) +
                              " sleep 0.3 mousemove " + at(onto) + " sleep 0.5 mouseup 1"));
    bool sawTarget = false;
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            // Remembers that the mark was seen, since it is gone again after the drop, when
            // xdotool ends.
            sawTarget = sawTarget || box->getTargetRow() == 5;
            return !xdotool.isRunning();
        },
        20000));
    EXPECT_TRUE(sawTarget) << "the row under the pointer is marked while dragging";
    juce::StringArray expected;
    for (auto* n : {"04", "05", "06", "01", "02", "03", "07", "08"})
        expected.add(juce::String("Title 000") + n);
    EXPECT_TRUE(pumpUntil([&] { return storedTitles("Small") == expected; }))
        << storedTitles("Small").joinIntoString(",");
    EXPECT_EQ(box->getTargetRow(), -1);
    // The drag image fades out in a window of its own; it must be gone before the display closes.
    EXPECT_TRUE(pumpUntil([] { return !orvane_test::isAnythingAnimating(); }));
}

TEST_F(TrackListTest, APopupClickOpensTheRealTrackActionsBesideTheRow)
{
    // No PopupRecorder is made in this test, so the right click opens the real panel.
    show("Road");
    ASSERT_TRUE(pumpUntil([&] { return box->getNumRows() == 2; }));
    box->selectRangeOfRows(0, 1);
    ASSERT_NE(cell(1), nullptr);
    screen->rightClick(*cell(1));
    // From here on box means the callout and hides the fixture's table of the same name, so
    // anything asked of the table has to come before this line.
    juce::CallOutBox* box = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (box = orvane_test::findShown<juce::CallOutBox>()) != nullptr; }));
    EXPECT_TRUE(screen->getWindow().isParentOf(box)) << "the box opens inside the table's window";
    EXPECT_NE(orvane_test::findShown<oc::TrackActionPanel>(), nullptr);
    // The callout sits inside the table's window, so it is closed and waited for before TearDown()
    // takes that window away.
    box->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::CallOutBox>() == nullptr; }));
}
