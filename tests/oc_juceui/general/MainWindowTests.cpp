/*
 * Tests the main panel, the main window and the helpers for quitting and focus changes. The panel
 * tests open a seeded core and either call the panel's library handlers directly or queue them as
 * engine events, then pump messages until the deferred change shows. The window tests use a local
 * directory server, so that no error box disturbs the focus. Tests at the end check window bounds
 * as plain calculations, without opening a window.
 */
#include "../support/LightTheme.h"

#include <common/FixtureServer.h>
#include <common/GuiTestSupport.h>
#include <common/TempFolder.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/AppCommands.h>
#include <oc_juceui/general/ForegroundDebouncer.h>
#include <oc_juceui/general/MainAppWindow.h>
#include <oc_juceui/general/MainPanel.h>
#include <oc_juceui/general/ModalDismissal.h>
#include <oc_juceui/general/NodeKind.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/TrackSourceDetailPanel.h>

#include <oc_data/nodes/OVNode.h>
#include <oc_data/radio/Radio.h>

#include <oc_basics/resources/Resources.h>

#include <atomic>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
class MainWindowPanels : public orvane_test::CoreViewFixture
{
protected:
    void SetUp() override
    {
        CoreViewFixture::SetUp();
        orvane_test::lightTheme();
        auto& s = seed();
        s.addRadio("Jazz FM", 5);
        s.addPlaylist("Road");
        library = openCore();
        ASSERT_NE(library, nullptr);
        // Built before the panel so that it also sees the busy signals of the first page, which
        // the test of superseded selections expects to be balanced.
        busy = std::make_unique<orvane_test::NavigationRecorder>(*coreView->getCore().getNavigation(),
                                                                 *coreView);
        panel = std::make_unique<oc::MainPanel>(*coreView);
        panel->setSize(1100, 700);
        ASSERT_TRUE(pumpUntil([&] { return panel->getContent() != nullptr; }, 10000))
            << "the station directory is the first content";
    }
    void TearDown() override
    {
        // Boxes still open (the station browser's error box: no directory server runs here, and its page
        // may fail only now) go before the panels they belong to.
        orvane_test::closeModalBoxes();
        // The panel is null when SetUp stopped early. Otherwise it is told about the closing while
        // the core is still there, and any box that has come up since the first sweep is closed
        // before the panel is deleted.
        if (panel != nullptr)
            panel->aboutToClose();
        orvane_test::closeModalBoxes();
        panel.reset();
        busy.reset();
        library = nullptr;
        CoreViewFixture::TearDown();
    }

    /** The main-menu row of that node kind, or -1. */
    int rowOfKind(int kind)
    {
        auto view = panel->getRootListView();
        for (int i = 0; i < view->getEntryCount(); ++i)
            if (oc::nodeKindOf(view->getEntry(i).getIOVNode()) == kind)
                return i;
        return -1;
    }

    oc::ILibrary::Ptr library;
    std::unique_ptr<orvane_test::NavigationRecorder> busy;
    std::unique_ptr<oc::MainPanel> panel;
};

juce::StringArray stripItems(oc::TopPanel& top)
{
    juce::StringArray items;
    auto& strip = top.getNavigationStrip();
    // A copy of the child list, so sorting it leaves the strip alone. Sorting by x gives the order
    // seen on screen, which need not be the order in which the children were added.
    auto children = strip.getChildren();
    std::sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
    for (auto* child : children)
        items.add(dynamic_cast<oc::VerticalSeparator*>(child) != nullptr ? juce::String("|")
                                                                         : child->getName());
    return items;
}
} // namespace

TEST_F(MainWindowPanels, TheTopPanelShowsTheMainMenuInOrderAndMovesItToASecondRowWhenNarrow)
{
    auto& top = panel->getTopPanel();
    EXPECT_EQ(stripItems(top).joinIntoString(","),
              "Favorites,Recently Played,|,Radio Stations,Personal Radios,Playlists");

    // The widths are measured, not fixed, because they depend on the fonts and labels. The limit
    // between one row and two is worked out from them.
    const auto navigation = top.getNavigationStrip().getPreferedWidth(28);
    const auto right = top.getRightStrip().getPreferedWidth(28);
    const auto threshold = 165 + right + 107 + navigation; // the narrowest width with one row
    const struct
    {
        int width;
        int height;
        int stripY;
    } cases[] = {{threshold + 200, 64, 18}, {threshold, 64, 18}, {threshold - 1, 92, 64}, {800, 92, 64}};
    // At the threshold the panel is 64 high with the strip at y 18. One pixel less moves the strip
    // to y 64 and adds a row of 28, which makes 92. The loading bar covers the last two pixels, so
    // it starts at y 62 or y 90.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        panel->setSize(c.width, 700);
        EXPECT_EQ(top.getPreferedHeight(c.width), c.height);
        EXPECT_EQ(top.getHeight(), c.height);
        EXPECT_EQ(top.getNavigationStrip().getY(), c.stripY);
        EXPECT_EQ(panel->getContent()->getY(), c.height) << "the content starts below the top panel";
        EXPECT_EQ(top.getLoadingBar().getBounds(), juce::Rectangle<int>(0, c.height - 2, c.width, 2));
    }
    panel->setSize(threshold - 1, 700);
    orvane_test::writeScreenshot(*panel, "main-panel-two-rows-light");
    panel->setSize(1100, 700);
    orvane_test::writeScreenshot(*panel, "main-panel-light");
    oc::OVLookAndFeel dark;
    panel->setLookAndFeel(&dark);
    orvane_test::writeScreenshot(*panel, "main-panel-dark");
    // Taken off before the local dark theme is destroyed, because the panel must not keep a look
    // and feel that no longer exists.
    panel->setLookAndFeel(nullptr);
}

TEST_F(MainWindowPanels, TheNowPlayingColumnFollowsTheActiveSource)
{
    auto& column = panel->getNowPlayingColumn();
    EXPECT_FALSE(column.isVisible()) << "hidden until something plays";
    EXPECT_EQ(panel->getContent()->getWidth(), 1100);

    const oc::OVTrackSource::Ptr radio(oc::Radio::New().get());
    // The same source comes twice to show that activating it again changes nothing. The column
    // takes 360 of the 1100 pixels and leaves 740 for the content; a null source gives the full
    // width back.
    const struct
    {
        oc::OVTrackSource::Ptr source;
        bool shown;
        int contentWidth;
    } steps[] = {{radio, true, 1100 - 360}, {radio, true, 1100 - 360}, {nullptr, false, 1100}};
    for (const auto& step : steps)
    {
        // The handler is called directly, as the engine would call it, and the layout must be
        // right as soon as it returns.
        panel->onLibraryTrackSourceActivated(nullptr, step.source, nullptr, true, nullptr, false, false);
        EXPECT_EQ(column.isVisible(), step.shown);
        EXPECT_EQ(panel->getContent()->getWidth(), step.contentWidth);
        if (step.shown)
            EXPECT_EQ(column.getBounds(), juce::Rectangle<int>(1100 - 360, 64, 360, 700 - 64));
    }
}

TEST_F(MainWindowPanels, APreparedSourceFillsTheContentAndItsRemovalClearsIt)
{
    const oc::Radio::Ptr radio = oc::Radio::New();
    radio->setName("Jazz FM");
    const auto node = oc::OVNode::New(oc::OVNodeData::Ptr(radio.get()));
    // The panel only notes the prepared source here. The old browser must still be in place when
    // the call returns, and the radio's panel replaces it once messages have run.
    panel->onLibraryTrackSourcePrepared(nullptr, node, oc::OVTrackSource::Ptr(radio.get()), nullptr);
    EXPECT_EQ(panel->getContent()->getName(), "Directory Browser")
        << "replaced only after the batch of events";
    ASSERT_TRUE(
        pumpUntil([&] { return dynamic_cast<oc::InternetRadioPanel*>(panel->getContent()) != nullptr; }));

    // Another source's removal changes nothing; the shown one's clears the content.
    panel->onLibraryRemoveTrackSource(oc::OVTrackSource::Ptr(oc::Radio::New().get()));
    // Gives a wrong removal time to take effect; checking at once would pass even if the content
    // were about to be cleared.
    pumpFor(100);
    ASSERT_NE(panel->getContent(), nullptr);
    panel->onLibraryRemoveTrackSource(oc::OVTrackSource::Ptr(radio.get()));
    EXPECT_TRUE(pumpUntil([&] { return panel->getContent() == nullptr; }));
}

// Events already queued may still refer to the panel being replaced. Removing it therefore takes
// it out of view at once but deletes it only after those events, which the SafePointer shows by
// turning null.
TEST_F(MainWindowPanels, AReplacedPanelLivesUntilTheEventsQueuedForItHaveRun)
{
    juce::Component::SafePointer<juce::Component> old(panel->getContent());
    bool aliveInQueuedEvent = false;
    coreView->queuef([&] { aliveInQueuedEvent = old != nullptr; }); // an engine event already on its way
    panel->removeContentComponent();
    EXPECT_NE(old, nullptr) << "not deleted at once";
    EXPECT_EQ(panel->getContent(), nullptr);
    // Runs the queued events now, in order: first the one queued above, which must still find the
    // old panel, and then its deletion.
    coreView->flush();
    EXPECT_TRUE(aliveInQueuedEvent);
    EXPECT_EQ(old, nullptr) << "deleted after the queued events";
}

TEST_F(MainWindowPanels, EverySelectionOfTheMainMenuFinishesItsBusySignalAlsoWhenSuperseded)
{
    busy->expectBalanced("after the first page");
    auto view = panel->getRootListView();
    // These are the node kinds of the station directory and the favourites in the main menu.
    const auto directory = rowOfKind(8), favourites = rowOfKind(6);
    ASSERT_GE(directory, 0);
    ASSERT_GE(favourites, 0);
    for (int round = 0; round < 3; ++round)
    {
        // Two selections in a row: the engine answers only the last, the first is superseded.
        view->selectNode(view->getEntry(directory).getIOVNode());
        // Follows the first selection without pumping messages in between, so the first request is
        // still open when the second replaces it. Its busy signal must be ended all the same, or
        // the loading bar would go on running.
        view->selectNode(view->getEntry(favourites).getIOVNode());
        pumpFor(50);
    }
    busy->expectBalanced("after superseded selections");
    // The count of open requests falling to zero and the equal start and finish counts of the
    // loading bar check the same rule from two sides.
    EXPECT_TRUE(pumpUntil([&] { return panel->getOpenRequestCount() == 0; }));
    EXPECT_EQ(panel->getTopPanel().getLoadingBar().getStartedCount(),
              panel->getTopPanel().getLoadingBar().getFinishedCount());
    pumpFor(200); // the favourites picker may open; close it
    if (auto* box = orvane_test::findShown<juce::CallOutBox>())
        box->dismiss();
}

TEST_F(MainWindowPanels, TheDuplicatesQuestionIsAskedWithoutBlockingTheEngineEvents)
{
    orvane_test::OnScreen screen(*panel, 1100, 700);
    bool returned = false, laterEventRan = false;
    // The question is raised from inside an engine event. If the handler waited for the answer,
    // returned would still be false while the box is open, and the event queued after it could not
    // run.
    coreView->queuef(
        [&]
        {
            panel->onLibraryAppendTracksShouldAddDuplicates({}, nullptr, false);
            returned = true;
        });
    coreView->queuef([&] { laterEventRan = true; });
    // The question is found by its title: without a directory server here the station browser may show
    // its own error box as well.
    juce::AlertWindow* box = nullptr;
    // The assignment inside the condition keeps the box that was found, so it can be used for the
    // screenshot after the wait.
    ASSERT_TRUE(pumpUntil(
        [&] { return (box = orvane_test::findShown<juce::AlertWindow>("Add Duplicates")) != nullptr; }));
    EXPECT_TRUE(returned) << "the handler returned while the question is open";
    EXPECT_TRUE(pumpUntil([&] { return laterEventRan; })) << "later engine events still reach the panels";
    orvane_test::writeScreenshot(*box, "duplicates-question-light");
}

TEST_F(MainWindowPanels, TheFormCommandsOpenTheirDialogOverTheWindowInTheDialogBackground)
{
    orvane_test::OnScreen screen(*panel, 1100, 700);
    auto& top = panel->getTopPanel();
    // Both commands are run through the same checks. The title serves as the label of the trace
    // and, once translated, as the key for finding the dialog.
    for (const auto& [command, title] : {std::pair{oc::AppCommands::giveFeedback, "Give Feedback"},
                                         std::pair{oc::AppCommands::suggestRadio, "Suggest Radio"}})
    {
        SCOPED_TRACE(title);
        // Calls the command target directly, without a menu or key press; a true result means that
        // the top panel handled the command.
        ASSERT_TRUE(top.perform(juce::ApplicationCommandTarget::InvocationInfo(command)));
        juce::DialogWindow* dialog = nullptr;
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                return (dialog = orvane_test::findShown<juce::DialogWindow>(
                            oc::Resources::Translate(title))) != nullptr;
            }));
        EXPECT_TRUE(dialog->isCurrentlyModal(false));
        EXPECT_TRUE(dialog->isUsingNativeTitleBar());
        EXPECT_FALSE(dialog->isResizable());
        EXPECT_EQ(dialog->getBackgroundColour(), orvane_test::lightTheme().getDialogBackgroundColour());
        EXPECT_EQ(dialog->getScreenBounds().getCentre(), screen.getWindow().getScreenBounds().getCentre())
            << "centred over the window";
        EXPECT_FALSE(dialog->escapeKeyPressed()) << "the form closes by its own buttons";
        dialog->exitModalState(0);
        delete dialog;
        pumpFor(50);
    }
}

/** The program's window on the web API stand-in's directory, so no error box comes up by itself. */
class MainWindowOnScreen : public orvane_test::CoreViewFixture
{
protected:
    void SetUp() override
    {
        CoreViewFixture::SetUp();
        orvane_test::lightTheme();
        // Started before the core opens, and its address is stored as the home page, so the
        // station browser gets its first page from here.
        server = std::make_unique<orvane_test::FixtureServer>(
            "webapi/webapi_server.py",
            juce::StringArray{
                "--data", orvane_test::fixturesDir().getChildFile("webapi/stations.json").getFullPathName()},
            300.0);
        ASSERT_TRUE(server->isRunning());
        oc::Options::HomePageUrl(server->url(""));
        library = openCore();
        ASSERT_NE(library, nullptr);
    }
    void TearDown() override
    {
        orvane_test::closeModalBoxes();
        library = nullptr;
        CoreViewFixture::TearDown();
        // Stopped last, after the core is closed, so requests still under way don't meet a server
        // that has gone.
        server.reset();
    }

    std::unique_ptr<orvane_test::FixtureServer> server;
    oc::ILibrary::Ptr library;
};

TEST_F(MainWindowOnScreen, TheWindowLeftForAnotherDoesNotTakeTheFocusBack)
{
    // Leaving the window must not ask the X server for the focus again: the window that took it (another
    // program's, or a box of this one that JUCE keeps in front) would lose it, and the two fight.
    oc::MainAppWindow window(commands, *coreView);
    window.setVisible(true);
    pumpFor(1000); // the directory's first page in
    // A box that came up by itself would take the focus and make the checks below meaningless, so
    // the test stops here.
    ASSERT_EQ(juce::Component::getNumCurrentlyModalComponents(), 0) << "no box came up by itself";
    window.toFront(true);
    ASSERT_TRUE(pumpUntil([&] { return window.isActiveWindow(); }));
    const struct
    {
        const char* name;
        bool modal;
    } cases[] = {{"another window", false}, {"a box over the window", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the box over the window is tied to the main window; the other one stands for an
        // unrelated window and has no associated component.
        auto* other = new juce::AlertWindow(c.name, "Here now", juce::MessageBoxIconType::InfoIcon,
                                            c.modal ? &window : nullptr);
        juce::Component::SafePointer<juce::AlertWindow> kept(other);
        other->addButton("OK", 1);
        // The last argument lets JUCE delete the box when its modal state ends, so
        // exitModalState() is enough for it below. The plain window never becomes modal and has to
        // be deleted by hand.
        if (c.modal)
            other->enterModalState(true, nullptr, true);
        else
        {
            other->setAlwaysOnTop(false);
            other->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
            other->setVisible(true);
            other->toFront(true);
        }
        ASSERT_TRUE(pumpUntil([&] { return other->isActiveWindow(); })) << "it gets the focus";
        // Looks about every 10 ms for 600 ms. Two windows fighting for the focus may each hold it
        // for a moment, so a single look at the end could miss the loss.
        int lost = 0;
        const auto end = juce::Time::getMillisecondCounter() + 600;
        while (juce::Time::getMillisecondCounter() < end)
        {
            pumpFor(10);
            if (!other->isActiveWindow())
                ++lost;
        }
        EXPECT_EQ(lost, 0) << "the main window took the focus back";
        EXPECT_FALSE(window.isActiveWindow());
        if (c.modal)
            other->exitModalState(0);
        else
            delete other;
        // Waits until the box is really deleted, then brings the main window back so that the next
        // case starts from the same state.
        pumpUntil([&] { return kept == nullptr; }, 1000);
        window.toFront(true);
        pumpUntil([&] { return window.isActiveWindow(); });
    }
    window.aboutToClose();
}

TEST(ModalDismissal, QuitDismissesDialogsButLeavesProgressWindowsToTheirThreads)
{
    orvane_test::lightTheme();
    // Stands for a long job with its own progress window: 20 steps of 40 ms, about 0.8 seconds in
    // all. The flag becomes true only if the thread was not asked to stop, which shows whether the
    // quit interrupted it.
    struct Copy : juce::ThreadWithProgressWindow
    {
        Copy() : ThreadWithProgressWindow("Copying", true, false, 10000) {}
        void run() override
        {
            for (int i = 0; i < 20 && !threadShouldExit(); ++i)
            {
                setProgress(i / 20.0);
                sleep(40);
            }
            completed = !threadShouldExit();
        }
        std::atomic<bool> completed{false};
    };
    Copy copy;
    copy.launchThread();
    auto* question = new juce::AlertWindow("Question", "Really?", juce::MessageBoxIconType::QuestionIcon);
    question->addButton("OK", 1);
    int result = -1;
    question->enterModalState(true, juce::ModalCallbackFunction::create([&](int r) { result = r; }), true);
    // Both windows have to be modal before the quit is tried, because the number returned below
    // depends on it.
    ASSERT_TRUE(
        pumpUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 2; }));

    // The result counts both modal windows found, although only the question is dismissed. A value
    // above zero tells the caller to try again later.
    EXPECT_EQ(oc::ModalDismissal::dismissForQuit(), 2);
    // The callback gets 0, which differs from the 1 of the OK button and from the initial -1, so a
    // dismissal can be told from an answer.
    EXPECT_TRUE(pumpUntil([&] { return result == 0; })) << "the dialog is dismissed with 0";
    // The quit retries while the progress window is there; its thread finishes its work meanwhile.
    EXPECT_TRUE(pumpUntil([&] { return oc::ModalDismissal::dismissForQuit() == 0; }, 10000));
    EXPECT_TRUE(copy.completed) << "the copy ran to its end";
}

TEST(ForegroundDebouncer, OnlyASettledChangeIsTold)
{
    bool focused = true;
    juce::Array<bool> told;
    // The first function reads the current focus and the second receives the settled result. Both
    // use locals of this test, so they are declared before the debouncer.
    oc::ForegroundDebouncer debouncer([&] { return focused; }, [&](bool f) { told.add(f); });
    // A dialog opening takes the focus for a moment and gives it back.
    focused = false;
    // The focus is away for only 50 ms, which has to be shorter than settleMilliseconds. The later
    // wait runs past that time, so a change reported late would be caught too.
    debouncer.focusChanged();
    pumpFor(50);
    focused = true;
    debouncer.focusChanged();
    pumpFor(oc::ForegroundDebouncer::settleMilliseconds + 200);
    EXPECT_TRUE(told.isEmpty());
    // This time the focus stays away, so exactly one change to false is told, and isForeground()
    // must agree with it.
    focused = false;
    debouncer.focusChanged();
    EXPECT_TRUE(pumpUntil([&] { return told.size() == 1; }));
    EXPECT_FALSE(told[0]);
    EXPECT_FALSE(debouncer.isForeground());
}

TEST(MainAppWindowBounds, DefaultAndRestoredBoundsFitTheWorkArea)
{
    const juce::Rectangle<int> big(0, 0, 1920, 1080), small(0, 0, 1000, 700);
    // In the big area the default is 1024 by 750, centred at x 448 and y 165. The small area is
    // less than that in both directions, so the window fills it.
    EXPECT_EQ(oc::MainAppWindow::defaultBounds(big), big.withSizeKeepingCentre(1024, 750));
    EXPECT_EQ(oc::MainAppWindow::defaultBounds(small), small);
    // A state is written as "x y width height". Empty text, or text starting with "fs", falls back
    // to the default. A size of 300 by 200 is raised to 800 by 600 at the same position. A
    // position outside the area keeps the size 900 by 650 but is centred, which gives x 510 and y
    // 215.
    const struct
    {
        const char* state;
        juce::Rectangle<int> expected;
    } cases[] = {
        {"100 80 900 650", {100, 80, 900, 650}},
        {"", big.withSizeKeepingCentre(1024, 750)},
        {"fs 1 2 3 4", big.withSizeKeepingCentre(1024, 750)},
        {"100 80 300 200", {100, 80, 800, 600}}, // below the smallest size
        {"5000 4000 900 650", juce::Rectangle<int>(900, 650).withCentre(big.getCentre())}, // a display gone
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(oc::MainAppWindow::restoredBounds(c.state, big), c.expected);
    }
    // Writing bounds out and reading them back must give the same rectangle when it is large
    // enough and lies within the area.
    EXPECT_EQ(oc::MainAppWindow::restoredBounds(oc::MainAppWindow::stateOf({10, 20, 900, 700}), big),
              juce::Rectangle<int>(10, 20, 900, 700));
}
