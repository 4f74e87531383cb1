/*
 * Drives the whole mini player panel: its layout, search, scrolling, mouse handling, streaming
 * state and shut-down order. Most tests open the core and build the panel, put it on screen for
 * simulated input, activate the seeded playlist and then check the visible components. Results
 * that arrive through messages, timers or fades are awaited with pumpUntil(), while handlers
 * called directly are checked straight after the call. Live sources are mostly imitated by calling
 * those handlers; the last test streams from a local server through the real library and transport
 * instead.
 */
#include "MiniPlayerFixture.h"

#include "../../oc_engine/recording/RecorderFixtures.h"
#include "../support/LightTheme.h"

#include <common/IcyTestServer.h>
#include <common/TempFolder.h>

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/miniplayer/MiniTrackListEntry.h>

#include <oc_data/radio/Radio.h>
#include <oc_data/sources/OVTrackSource.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
class MiniPlayer : public orvane_test::MiniPlayerFixture
{
protected:
    // A failed openCore() returns from this helper before the panel is built, so the panel is then
    // still null in the calling test.
    void openWithPanel()
    {
        ASSERT_NE(openCore(), nullptr);
        buildPanel();
    }
    // Null when the list has no component for the row, as for one scrolled out of view. The list
    // may reuse or replace its row components, so fetch the row again after an update instead of
    // relying on an old pointer.
    oc::MiniTrackListEntry* row(int index)
    {
        return dynamic_cast<oc::MiniTrackListEntry*>(panel->getTrackList().getComponentForRowNumber(index));
    }
    // The transport fades in, so it is already visible while still almost transparent; the alpha
    // check waits for the end of the fade.
    bool transportShown()
    {
        return panel->getTransport().isVisible() && panel->getTransport().getAlpha() > 0.99f;
    }
};
} // namespace

// With no system tray the panel gets no icon: it must build, work and go without touching one.
TEST_F(MiniPlayer, OpenedBeforeAnyLibraryItShowsNothingAndFollowsTheLibraryOnceItOpens)
{
    // Only the core view exists at this point. The panel is built before the library opens, the
    // reverse of openWithPanel(), so the library has to reach it by notification.
    buildCoreView();
    buildPanel();
    orvane_test::OnScreen screen(*panel, 320, 480);
    pumpFor(50);
    EXPECT_EQ(panel->getTitleButton().getButtonText(), "Orvane");
    EXPECT_FALSE(panel->getTitleButton().isClickable());
    EXPECT_TRUE(panel->getNoTrackView().isVisible());
    EXPECT_FALSE(panel->getTransport().isVisible());
    EXPECT_FALSE(panel->getStreamingStateButton().isVisible());
    EXPECT_EQ(panel->getTrackList().getNumRows(), 0);
    EXPECT_EQ(panel->getTrackView(), nullptr);
    orvane_test::writeScreenshot(*panel, "miniplayer-notrack-light");

    ASSERT_NE(openCore(), nullptr);
    // The track view was null above, which makes its appearance the sign that the panel took over
    // the library. Activating the playlist before this could not fill the list reliably.
    ASSERT_TRUE(pumpUntil([&] { return panel->getTrackView() != nullptr; }))
        << "the library reached the panel";
    activateTwenty();
    EXPECT_EQ(panel->getTitleButton().getButtonText(), "Twenty");
    EXPECT_TRUE(pumpUntil([&] { return transportShown() && !panel->getNoTrackView().isVisible(); }))
        << "the transport fades in";
    EXPECT_FALSE(panel->getStreamingStateButton().isVisible()) << "a playlist shows no streaming state";

    panel->aboutToClose();
    panel.reset(); // no tray icon to un-highlight
}

TEST_F(MiniPlayer, ChildrenSitWhereTheLayoutPutsThemForRecordedAndLiveSources)
{
    openWithPanel();
    activateTwenty();
    auto& t = panel->getTransport().getComponent();
    // Bounds are relative to each component's parent, so those of the transport's children start
    // at the transport's own corner. The vertical split adds up: the transport covers 19 to 130,
    // the search panel 39 to 130, and the list takes the remaining 350 down to 480.
    const struct
    {
        const char* what;
        juce::Component& c;
        juce::Rectangle<int> bounds;
    } recorded[] = {
        {"close", panel->getCloseButton(), {6, 6, 13, 13}},
        {"switch", panel->getSwitchButton(), {25, 6, 18, 13}},
        {"state", panel->getStreamingStateButton(), {299, 6, 15, 15}},
        {"transport", panel->getTransport(), {0, 19, 320, 111}},
        {"no track", panel->getNoTrackView(), {0, 19, 320, 111}},
        {"search panel", panel->getSearchPanel(), {0, 39, 320, 91}},
        {"list", panel->getTrackList(), {0, 130, 320, 350}},
        {"seek bar", t.getSeekBar(), {3, 6, 312, 30}},
        {"search", t.searchButton, {6, 44, 18, 18}},
        {"previous", t.getPreviousButton(), {118, 44, 18, 18}},
        {"play", t.getPlayPauseButton(), {148, 42, 22, 22}},
        {"next", t.getNextButton(), {182, 44, 18, 18}},
        {"stop", t.getStopButton(), {212, 44, 18, 18}},
        {"show current", t.getSyncButton(), {294, 44, 18, 18}},
        {"volume", t.getVolume(), {8, 70, 312, 30}},
    };
    for (const auto& r : recorded)
        EXPECT_EQ(r.c.getBounds(), r.bounds) << r.what;
    // The title starts 6 after the switch button (25 + 18 + 6 = 49) and leaves the same 49 free on
    // the right, so it stays centred at a width of 222.
    EXPECT_EQ(panel->getTitleButton().getX(), 49);
    EXPECT_EQ(panel->getTitleButton().getWidth(), 320 - 98);

    // The core announces a live source the same way; only the live flag differs.
    panel->onLibraryTrackSourceActivated(nullptr, panel->getTrackSource(), nullptr, false, nullptr, true,
                                         false);
    t.onLibraryTrackSourceActivated(nullptr, panel->getTrackSource(), nullptr, false, nullptr, true, false);
    EXPECT_FALSE(panel->getTrackList().isVisible());
    for (auto* hidden :
         std::initializer_list<juce::Component*>{&t.getSeekBar(), &t.searchButton, &t.getPreviousButton(),
                                                 &t.getNextButton(), &t.getSyncButton()})
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    // The live layout is a single row with gaps of 6: play covers 6 to 24, stop 30 to 48, and the
    // volume runs from 54 to the right edge, 54 + 266 = 320.
    EXPECT_EQ(t.getPlayPauseButton().getBounds(), juce::Rectangle<int>(6, 46, 18, 18));
    EXPECT_EQ(t.getStopButton().getBounds(), juce::Rectangle<int>(30, 46, 18, 18));
    EXPECT_EQ(t.getVolume().getBounds(), juce::Rectangle<int>(54, 40, 266, 30));

    // Back to a recorded source: everything returns to the normal layout.
    t.onLibraryTrackSourceActivated(nullptr, panel->getTrackSource(), nullptr, false, nullptr, false, false);
    EXPECT_TRUE(t.getSeekBar().isVisible());
    EXPECT_EQ(t.getPlayPauseButton().getBounds(), juce::Rectangle<int>(148, 42, 22, 22));
}

TEST_F(MiniPlayer, TheSearchButtonSwapsTheTransportForTheSearchAndEscapeOrALibraryChangeBringsItBack)
{
    openWithPanel();
    orvane_test::OnScreen screen(*panel, 320, 480);
    activateTwenty();
    ASSERT_TRUE(pumpUntil([&] { return transportShown(); }));

    screen.click(panel->getTransport().getComponent().searchButton);
    EXPECT_TRUE(panel->getSearchPanel().isVisible());
    EXPECT_FALSE(panel->getTransport().isVisible()) << "hidden at once, without a fade";
    // Typed keys go to the focused component, so the search field must have the focus before any
    // text is sent.
    EXPECT_TRUE(pumpUntil([&] { return panel->getSearchPanel().getSearchField().hasKeyboardFocus(true); }));
    screen.type("00007");
    EXPECT_TRUE(pumpUntil([&] { return panel->getTrackList().getNumRows() == 1; })) << "the search narrows";

    screen.key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(pumpUntil([&] { return !panel->getSearchPanel().isVisible(); }));
    EXPECT_TRUE(pumpUntil([&] { return transportShown(); })) << "the transport fades back";
    // Escape must also drop the filter, not just hide the field: the list returns from 1 row to
    // all 20.
    EXPECT_TRUE(pumpUntil([&] { return panel->getTrackList().getNumRows() == 20; }));

    screen.click(panel->getTransport().getComponent().searchButton);
    ASSERT_TRUE(panel->getSearchPanel().isVisible());
    // Called directly with a null library, so the search, track view and rows must be gone on
    // return, with no pumping in between.
    panel->onCoreLibraryLoaded(nullptr); // the core closed the library
    EXPECT_FALSE(panel->getSearchPanel().isVisible()) << "a library change closes the search";
    EXPECT_EQ(panel->getTrackView(), nullptr);
    EXPECT_EQ(panel->getTrackList().getNumRows(), 0);
}

TEST_F(MiniPlayer, ShowCurrentScrollsThePlayingRowOneRowAboveTheMiddleOnce)
{
    openWithPanel();
    orvane_test::OnScreen screen(*panel, 320, 480);
    activateTwenty();
    auto& list = panel->getTrackList();
    auto& viewport = *list.getViewport();
    // Row 15 is far enough down to need scrolling, yet its target of 815 stays below the largest
    // possible offset of 20 * 60 - 350 = 850, so the end of the list does not distort the result.
    playRef(refAt(15));
    ASSERT_TRUE(pumpUntil([&] { return panel->getTrackView()->getEntry(15)->getIsPlaying(); }));
    pumpFor(50);

    viewport.setViewPosition(0, 0);
    const int before = list.getShowRowCount();
    panel->showCurrent();
    // Rows are 60 high and the list 350. Row 15 starts at 900; centring it would need an offset of
    // 900 - 145 = 755. The expected 960 - 145 = 815 places it 60 higher, one row above the middle.
    EXPECT_EQ(viewport.getViewPositionY(), 16 * 60 - (350 - 60) / 2);
    EXPECT_EQ(list.getShowRowCount(), before + 1);
    // The request is used up by the scroll. If the flag stayed set, every refresh would pull the
    // list back while the user scrolls.
    EXPECT_FALSE(list.getShowCurrent());

    viewport.setViewPosition(0, 0);
    list.onTrackViewRefresh();
    EXPECT_EQ(viewport.getViewPositionY(), 0) << "a later refresh does not scroll again";

    // The show-current button of the transport asks for the same scroll.
    screen.click(panel->getTransport().getComponent().getSyncButton());
    EXPECT_TRUE(pumpUntil([&] { return viewport.getViewPositionY() == 815; }));
}

TEST_F(MiniPlayer, ADoubleClickPlaysTheRowAndADragStartsNothing)
{
    openWithPanel();
    orvane_test::OnScreen screen(*panel, 320, 480);
    activateTwenty();
    pumpFor(50);
    auto* entry = row(2);
    ASSERT_NE(entry, nullptr);
    // Taken before the double click, so the comparison does not depend on what the row component
    // holds once playback has updated the list.
    const auto ref = entry->getTrackRef();
    screen.doubleClick(*entry);
    auto* transport = coreView->getCore().getTransport();
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            auto stream = transport->getCurrentStream();
            return stream != nullptr && stream->getITrackRef() == ref;
        },
        20000));
    EXPECT_TRUE(pumpUntil([&] { return row(2) != nullptr && row(2)->isPlaying(); })) << "the row is marked";

    // A drag image would appear as an extra desktop component, so the count before the press is
    // the baseline. The counts are compared while the button is still down, since a drag image
    // would vanish on release.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    screen.pressAt(*row(4), {40, 30});
    screen.dragTo(*row(4), {40, 50});
    // Moves on into the next row, well beyond a small jitter of the mouse, so a list that
    // supported dragging would have started by now.
    screen.dragTo(*row(5), {40, 50});
    pumpFor(50);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windows) << "no drag image window";
    EXPECT_EQ(juce::DragAndDropContainer::findParentDragContainerFor(row(4)), nullptr);
    screen.releaseAt(*row(5), {40, 50});
}

// The action button of a hovered row opens the track action popup for that row.
TEST_F(MiniPlayer, HoverRevealsTheRowActionButtonWhichAsksForTheTrackActions)
{
    openWithPanel();
    orvane_test::OnScreen screen(*panel, 320, 480);
    activateTwenty();
    pumpFor(50);
    std::vector<oc::ITrackRef::Ptr> asked;
    juce::Rectangle<int> area;
    // Replaces the launcher with one that records its arguments, so the click can be checked
    // without opening a popup.
    panel->getTrackList().trackActionLauncher =
        [&](oc::CoreView&, const oc::MiniTrackList::TrackRefs& refs, juce::Rectangle<int> at)
    {
        asked = refs;
        area = at;
    };
    auto* entry = row(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->getActionButton().isVisible());
    screen.moveTo(*entry);
    ASSERT_TRUE(pumpUntil([&] { return entry->getActionButton().isVisible(); }));
    // Starting 30 from the right with a width of 22 leaves a margin of 8; a top of 19 centres the
    // button in a row 60 high, (60 - 22) / 2.
    EXPECT_EQ(entry->getActionButton().getBounds(), juce::Rectangle<int>(entry->getWidth() - 30, 19, 22, 22))
        << "inside the row, right edge";
    screen.click(entry->getActionButton());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], entry->getTrackRef());
    // The launcher receives the screen bounds of the whole row, not those of the small button that
    // was clicked.
    EXPECT_EQ(area, entry->getScreenBounds());
    screen.moveAway();
    EXPECT_TRUE(pumpUntil([&] { return !entry->getActionButton().isVisible(); }));
}

TEST_F(MiniPlayer, TheStreamingStateShowsAsButtonOrWheelExceptForPlaylists)
{
    openWithPanel();
    pumpFor(50);
    // For kind 1, states 0 to 4 show the button, 5 the wheel and 6 neither. Kind 5, the playlist,
    // shows nothing in any state listed.
    const struct
    {
        int kind;
        int state;
        bool button, wheel;
    } cases[] = {
        {1, 0, true, false},  {1, 1, true, false},  {1, 2, true, false},  {1, 3, true, false},
        {1, 4, true, false},  {1, 5, false, true},  {1, 6, false, false}, {5, 0, false, false},
        {5, 3, false, false}, {5, 4, false, false}, {5, 5, false, false}, {5, 6, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("kind " + juce::String(c.kind) + " state " + juce::String(c.state));
        oc::OVTrackSource::Ptr source = new oc::OVTrackSource(c.kind, "Source", {}, {});
        panel->onLibraryTrackSourceActivated(nullptr, source, nullptr, false, nullptr, false, false);
        // From "undecided" each time, so every state is a change.
        panel->onStreamManagerStreamingStateChanged(source, (oc::IStreamManager::State) 6);
        panel->onStreamManagerStreamingStateChanged(source, (oc::IStreamManager::State) c.state);
        EXPECT_EQ(panel->getStreamingStateButton().isVisible(), c.button);
        // The wheel exists only while it is shown, so its presence is tested by pointer rather
        // than by visibility.
        EXPECT_EQ(panel->getProgressWheel() != nullptr, c.wheel);
        if (c.button)
            EXPECT_NE(panel->getStreamingStateButton().getNormalImage(), nullptr) << "the state's icon";
        panel->onStreamManagerStreamingStateChanged(source, (oc::IStreamManager::State) c.state);
        EXPECT_EQ(panel->getStreamingStateButton().isVisible(), c.button)
            << "a repeated state changes nothing";
    }
    // Buffering, then streaming: the wheel goes and the button shows in its place.
    oc::OVTrackSource::Ptr radio = new oc::OVTrackSource(1, "Radio", {}, {});
    panel->onLibraryTrackSourceActivated(nullptr, radio, nullptr, false, nullptr, false, false);
    panel->onStreamManagerStreamingStateChanged(radio, (oc::IStreamManager::State) 5);
    ASSERT_NE(panel->getProgressWheel(), nullptr);
    EXPECT_EQ(panel->getProgressWheel()->getBounds(), panel->getStreamingStateButton().getBounds());
    panel->onStreamManagerStreamingStateChanged(radio, (oc::IStreamManager::State) 4);
    EXPECT_EQ(panel->getProgressWheel(), nullptr);
    EXPECT_TRUE(panel->getStreamingStateButton().isVisible());
    // Removing the source that is active takes its name from the title, which falls back to the
    // application's.
    panel->onLibraryRemoveTrackSource(radio);
    EXPECT_EQ(panel->getTitleButton().getButtonText(), "Orvane");
}

// The volume control listens to the mixer and the device manager, both of which go with the core: closing
// the mini player must close it too.
TEST_F(MiniPlayer, ClosingThePanelClosesItsVolumeControl)
{
    openWithPanel();
    auto& volume = panel->getTransport().getComponent().getVolume();
    auto* mixer = coreView->getCore().getIMixer();
    mixer->SetVolume(0.5f, false);
    // Proves that the slider follows the mixer while the panel is open; without this, the
    // unchanged value after closing would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return std::abs(volume.getSlider().getValue() - 0.5) < 0.01; }));
    panel->aboutToClose();
    mixer->SetVolume(0.25f, false);
    // Gives a late notification time to arrive. The slider must keep 0.5 although the mixer is now
    // at 0.25.
    pumpFor(200);
    EXPECT_NEAR(volume.getSlider().getValue(), 0.5, 0.01) << "nothing reaches the closed control";
    // Deliberately destroys the core before the panel. This works only because aboutToClose() has
    // already detached the panel's listeners.
    coreView->getCore().shutdown();
    coreView->flush();
    panel.reset(); // after the core: nothing left to touch
}

// Where a system tray exists the icon may go first at shut-down; the panel must not reach a deleted icon.
TEST_F(MiniPlayer, ATrayIconDeletedBeforeThePanelIsNotTouchedAndAnyParentWindowHoldsThePanel)
{
    ASSERT_NE(openCore(), nullptr);
    for (const bool iconGoesFirst : {false, true})
    {
        SCOPED_TRACE(iconGoesFirst ? "icon deleted first" : "icon outlives the panel");
        auto icon = std::make_unique<juce::SystemTrayIconComponent>();
        juce::Component host;
        // Held locally instead of in the fixture's panel, so the test has to close and reset it
        // itself. The host is declared first and thus outlives its child.
        auto mini = std::make_unique<oc::MiniPlayerPanel>(*coreView, icon.get());
        host.addAndMakeVisible(*mini);
        mini->setBounds(0, 20, 320, 480);
        orvane_test::OnScreen screen(host, 320, 500);
        pumpFor(50);
        EXPECT_TRUE(mini->getNoTrackView().isShowing());
        if (iconGoesFirst)
            icon.reset();
        mini->aboutToClose();
        mini.reset();
        // Deletes the icon in the pass where it outlives the panel; in the other pass the pointer
        // is already empty and this does nothing.
        icon.reset();
    }
}

TEST_F(MiniPlayer, ALiveStationFromARealStreamHidesTheListAndTakesTheOneRowLayout)
{
    // The station is written to the database before openWithPanel() opens the core on it.
    const auto radioID = seed().addRadio("Loopback FM", 101);
    const auto tone = temp.getChild("minute.mp3");
    // Needs an ffmpeg that can be started by name. It writes a 60 s stereo tone, long enough that
    // the station does not run dry during the checks.
    ASSERT_EQ(orvane_test::runProcess({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "sine=frequency=440:duration=60", "-ac", "2", "-ar", "44100", "-c:a",
                                       "libmp3lame", tone.getFullPathName()}),
              0);
    // A station on the ICY fixture, sending the tone faster than it plays, found through the directory
    // stand-in.
    auto* audio = new juce::DynamicObject();
    audio->setProperty("file", tone.getFullPathName());
    auto* route = new juce::DynamicObject();
    route->setProperty("audio", audio);
    route->setProperty("metaint", 8000);
    route->setProperty("rate", 32000);
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", route);
    auto* config = new juce::DynamicObject();
    config->setProperty("routes", routes);
    config->setProperty("lifetime", 120);
    orvane_test::IcyTestServer icy{juce::var(config)};
    orvane_test::StreamDirectory directory(icy.url("/stream"));
    openWithPanel();
    orvane_test::OnScreen screen(*panel, 320, 480);

    coreLibrary()->setActive(radioID, oc::Radio::nodeKind, true, true, false);
    ASSERT_TRUE(pumpUntil([&] { return panel->isLive(); }, 20000)) << "the library announced a live source";
    auto& t = panel->getTransport().getComponent();
    // The live announcement and the first playing stream are separate events, so each gets its own
    // wait; the second also has to cover connecting and decoding.
    ASSERT_TRUE(
        pumpUntil([&] { return coreView->getCore().getTransport()->getCurrentStream() != nullptr; }, 30000))
        << "the station never played";
    EXPECT_EQ(panel->getTitleButton().getButtonText(), "Loopback FM");
    EXPECT_FALSE(panel->getTrackList().isVisible());
    EXPECT_TRUE(t.isLive());
    EXPECT_FALSE(t.getSeekBar().isVisible());
    // The same bounds as in the layout test, reached this time through the library's own
    // announcement instead of a direct call.
    EXPECT_EQ(t.getPlayPauseButton().getBounds(), juce::Rectangle<int>(6, 46, 18, 18));
    EXPECT_EQ(t.getStopButton().getBounds(), juce::Rectangle<int>(30, 46, 18, 18));
    EXPECT_EQ(t.getVolume().getBounds(), juce::Rectangle<int>(54, 40, 266, 30));
    pumpFor(300);
    orvane_test::writeScreenshot(*panel, "miniplayer-live-station-light");
    // Stopped while the local server still exists, as the server is destroyed when the test body
    // ends, before TearDown(). For a live station, stopping also clears the track source, and the
    // title returns to the default.
    coreView->getCore().getTransport()->stop();
    EXPECT_TRUE(pumpUntil([&] { return panel->getTrackSource() == nullptr; }, 20000));
    EXPECT_EQ(panel->getTitleButton().getButtonText(), "Orvane");
}
