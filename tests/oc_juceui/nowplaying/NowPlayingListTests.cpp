/*
 * Tests the now-playing list against a running core: playback by double-click, refilling of rows,
 * drag and drop, row states, layout options, scrolling, the editor and the track actions. Most
 * tests put the fixture's playlist into a host window, take references from its track view, act
 * with mouse input or a library call, and pump until the effect shows. Where nothing further may
 * happen, they let the library thread or the message loop run on and compare again. Row components
 * are mostly looked up by row number at the moment of use.
 */
#include "NowPlayingLibrary.h"

#include "../support/LightTheme.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistEntry.h>

#include <oc_basics/settings/Options.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/Track.h>
#include <oc_data/tracks/TrackRef.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
/** Starts a drag of a fixed payload when the mouse drags on it, as another list's rows would. */
class PayloadSource : public juce::Component
{
public:
    PayloadSource() { setName("Drag Source"); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::grey); }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
        // Drag events keep coming while the button is down, so a running drag must not be started
        // again. The distance of more than 4 pixels separates a drag from a click that trembles.
        if (payload != nullptr && container != nullptr && !container->isDragAndDropActive() &&
            e.getDistanceFromDragStart() > 4)
            container->startDragging(juce::var(payload.get()), this);
    }
    kt::DragAndDropData::Ptr payload;
};

class NowPlayingList : public orvane_test::NowPlayingLibrary
{
protected:
    // Returns null for a row that has no component at the moment, since a ListBox creates
    // components just for the rows around its visible part. It also reuses them, so a pointer kept
    // across a scroll or update may come to stand for another row.
    oc::NowPlayingPlaylistEntry* rowComponent(int row)
    {
        return dynamic_cast<oc::NowPlayingPlaylistEntry*>(playlist->getComponentForRowNumber(row));
    }
};
} // namespace

TEST_F(NowPlayingList, ADoubleClickOnARowPlaysThatReferenceAndTheRowTakesThePlayingMark)
{
    orvane_test::DragHost host;
    host.addAndMakeVisible(*playlist);
    playlist->setBounds(0, 0, 360, 500);
    orvane_test::OnScreen screen(host, 360, 500);
    pumpFor(100);
    auto refs = refsByTitle(*trackView);
    // Rows count from 0, so row 2 is the third track of "Mix", Charlie. The reference is checked
    // before the click to tie the row to what the mixer should play.
    auto* row = rowComponent(2);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->getTrackRef(), refs["Charlie"]);
    EXPECT_FALSE(row->isPlaying());

    screen.doubleClick(*row);
    auto* transport = coreView->getCore().getTransport();
    ASSERT_NE(transport, nullptr);
    // Playback starts asynchronously, so there may be no stream yet; the null check keeps the poll
    // going until one appears.
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            auto stream = transport->getCurrentStream();
            return stream != nullptr && stream->getITrackRef() == refs["Charlie"];
        }))
        << "the mixer plays the double-clicked reference";
    // The row is looked up on each pass, so the check also holds if the list gives row 2 another
    // component in the meantime.
    EXPECT_TRUE(pumpUntil([&] { return rowComponent(2) != nullptr && rowComponent(2)->isPlaying(); }))
        << "the playing row is marked";
    // The pointer still rests on the row after the double-click, and a hovered row shows its
    // action button in place of the playing mark. Either state is therefore accepted.
    EXPECT_TRUE(rowComponent(2)->getPlayingButton().isVisible() || rowComponent(2)->isMouseOverRow());
    EXPECT_FALSE(rowComponent(0)->isPlaying());
}

// One changed row is filled again alone: refilling every shown row read every album picture again on the
// message thread.
TEST_F(NowPlayingList, ARowUpdateRefillsOnlyThatRowAndDecodesNoPictureAgain)
{
    orvane_test::DragHost host;
    host.addAndMakeVisible(*playlist);
    playlist->setBounds(0, 0, 360, 500);
    orvane_test::OnScreen screen(host, 360, 500);
    pumpFor(100);
    ASSERT_NE(rowComponent(3), nullptr);
    // The picture has to be up before the counters are read, or its first decode would be counted
    // against the update below.
    EXPECT_TRUE(rowComponent(1)->getAlbumArt().isVisible()) << "the album's picture is shown";
    const int fills = playlist->getRowFillCount();
    const int decodes = oc::TrackRow::getPictureDecodeCount();

    // Bravo is row 1 and was seeded with play status 2, so setting 1 is a real change that the row
    // has to pick up.
    auto bravo = refsByTitle(*trackView)["Bravo"];
    library->updateTrackMediaPlayStatus(bravo->getITrackMedia(), 1);
    ASSERT_TRUE(pumpUntil([&] { return rowComponent(1)->getPlayStatus() == 1; }))
        << "the row shows the new play status";
    // The wait above ends with the first refill. Letting the library and the message loop run on
    // gives any surplus refill or decode the time to show up in the counters.
    settleLibrary();
    pumpFor(100);
    EXPECT_EQ(playlist->getRowFillCount(), fills + 1) << "only the changed row was filled";
    EXPECT_EQ(oc::TrackRow::getPictureDecodeCount(), decodes)
        << "no picture was decoded again";
    EXPECT_TRUE(rowComponent(1)->getPlayStatusButton().isVisible());
}

// Drops with the real pointer: a drag from another list's tracks, rows dragged within the list, a drop
// below the rows, a payload without tracks and, while sorted, a drop onto a row. Each result is read back
// from the database file.
TEST_F(NowPlayingList, DroppedTracksLandAfterTheRowOrBelowTheRowsInTheDatabase)
{
    orvane_test::DragHost host;
    PayloadSource source;
    host.addAndMakeVisible(*playlist);
    host.addAndMakeVisible(source);
    // The drag source takes a strip of 40 pixels above the list, so a drag from it has to enter
    // the list from outside.
    source.setBounds(0, 0, 360, 40);
    playlist->setBounds(0, 40, 360, 660);
    orvane_test::OnScreen screen(host, 360, 700);
    pumpFor(100);
    // The view behind these references stays alive in the fixture's extraViews, although this line
    // keeps no pointer to it.
    auto other = refsByTitle(*viewOf(otherList));
    ASSERT_EQ(other.size(), 3u);

    enum From
    {
        payload,
        row
    };
    enum Onto
    {
        ontoRow,
        belowRows
    };
    // The cases build on each other: each starts from the order the previous one left, so they
    // cannot be reordered or run alone. For example, the first leaves Alpha in row 0 and Echo in
    // row 2; dropping Alpha onto row 2 puts it right after Echo, giving Bravo, Echo, Alpha. A
    // marker of -1 means that the list offers no drop, and targetRow counts just for drops onto a
    // row.
    const struct
    {
        const char* what;
        From from;
        std::vector<const char*> tracks; // the payload's tracks, or the dragged row's title
        bool withTracks;
        Onto onto;
        int targetRow;
        int marker;
        bool sorted;
        const char* expected;
    } cases[] = {
        {"two tracks of another list onto a row",
         payload,
         {"Echo", "Foxtrot"},
         true,
         ontoRow,
         1,
         1,
         false,
         "Alpha,Bravo,Echo,Foxtrot,Charlie,delta"},
        {"the first row onto the third",
         row,
         {"Alpha"},
         true,
         ontoRow,
         2,
         2,
         false,
         "Bravo,Echo,Alpha,Foxtrot,Charlie,delta"},
        {"a row onto itself",
         row,
         {"Echo"},
         true,
         ontoRow,
         1,
         1,
         false,
         "Bravo,Echo,Alpha,Foxtrot,Charlie,delta"},
        {"a track below the rows",
         payload,
         {"Golf"},
         true,
         belowRows,
         -1,
         5,
         false,
         "Bravo,Echo,Alpha,Foxtrot,Charlie,delta,Golf"},
        {"a payload without tracks",
         payload,
         {},
         false,
         ontoRow,
         0,
         -1,
         false,
         "Bravo,Echo,Alpha,Foxtrot,Charlie,delta,Golf"},
        {"a row onto another while sorted",
         row,
         {"Golf"},
         true,
         ontoRow,
         0,
         -1,
         true,
         "Bravo,Echo,Alpha,Foxtrot,Charlie,delta,Golf"},
    };
    orvane_test::XPointer pointer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.sorted)
        {
            // Sorting changes the order of the view and not the stored one, so a drop position
            // among sorted rows has no counterpart in the list. The drag must not begin before the
            // playlist has noticed the sort.
            trackView->filterAndSort({}, false, 1, true); // by artist: Ann, Ann, Bob, Cid, Eve, Fay, Gus
            ASSERT_TRUE(pumpUntil([&] { return !playlist->isInListOrder(); }));
        }
        pumpFor(50);
        if (c.from == payload)
        {
            // A new payload for each case keeps tracks of an earlier one out. The component is
            // added below in either case, so the payload without tracks is still not empty.
            source.payload = new kt::DragAndDropData();
            if (c.withTracks)
            {
                oc::NowPlayingPlaylist::TrackRefs refs;
                for (auto* title : c.tracks)
                    refs.push_back(other[title]);
                source.payload->add(refs);
            }
            source.payload->add(static_cast<juce::Component*>(&source));
            pointer.moveTo(source);
        }
        else
        {
            // Earlier drops and the sort have moved the rows, so the dragged one is found by the
            // title it shows now.
            int shown = -1;
            for (int i = 0; i < playlist->getNumRows(); ++i)
                if (rowComponent(i) != nullptr &&
                    rowComponent(i)->getTrackRef()->getITrack()->getTitle() == c.tracks[0])
                    shown = i;
            ASSERT_GE(shown, 0);
            // On the station line, which belongs to the row (the title is a button of its own).
            auto* dragged = rowComponent(shown);
            pointer.moveTo(*dragged, {dragged->getWidth() / 2, dragged->getHeight() - 16});
        }
        pointer.press();
        // The list is 660 high and, in the case that drops below them, its six rows of 82 take
        // 492. A point 20 above the bottom, at y 640, is therefore clear of the rows.
        if (c.onto == ontoRow)
            pointer.moveTo(*rowComponent(c.targetRow), {200, 30});
        else
            pointer.moveTo(*playlist, {200, playlist->getHeight() - 20});
        EXPECT_TRUE(host.isDragAndDropActive()) << "the drag runs";
        // The marker has to be read while the button is still down, because the release clears it.
        // For the drop below the rows it is 5, the last of six rows.
        EXPECT_EQ(playlist->getTargetRow(), c.marker) << "the drop marker";
        if (&c == &cases[0])
            orvane_test::writeScreenshot(host, "nowplaying-drop-marker-light");
        pointer.release();
        EXPECT_EQ(playlist->getTargetRow(), -1);

        const auto expected = juce::StringArray::fromTokens(c.expected, ",", {});
        // Waiting for the expected order is enough to see a change arrive, but a case that expects
        // no change passes here at once. Settling the library and reading the file again below
        // catches a write that comes late.
        EXPECT_TRUE(pumpUntil([&] { return storedTitles(mixListID) == expected; }))
            << storedTitles(mixListID).joinIntoString(",");
        settleLibrary();
        pumpFor(100);
        EXPECT_EQ(storedTitles(mixListID), expected);
        // Dropping tracks from another list copies them, so Echo, Foxtrot and Golf must still be
        // stored there after each case.
        EXPECT_EQ(storedTitles(otherListID).joinIntoString(","), "Echo,Foxtrot,Golf")
            << "the other list keeps its tracks";
        if (c.sorted)
            trackView->filterAndSort({}, false, 0, true);
    }
    // Four seeded tracks, two from the first drop and one from the drop below the rows make seven;
    // the moves within the list add none.
    pumpUntil([&] { return playlist->getNumRows() == 7; });
    EXPECT_EQ(playlist->getNumRows(), 7);
}

TEST_F(NowPlayingList, RowsShowEveryStateOfTheirRecordingInBothPalettes)
{
    auto radio = oc::Radio::New();
    radio->setName("Jazz FM");
    // Builds a reference in memory, with no list behind it. prepare runs last, so a case can
    // override the play status of 2 that is set before it.
    const auto makeRef = [&](const char* title, auto&& prepare)
    {
        oc::Track::Ptr track = new oc::Track();
        track->setTitle(title);
        oc::Artist::Ptr artist = new oc::Artist();
        artist->Name("Ann");
        track->setArtist(artist);
        // trackIDs does not grow here, so all the references share one ID: 7 seeded tracks + 40 =
        // 47.
        track->setTrackID(trackIDs.size() + 40);
        auto medium = oc::TrackMedia::New(radio, "medias/state.mp3", "audio/mpeg");
        medium->setPlayStatus(2);
        oc::TrackRef::Ptr ref = new oc::TrackRef(nullptr, track, medium);
        prepare(*ref, *medium);
        return ref;
    };
    // The "writing" case alone leaves this call out, which is why it expects the streaming icon
    // and no length.
    const auto finished = [](oc::TrackMedia& m) { m.finishWriting(); };
    // A null visibleIcon means that none of the indicators may show. The hovered case is checked
    // on a path of its own, which does not read visibleIcon or lengthShown.
    const struct
    {
        const char* what;
        oc::TrackRef::Ptr ref;
        bool playing;
        bool hover;
        const char* visibleIcon;
        bool lengthShown;
    } cases[] = {
        {"playing", makeRef("Playing", [&](oc::TrackRef&, oc::TrackMedia& m) { finished(m); }), true, false,
         "Playing", true},
        {"writing", makeRef("Writing", [](oc::TrackRef&, oc::TrackMedia&) {}), false, false,
         "Streaming State", false},
        {"deleted",
         makeRef("Deleted",
                 [&](oc::TrackRef&, oc::TrackMedia& m)
                 {
                     finished(m);
                     m.setDeleted(true);
                     // A play status of 0 would by itself bring up the play status icon, as in the
                     // "unplayed" case. Setting it here checks that the deleted state takes
                     // precedence and that one icon is shown, not two.
                     m.setPlayStatus(0);
                 }),
         false, false, "Deleted State", true},
        {"pinned",
         makeRef("Pinned",
                 [&](oc::TrackRef& r, oc::TrackMedia& m)
                 {
                     finished(m);
                     r.setPinned(true);
                 }),
         false, false, "Pinned State", true},
        {"trimmed",
         makeRef("Trimmed",
                 [&](oc::TrackRef&, oc::TrackMedia& m)
                 {
                     finished(m);
                     m.setTrimmed(true);
                 }),
         false, false, "Trimmed", true},
        {"unplayed",
         makeRef("Unplayed",
                 [&](oc::TrackRef&, oc::TrackMedia& m)
                 {
                     finished(m);
                     m.setPlayStatus(0);
                 }),
         false, false, "Play Status", true},
        {"quick listen",
         makeRef("Quick listen",
                 [&](oc::TrackRef&, oc::TrackMedia& m)
                 {
                     finished(m);
                     m.setPlayStatus(1);
                 }),
         false, false, "Play Status", true},
        {"played", makeRef("Played", [&](oc::TrackRef&, oc::TrackMedia& m) { finished(m); }), false, false,
         nullptr, true},
        {"hovered", makeRef("Hovered", [&](oc::TrackRef&, oc::TrackMedia& m) { finished(m); }), true, true,
         nullptr, false},
    };
    const juce::StringArray indicators{"Playing",      "Streaming State", "Deleted State",
                                       "Pinned State", "Trimmed",         "Play Status"};

    // Declared outside the loop, because a component keeps a plain pointer to its look and feel
    // and the palette must outlive the column that uses it.
    oc::OVLookAndFeel dark;
    for (auto* palette : {static_cast<juce::LookAndFeel*>(&orvane_test::lightTheme()),
                          static_cast<juce::LookAndFeel*>(&dark)})
    {
        const bool isDark = palette == &dark;
        SCOPED_TRACE(isDark ? "dark" : "light");
        auto& theme = dynamic_cast<oc::OVLookAndFeelBase&>(*palette);
        struct Column : public juce::Component
        {
            juce::Colour background;
            void paint(juce::Graphics& g) override { g.fillAll(background); }
        } column;
        column.background = theme.getNowPlayingBackgroundColour();
        column.setLookAndFeel(palette);
        column.addChildComponent(*playlist); // lends the rows its palette
        juce::OwnedArray<oc::NowPlayingPlaylistEntry> rows;
        for (int i = 0; i < (int) std::size(cases); ++i)
        {
            auto* entry = rows.add(new oc::NowPlayingPlaylistEntry(*playlist, cases[i].ref.get(), i));
            column.addAndMakeVisible(entry);
            // Rows are stacked without a list box, 82 pixels each, so the nine cases fill a window
            // 738 high.
            entry->setBounds(0, i * 82, 360, 82);
            entry->refresh(cases[i].playing);
        }
        orvane_test::OnScreen screen(column, 360, 82 * (int) std::size(cases));
        pumpFor(50);
        for (int i = 0; i < (int) std::size(cases); ++i)
        {
            const auto& c = cases[i];
            SCOPED_TRACE(c.what);
            auto* entry = rows[i];
            // The pointer stays on this row, the last one, until moveAway below, so the screenshot
            // shows it hovered. Its mark and length are hidden meanwhile, hence the separate
            // checks and the continue.
            if (c.hover)
            {
                screen.moveTo(*entry);
                ASSERT_TRUE(pumpUntil([&] { return entry->isMouseOverRow(); }));
                EXPECT_TRUE(entry->getActionButton().isVisible());
                EXPECT_FALSE(entry->getPlayingButton().isVisible())
                    << "the action button takes the mark's place";
                EXPECT_FALSE(entry->getLengthLabel().isVisible());
                continue;
            }
            // Children are matched by component name, and each indicator has to be visible exactly
            // when it is the one the case names. Other children, such as labels, are passed over.
            for (auto* child : entry->getChildren())
                if (indicators.contains(child->getName()))
                    EXPECT_EQ(child->isVisible(),
                              c.visibleIcon != nullptr && child->getName() == c.visibleIcon)
                        << child->getName();
            EXPECT_EQ(entry->getLengthLabel().isVisible(), c.lengthShown);
            EXPECT_EQ(entry->getFeedLabel().getText(), "Jazz FM");
            EXPECT_FALSE(entry->getActionButton().isVisible());
        }
        // Rows 5 and 6 are the unplayed and quick listen cases. Both show the play status icon, so
        // the tooltip has to tell them apart.
        EXPECT_NE(rows[5]->getPlayStatusButton().getTooltip(), rows[6]->getPlayStatusButton().getTooltip())
            << "unplayed and quick listen explain themselves differently";
        // Row 0 is the playing case, whose title takes the highlight colour of the palette under
        // test.
        EXPECT_EQ(rows[0]->getTitleButton().findColour(0x1A00100), theme.getHighlightTextColour());
        orvane_test::writeScreenshot(column, isDark ? "nowplaying-rows-dark" : "nowplaying-rows-light");

        // With the pointer gone, the last row must fall back to its ordinary playing look: mark
        // and length return and the action button goes.
        screen.moveAway();
        ASSERT_TRUE(pumpUntil([&] { return !rows.getLast()->isMouseOverRow(); }));
        EXPECT_FALSE(rows.getLast()->getActionButton().isVisible());
        EXPECT_TRUE(rows.getLast()->getPlayingButton().isVisible()) << "leaving restores the playing mark";
        EXPECT_TRUE(rows.getLast()->getLengthLabel().isVisible());
        // The playlist belongs to the fixture and is needed again in the next pass, so it leaves
        // the column before the column ends. The rows, which were built on the playlist, go first,
        // and the palette is detached last.
        rows.clear();
        column.removeChildComponent(playlist.get());
        column.setLookAndFeel(nullptr);
    }
}

TEST_F(NowPlayingList, WithAlbumArtOffTheRowsAreLowerAndTheTextStartsAtTheEdge)
{
    const struct
    {
        bool art, placeholders;
        int rowHeight;
        bool picture, frame;
    } cases[] = {
        {true, false, 82, true, false},
        {false, false, 74, false, false},
    };
    for (const auto& c : cases)
    {
        // Both options are set before the list is created, as its row height is checked straight
        // after construction.
        oc::Options::ShowAlbumArtInNowPlaying(c.art);
        oc::Options::ShowPlaceholdersForMissingAlbumCovers(c.placeholders);
        oc::NowPlayingPlaylist list(*coreView);
        EXPECT_EQ(list.getRowHeight(), c.rowHeight);
        list.setBounds(0, 0, 360, 400);
        // The list gets a view of its own, so the fixture's playlist and track view are not
        // involved.
        list.selectTrackView(library, viewOf(mixList));
        ASSERT_TRUE(pumpUntil([&] { return list.getNumRows() == 4; }));
        list.updateContent();
        auto* entry = dynamic_cast<oc::NowPlayingPlaylistEntry*>(list.getComponentForRowNumber(0));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getAlbumArt().isVisible(), c.picture);
        EXPECT_EQ(entry->getAlbumArtPlaceholder().isVisible(), c.frame);
        // With art, the title starts beside the picture: a row of 82 gives 82 - 12 + 24 = 94.
        // Without art, it starts at the plain margin of 16.
        EXPECT_EQ(entry->getTitleButton().getX(), c.art ? entry->getHeight() - 12 + 24 : 16);
        // The local list is closed before it is destroyed, in the same order that TearDown uses
        // for the fixture's list.
        list.aboutToClose();
    }
}

// "Show current Track" scrolls whenever asked; after an activation the list follows the playing track once.
TEST_F(NowPlayingList, ShownRowsLandJustAboveTheMiddleAndTheActivationScrollHappensOnce)
{
    orvane_test::DragHost host;
    host.addAndMakeVisible(*playlist);
    playlist->setBounds(0, 0, 360, 100); // room for about one row of 82
    orvane_test::OnScreen screen(host, 360, 100);
    pumpFor(50);
    auto refs = refsByTitle(*trackView);
    auto& viewport = *playlist->getViewport();

    playlist->showEntry(refs["Bravo"]);
    // Row 1 ends at 2 * 82 = 164, and the 18 pixels left beside one row are split in two, so the
    // position is 164 - 9 = 155. That puts row 1's lower edge 9 pixels below the top of the view.
    EXPECT_EQ(viewport.getViewPositionY(), 2 * 82 - (100 - 82) / 2) << "row 1 ends one row above the middle";

    // Arms a single scroll to the playing row. The flag clears itself once that row has been
    // shown, which the wait below relies on.
    playlist->setShowCurrent();
    auto* transport = coreView->getCore().getTransport();
    transport->setCurrentTrackRef(refs["Charlie"], 0.5f, 0.0f, true);
    EXPECT_TRUE(pumpUntil([&] { return !playlist->getShowCurrent(); })) << "the playing row was shown";
    // By the rule used for Bravo, row 2 would need 3 * 82 - 9 = 237, but four rows of 82 end at
    // 328 and a view of 100 can scroll no further than 228.
    EXPECT_EQ(viewport.getViewPositionY(), 4 * 82 - 100) << "row 2 as far as the list scrolls";

    // Back at the top, a second scroll to delta, the last row, could not go unnoticed.
    viewport.setViewPosition(0, 0);
    transport->setCurrentTrackRef(refs["delta"], 0.5f, 0.0f, true);
    // The view marks delta as playing before the position is compared, and the extra pumping gives
    // an unwanted scroll time to happen. Without both, the check could pass too early.
    EXPECT_TRUE(pumpUntil([&] { return trackView->getEntry(3)->getIsPlaying(); }));
    pumpFor(100);
    EXPECT_EQ(viewport.getViewPositionY(), 0) << "later changes of the playing track do not scroll";
}

TEST_F(NowPlayingList, TheTitleOpensTheEditorAndTheHoveredActionButtonAsksForTheTrackActions)
{
    orvane_test::DragHost host;
    host.addAndMakeVisible(*playlist);
    playlist->setBounds(0, 0, 360, 400);
    orvane_test::OnScreen screen(host, 360, 400);
    pumpFor(50);
    auto refs = refsByTitle(*trackView);
    oc::NowPlayingPlaylist::TrackRefs asked;
    juce::Rectangle<int> pointedAt;
    // Takes the launcher's place and records what the list hands over, so the click can be checked
    // without opening a popup.
    playlist->trackActionLauncher =
        [&](oc::CoreView& view, const oc::NowPlayingPlaylist::TrackRefs& r, juce::Rectangle<int> area)
    {
        EXPECT_EQ(&view, coreView.get());
        asked = r;
        pointedAt = area;
    };

    auto* row = rowComponent(1);
    ASSERT_NE(row, nullptr);
    // The action button is hidden until the row is hovered, so the pointer has to be on the row
    // before the button can be clicked.
    screen.moveTo(*row);
    ASSERT_TRUE(pumpUntil([&] { return row->getActionButton().isVisible(); })) << "hovering shows the button";
    screen.click(row->getActionButton());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], refs["Bravo"]);
    EXPECT_EQ(pointedAt, row->getScreenBounds()) << "the popup points at the whole row";

    screen.click(row->getTitleButton());
    juce::DialogWindow* editor = nullptr;
    // The editor opens some time after the click, so the search is repeated until a dialog is on
    // screen; the assignment keeps the one found.
    ASSERT_TRUE(
        pumpUntil([&] { return (editor = orvane_test::findShown<juce::DialogWindow>()) != nullptr; }));
    EXPECT_EQ(editor->getName(), "Bravo - Bob");
    // The SafePointer turns null when the window is deleted. Leaving the modal state does not have
    // to delete it at once, so the test waits for that and no editor remains open when the fixture
    // is torn down.
    juce::Component::SafePointer<juce::DialogWindow> open(editor);
    editor->exitModalState(0);
    EXPECT_TRUE(pumpUntil([&] { return open == nullptr; }));
}
