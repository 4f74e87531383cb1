/*
 * Tests the library navigation tree, its pickers and the playlist prompt with simulated clicks
 * against a core opened over a seeded database. The fixture fills the database first, opens the
 * core and then attaches a recorder that counts the navigation requests started and finished.
 * Tests build a node tree, wrap it in a list view, hand that to a widget on screen, click a row
 * and pump the message loop until the result shows. Results come back asynchronously, so an
 * expected change is polled for with pumpUntil, while the absence of a change is checked after a
 * fixed pumpFor pause.
 */
#include "../support/LightTheme.h"

#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/controls/stackcomponent/SlidingStackComponent.h>
#include <oc_juceui/general/CurrentSource.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/BrowseTree.h>
#include <oc_juceui/library/CreatePlaylistPanel.h>
#include <oc_juceui/library/LibraryPickerPanel.h>
#include <oc_juceui/library/NavigationListEntry.h>
#include <oc_juceui/library/NavigationTree.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_basics/settings/Options.h>
#include <oc_data/lookups/ServerLookup.h>
#include <oc_data/nodes/OVNode.h>

#include <sqlite3.h>

#include <map>

using orvane_test::pumpUntil;

namespace
{
// Keeps the second node of the finish event, which is the prepared one. The member stays null
// until the event arrives, so it doubles as the condition to wait on.
class PreparedNode : public oc::OVListView::Listener
{
public:
    void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr p) override { prepared = p; }
    oc::IOVNode::Ptr prepared;
};

// Records library announcements by source name. Prepared sources go into a plain list of names,
// while activated ones keep their track list too, so that a test can read the tracks afterwards.
class AnnouncedSources : public oc::ILibrary::Listener
{
public:
    void onLibraryTrackSourcePrepared(void*, oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source,
                                      oc::TrackList::Ptr) override
    {
        // The event may carry no source, and such an event leaves no name behind.
        if (source != nullptr)
            names.add(source->getName());
    }
    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source,
                                       oc::TrackList::Ptr list, bool, oc::IAudioSource::Ptr, bool,
                                       bool) override
    {
        // An activation counts only when it brings both a source and its track list, so a list
        // stored in the map is never null.
        if (source != nullptr && list != nullptr)
        {
            const juce::ScopedLock locked(lock);
            // A later activation under the same name replaces the earlier list.
            activeLists[source->getName()] = list;
        }
    }
    // Returns null until a source of that name has been activated, which lets a test poll it. It
    // takes the same lock as the writer because the map may change between polls.
    oc::TrackList::Ptr activeList(const juce::String& name)
    {
        const juce::ScopedLock locked(lock);
        auto found = activeLists.find(name);
        return found != activeLists.end() ? found->second : nullptr;
    }
    juce::StringArray names;
    juce::CriticalSection lock;
    std::map<juce::String, oc::TrackList::Ptr> activeLists;
};

// Collects pointers to the list's own track entries, in list order, without copying the tracks.
std::vector<oc::ITrackRef::Ptr> refsOf(const oc::TrackList& list)
{
    std::vector<oc::ITrackRef::Ptr> result;
    auto locked = list.getState();
    // The read lock is held for the whole walk, so that the tracks cannot be changed while their
    // addresses are taken.
    const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
    for (auto& ref : locked.state.tracks)
        result.push_back(const_cast<oc::TrackRef*>(&ref));
    return result;
}

// Finds the row component that shows an entry. Entries are compared by address, so pass the
// reference the view itself returns, since a copy would match no row. The result is null while the
// tree has not made the row yet, which is why the tests pump the message loop before they click.
oc::NavigationListEntry* rowOf(juce::Component& tree, const oc::OVListView::Entry& entry)
{
    return dynamic_cast<oc::NavigationListEntry*>(orvane_test::findShown(
        [&](juce::Component& c)
        {
            auto* row = dynamic_cast<oc::NavigationListEntry*>(&c);
            return row != nullptr && &row->getEntry() == &entry && tree.isParentOf(row);
        }));
}

class LibraryBrowsing : public orvane_test::CoreViewFixture
{
protected:
    // The seeding has to be complete before openCore(), because the tests expect the opened
    // library to list these sources.
    void SetUp() override
    {
        CoreViewFixture::SetUp();
        orvane_test::lightTheme();
        auto& s = seed();
        const auto jazz = s.addRadio("Jazz FM", 5);
        s.addRadio("Rock FM", 6);
        s.addRadio("News FM", 7);
        // Jazz FM becomes the only favourite among the three stations, which is the row the
        // favourites picker test looks for.
        s.db->ExecNonQuery("UPDATE Radio SET UserStarted=1, Favorite=1 WHERE RadioID=" + juce::String(jazz));
        s.addPlaylist("Road");
        s.addPlaylist("Work");
        s.addPersonalRadio("Mine");
        // Mix is the one playlist seeded with tracks: One, Two, Three, in that order. The track
        // order test reads them back through the library and reverses them.
        s.addList(s.addPlaylist("Mix"), 5,
                  {s.addTrack("Artist", "One"), s.addTrack("Artist", "Two"), s.addTrack("Artist", "Three")});
        // The statement has no WHERE clause and runs after Road, Work and Mix are added, so it
        // marks all three. A playlist added below it would stay unmarked.
        s.db->ExecNonQuery("UPDATE Playlist SET UserStarted=1");
        library = openCore();
        ASSERT_NE(library, nullptr);
        // The recorder needs the navigation object of the open core, so it can only be made after
        // openCore() has succeeded.
        busy = std::make_unique<orvane_test::NavigationRecorder>(*coreView->getCore().getNavigation(),
                                                                 *coreView);
    }
    void TearDown() override
    {
        // Teardown runs against the order of setup: the recorder refers to the core view and must
        // go before the base class takes that down.
        busy.reset();
        library = nullptr;
        CoreViewFixture::TearDown();
    }

    /** The node as the engine prepares it for a view showing it. */
    oc::IOVNode::Ptr prepare(oc::IOVNode::Ptr node)
    {
        // A temporary view is asked to select the very node it was made for, and the node from its
        // finish event is returned. After a timeout the expectation fails but the method still
        // returns, with null, so callers assert on the result before they use it.
        auto view = oc::ViewFactory::createListView(library.get(), *coreView, node, false);
        PreparedNode heard;
        view->addListener(&heard);
        view->selectNode(node);
        EXPECT_TRUE(pumpUntil([&] { return heard.prepared != nullptr; }));
        // The listener lives on this stack frame and has to be detached before the method returns.
        view->removeListener(&heard);
        view->aboutToClose();
        return heard.prepared;
    }

    oc::ILibrary::Ptr library;
    std::unique_ptr<orvane_test::NavigationRecorder> busy;
};

// Makes a node from a kind, a name and an optional icon, with the remaining node data left empty.
// It serves both for the containers and for simple rows.
oc::OVNode::Ptr plain(int kind, const juce::String& name, const juce::String& icon = {})
{
    return oc::OVNode::New(oc::OVNodeData::New(kind, name, icon, {}, {}));
}
} // namespace

// The suffix goes in front of "@2x" when there is one and otherwise in front of the extension. The
// cases also pin down that an upper-case "@2X" comes out in lower case and that a leading folder
// is dropped: "icons/station.svg" gives "station-Grey.svg".
TEST(NavigationListEntryIcons, TheGreyVariantGoesBeforeTheExtensionOrTheDoubleResolutionSuffix)
{
    const struct
    {
        const char *icon, *grey;
    } cases[] = {
        {"radio.png", "radio-Grey.png"},
        {"radio@2x.png", "radio-Grey@2x.png"},
        {"radio@2X.png", "radio-Grey@2x.png"},
        {"icons/station.svg", "station-Grey.svg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oc::NavigationListEntry::greyIconName(c.icon), juce::String(c.grey)) << c.icon;
}

// Shows one row of each kind in a single tree and checks its height, its visible parts and the
// effect of a click against the table below.
TEST_F(LibraryBrowsing, EachRowKindHasItsHeightItsPartsAndItsClick)
{
    // The outcome expected from a click. Rows marked doesNothing are not clicked at all in this
    // test, while isIgnored rows are clicked and must neither run a command nor select anything.
    enum Click
    {
        selects,
        runsNewPersonalRadio,
        runsNewPlaylist,
        isIgnored,
        doesNothing
    };
    // The two lookups differ in name, icon and subtext, and it is the subtext that the table ties
    // to the row's shape: 50 high with a description line, against 30 without one.
    auto withSubtext = oc::ServerLookup::New("Top", "top.png", {}, true, false, {}, 3, 0, true, false);
    withSubtext->setSubtext("The most played");
    auto withoutSubtext = oc::ServerLookup::New("New", "new.png", {}, true, false, {}, 3, 0, true, false);
    // The order matters: "favourites" is the only row that selects a node and stands last, because
    // the rows before it are checked with nothing selected in the view.
    const struct
    {
        const char* what;
        oc::OVNode::Ptr node;
        int height;
        bool icon, description1;
        Click click;
    } cases[] = {
        {"radio", oc::OVNode::New(oc::OVNodeData::Ptr(oc::Radio::New().get())), 75, false, false,
         doesNothing},
        {"lookup with subtext", oc::OVNode::New(oc::OVNodeData::Ptr(withSubtext.get())), 50, true, true,
         doesNothing},
        {"lookup", oc::OVNode::New(oc::OVNodeData::Ptr(withoutSubtext.get())), 30, true, false, doesNothing},
        {"section", plain(3, "Section"), 22, false, false, isIgnored},
        {"personal radio", oc::OVNode::New(oc::OVNodeData::Ptr(oc::OVPersonalRadio::New().get())), 75, false,
         false, doesNothing},
        {"playlist", oc::OVNode::New(oc::OVNodeData::Ptr(oc::OVPlaylist::New().get())), 50, false, true,
         doesNothing},
        {"caption", plain(13, "Caption"), 30, false, false, isIgnored},
        {"new personal radio", plain(25, "New Personal Radio...", "plus.png"), 30, true, false,
         runsNewPersonalRadio},
        {"new playlist", plain(26, "New Playlist...", "plus.png"), 30, true, false, runsNewPlaylist},
        {"favourites", plain(6, "Favorites", "favorites.png"), 30, true, false, selects},
    };
    // The rows hang under an unnamed group below the root. Neither container yields an entry of
    // its own, so the entry count equals the number of cases and entry i belongs to case i.
    auto root = plain(0, "root");
    auto group = plain(3, "");
    root->addChild(group);
    for (const auto& c : cases)
        group->addChild(dynamic_cast<oc::OVNode*>(c.node.get()));

    // Stands in for the application's handler of the two commands and counts how often each is
    // invoked.
    orvane_test::StubCommandTarget commandTarget(commands, {0x203000, 0x203010});
    oc::NavigationTree tree(*coreView);
    // The library and the list view are set before refreshEntries(), which builds the rows from
    // them.
    tree.setLibrary(library);
    auto view =
        oc::ViewFactory::createListView(library.get(), *coreView, oc::IOVNode::Ptr(root.get()), false);
    tree.setListView(view);
    tree.refreshEntries();
    orvane_test::OnScreen screen(tree, 360, 720);
    orvane_test::pumpFor(100); // the tree view makes its row components on the message loop
    ASSERT_EQ(view->getEntryCount(), (int) std::size(cases));

    for (int i = 0; i < (int) std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        auto* row = rowOf(tree, view->getEntry(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getHeight(), c.height);
        EXPECT_EQ(row->getIconButton().isVisible(), c.icon);
        EXPECT_EQ(row->getDescription1Label().isVisible(), c.description1);
        EXPECT_FALSE(row->getPlayButton().isVisible()) << "the engine's lists ask for no play button";

        // The counters run on through the whole loop, so each row is measured against the values
        // just before its own click.
        const int started = busy->started, newRadio = commandTarget.timesInvoked(0x203000),
                  newPlaylist = commandTarget.timesInvoked(0x203010);
        if (c.click == doesNothing)
            continue; // the track sources' clicks load them (the pickers' test follows one)
        screen.click(*row);
        // Both commands are checked after each click, so a row that runs the other row's command
        // fails as well.
        EXPECT_EQ(commandTarget.timesInvoked(0x203000), newRadio + (c.click == runsNewPersonalRadio ? 1 : 0));
        EXPECT_EQ(commandTarget.timesInvoked(0x203010), newPlaylist + (c.click == runsNewPlaylist ? 1 : 0));
        if (c.click == selects)
        {
            EXPECT_TRUE(pumpUntil([&] { return busy->started > started; }))
                << "a selection raises the busy signal";
            continue;
        }
        EXPECT_EQ(view->getSelectedNode(), nullptr) << "the row selects nothing";
        // Gives a request that starts late the time to show up before the count is compared.
        orvane_test::pumpFor(100);
        EXPECT_EQ(busy->started.load(), started);
    }
    busy->expectBalanced("after the clicks");
    orvane_test::writeScreenshot(tree, "navigation-tree-rows-light");
    oc::OVLookAndFeel dark;
    tree.setLookAndFeel(&dark);
    orvane_test::writeScreenshot(tree, "navigation-tree-rows-dark");
    // The heights in the table add up to 422, so in a tree 720 high a pixel five above the bottom
    // edge lies well below the last row and shows bare background.
    const auto below =
        tree.createComponentSnapshot(tree.getLocalBounds()).getPixelAt(5, tree.getHeight() - 5);
    EXPECT_EQ(below, dark.getBackgroundColor()) << "the rows stand on the palette's background";
    // The dark palette is declared after the tree and therefore destroyed before it, so the tree
    // has to let go of it here.
    tree.setLookAndFeel(nullptr);
    tree.aboutToClose();
}

// Clicks a node in the first page of a stack and expects a second page for it. Selecting the shown
// node once more must then refresh that page instead of adding a third.
TEST_F(LibraryBrowsing, AClickDrillsDownOntoTheStackAndRepreparingTheShownNodePushesNothing)
{
    // The flag tells whether the opened page must be a BrowseTree, as for the favourites, or a
    // navigation tree of another type, as for the playlists.
    const struct
    {
        const char* what;
        oc::IOVNode::Ptr node;
        bool browses;
    } cases[] = {
        {"favourites", library->getFavoritesNode(), true},
        {"playlists", library->getAllPlaylistsNode(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto root = plain(0, "root");
        auto group = plain(3, "");
        root->addChild(group);
        group->addChild(dynamic_cast<oc::OVNode*>(c.node.get()));
        oc::SlidingStackComponent stack;
        auto* tree = new oc::NavigationTree(*coreView);
        tree->setLibrary(library);
        tree->setListView(
            oc::ViewFactory::createListView(library.get(), *coreView, oc::IOVNode::Ptr(root.get()), false));
        tree->refreshEntries();
        stack.push(tree, true, true, false);
        // Declared after the stack, so the window goes away before the component it shows.
        orvane_test::OnScreen screen(stack, 360, 500);
        orvane_test::pumpFor(100);

        screen.click(*rowOf(*tree, tree->getListView()->getEntry(0)));
        // The stack grows and moves its focus in separate values, so both are awaited. Index 1 is
        // the page just opened above the first tree.
        ASSERT_TRUE(pumpUntil([&] { return stack.getStackSize() == 2 && stack.getStackFocusIndex() == 1; }));
        auto* page = dynamic_cast<oc::NavigationTree*>(stack.getContentComponentAtIndex(1));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(dynamic_cast<oc::BrowseTree*>(page) != nullptr, c.browses);
        busy->expectBalanced("after the drill-down");

        // Waiting for the started count to rise proves that the second selection really made a
        // request. Without it the balance check could pass before anything had begun.
        const int started = busy->started;
        auto shownView = page->getListView();
        shownView->selectNode(shownView->getIOVNode());
        EXPECT_TRUE(pumpUntil([&] { return busy->started > started; }));
        busy->expectBalanced("after preparing the shown node again");
        // A page pushed by mistake would arrive asynchronously, so the stack is given time before
        // its size is read.
        orvane_test::pumpFor(200);
        EXPECT_EQ(stack.getStackSize(), 2) << "the page on show takes the node in place";
        EXPECT_EQ(page->getListView(), shownView);
        stack.clearStack(false);
        coreView->flush();
    }
}

// Follows the click on a track source row through to its end: the source is loaded, the call-out
// box closes and the library announces the source to its listeners.
TEST_F(LibraryBrowsing, PickingAFavouriteClosesThePickerAndTheLibraryAnnouncesIt)
{
    AnnouncedSources announced;
    library->addListener(&announced, *coreView);
    // The node is prepared first, so that the picker's view has its entries as soon as it opens.
    auto favourites = prepare(library->getFavoritesNode());
    ASSERT_NE(favourites, nullptr);

    juce::Component host;
    orvane_test::OnScreen screen(host, 600, 600);
    auto panel = std::make_unique<oc::FavoritesPanel>(
        *coreView, library, oc::ViewFactory::createListView(library.get(), *coreView, favourites, false));
    panel->setSize(320, 400);
    // The call-out box takes ownership of the panel, so only this plain pointer is left to reach
    // it. It must not be used once the box has closed.
    auto* picker = panel.get();
    juce::CallOutBox::launchAsynchronously(std::move(panel), {30, 30, 40, 20}, &screen.getWindow());
    ASSERT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::CallOutBox>() != nullptr; }));
    auto view = picker->getTree().getListView();
    // Stays at -1 when the station is not listed, and the assertion below stops the test before
    // that value is used as an index.
    int jazz = -1;
    for (int i = 0; i < view->getEntryCount(); ++i)
        if (view->getEntry(i).getName() == "Jazz FM")
            jazz = i;
    ASSERT_GE(jazz, 0) << "the favourite station is listed";
    orvane_test::pumpFor(100);
    orvane_test::writeScreenshot(*picker, "favourites-picker-light");

    auto* row = rowOf(picker->getTree(), view->getEntry(jazz));
    ASSERT_NE(row, nullptr);
    screen.click(*row);
    // The picker and its rows go away with the box, so nothing below touches them.
    EXPECT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::CallOutBox>() == nullptr; }))
        << "the loaded source closes the picker";
    EXPECT_TRUE(pumpUntil([&] { return announced.names.contains("Jazz FM"); }));
    busy->expectBalanced("after the pick");
    // The listener is a local object and has to be detached from the library before it goes out of
    // scope.
    library->removeListener(&announced);
    coreView->flush();
}

// The recently played node is prepared once and shown in both palettes. No rows are expected, so
// the picker consists of its title alone.
TEST_F(LibraryBrowsing, AnEmptyPickerShowsItsTitleInBothPalettes)
{
    auto recent = prepare(oc::IOVNode::Ptr(plain(7, "Recently Played").get()));
    ASSERT_NE(recent, nullptr);
    oc::OVLookAndFeel dark;
    for (auto* palette : {static_cast<juce::LookAndFeel*>(&orvane_test::lightTheme()),
                          static_cast<juce::LookAndFeel*>(&dark)})
    {
        oc::RecentlyPlayedPanel panel(
            *coreView, library, oc::ViewFactory::createListView(library.get(), *coreView, recent, false));
        panel.setLookAndFeel(palette);
        panel.setSize(320, 400);
        EXPECT_EQ(panel.getTree().getNumRowsInTree(), 0);
        // The expected colour is asked of the palette in use, not written as a constant, so the
        // check holds for light and dark alike.
        EXPECT_EQ(panel.getTitle().findColour(juce::Label::textColourId),
                  dynamic_cast<oc::OVLookAndFeelBase*>(palette)->getDialogCaptionTextColour());
        orvane_test::writeScreenshot(panel, palette == &dark ? "empty-picker-dark" : "empty-picker-light");
        // The panel drops the palette before it is destroyed at the end of each pass.
        panel.setLookAndFeel(nullptr);
    }
}

// Runs the prompt with an empty name, with a usable name and with a database that cannot take the
// playlist. The box that follows shows which answer the library gave.
TEST_F(LibraryBrowsing, ANamedPlaylistIsCreatedAndConfirmedOnlyAfterTheLibraryAnswers)
{
    // A null boxTitle means that no message box may appear and that the prompt has to stay open.
    const struct
    {
        const char* name;
        bool breakStore;
        bool created;
        const char* boxTitle;
    } cases[] = {
        {"", false, false, nullptr},
        {"Evening", false, true, "Append to playlist"},
        {"Broken", true, false, "Error"},
    };
    juce::Component host;
    orvane_test::OnScreen screen(host, 600, 600);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With its table renamed, storing the playlist fails. Nothing renames it back, so this
        // case must remain the last one.
        if (c.breakStore)
            seed().db->ExecNonQuery("ALTER TABLE Playlist RENAME TO PlaylistGone");
        // No tracks are passed here, so the panel only has to create the playlist.
        auto page = std::make_unique<oc::CreatePlaylistPanel>(*coreView, library, nullptr,
                                                              std::vector<oc::ITrackRef::Ptr>{});
        page->setSize(300, 140);
        auto* prompt = page.get();
        juce::CallOutBox::launchAsynchronously(std::move(page), {30, 30, 40, 20}, &screen.getWindow());
        ASSERT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::CallOutBox>() != nullptr; }));
        prompt->getNameEditor().setText(c.name);
        screen.click(prompt->getOKButton());
        if (c.boxTitle == nullptr)
        {
            // There is no event to wait for when nothing should happen, hence the fixed pause.
            orvane_test::pumpFor(300);
            EXPECT_NE(orvane_test::findShown<juce::CallOutBox>(), nullptr)
                << "an empty name keeps the prompt";
            EXPECT_EQ(orvane_test::findShown<juce::AlertWindow>(), nullptr);
            // The prompt is still open and is dismissed by hand, so that the next case does not
            // find this box instead of its own.
            orvane_test::findShown<juce::CallOutBox>()->exitModalState(0);
            ASSERT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::CallOutBox>() == nullptr; }));
            continue;
        }
        EXPECT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::CallOutBox>() == nullptr; }));
        // The wait below stores the box it finds in this pointer, so a successful wait leaves it
        // set.
        juce::AlertWindow* box = nullptr;
        ASSERT_TRUE(
            pumpUntil([&] { return (box = orvane_test::findShown<juce::AlertWindow>()) != nullptr; }));
        EXPECT_EQ(box->getName(), juce::String(c.boxTitle));
        box->exitModalState(0);
        ASSERT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::AlertWindow>() == nullptr; }));
        // Looks in the database itself: exactly one playlist of that name must exist, so a request
        // sent twice would fail too.
        if (c.created)
            EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM Playlist WHERE Name='" +
                                              juce::String(c.name) + "'"),
                      1);
    }
}

// Takes the tracks of Mix, reverses them and creates a playlist from them. The stored positions
// must then follow the order handed to the prompt.
TEST_F(LibraryBrowsing, APlaylistNamedForThreeTracksHoldsThemInTheirOrder)
{
    AnnouncedSources announced;
    library->addListener(&announced, *coreView);
    auto playlists = prepare(library->getAllPlaylistsNode());
    ASSERT_NE(playlists, nullptr);
    auto view = oc::ViewFactory::createListView(library.get(), *coreView, playlists, false);
    // Activating Mix makes the library announce its track list, which is the way this test gets
    // hold of the track references.
    for (int i = 0; i < view->getEntryCount(); ++i)
        if (view->getEntry(i).getName() == "Mix")
            library->setActive(view->getEntry(i).getIOVNode(), false, false, false);
    ASSERT_TRUE(pumpUntil([&] { return announced.activeList("Mix") != nullptr; }));
    // The references point into the list that "announced" keeps for the rest of the test.
    auto refs = refsOf(*announced.activeList("Mix"));
    ASSERT_EQ(refs.size(), 3u);
    std::reverse(refs.begin(), refs.end()); // the order chosen, not the order of the source

    juce::Component host;
    orvane_test::OnScreen screen(host, 600, 600);
    auto page = std::make_unique<oc::CreatePlaylistPanel>(*coreView, library, nullptr, refs);
    page->setSize(300, 140);
    auto* prompt = page.get();
    juce::CallOutBox::launchAsynchronously(std::move(page), {30, 30, 40, 20}, &screen.getWindow());
    ASSERT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::CallOutBox>() != nullptr; }));
    prompt->getNameEditor().setText("Trio");
    screen.click(prompt->getOKButton());
    juce::AlertWindow* box = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (box = orvane_test::findShown<juce::AlertWindow>()) != nullptr; }));
    box->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::AlertWindow>() == nullptr; }));

    // The library confirms the playlist once it exists and appends the tracks right after: the rows
    // are awaited, not read at the confirmation.
    const auto storedTitles = [&]
    {
        // Each call runs the query afresh and finalizes its statement, so it can be repeated while
        // the rows are still being written.
        juce::StringArray stored;
        sqlite3_stmt* stmt = nullptr;
        // The playlist leads to its track list, then to the references and their tracks. The kind
        // is matched along with the id, and sorting by Pos makes the result show the stored order.
        seed().db->Prepare("SELECT Track.Title FROM Playlist JOIN TrackList ON TrackList.TrackSourceID = "
                           "Playlist.PlaylistID AND TrackList.TrackSourceKind = 5 JOIN TrackRef ON "
                           "TrackRef.TrackListID = TrackList.TrackListID JOIN Track ON Track.TrackID = "
                           "TrackRef.TrackID WHERE Playlist.Name = ? ORDER BY TrackRef.Pos",
                           &stmt);
        seed().db->BindText(&stmt, 1, "Trio");
        while (seed().db->Step(&stmt) == SQLITE_ROW)
            stored.add(juce::CharPointer_UTF8((const char*) sqlite3_column_text(stmt, 0)));
        seed().db->Finalize(&stmt);
        return stored.joinIntoString(",");
    };
    // The result of the wait is not checked. After a timeout the expectation below fails instead
    // and prints the titles that were actually stored.
    pumpUntil([&] { return storedTitles() == "Three,Two,One"; });
    EXPECT_EQ(storedTitles(), "Three,Two,One");
    library->removeListener(&announced);
    coreView->flush();
}

// The top bar's loading bar completes only when every started request has finished: quick clicks on
// different rows, a double click that plays, a failed lookup and an activation made by another panel must
// each leave the count balanced.
TEST_F(LibraryBrowsing, EveryRequestOfTheBusySignalFinishesExactlyOnce)
{
    oc::Options::HomePageUrl("http://127.0.0.1:9"); // nothing listens there: the lookup fails at once
    // Prepared up front for the second half of the test, where the same tree switches over to the
    // playlists.
    auto playlists = prepare(library->getAllPlaylistsNode());
    ASSERT_NE(playlists, nullptr);
    auto lookup = oc::ServerLookup::New("Top", "top.png", {}, true, false, {}, 3, 0, true, false);
    auto root = plain(0, "root");
    auto group = plain(3, "");
    root->addChild(group);
    group->addChild(plain(6, "Favorites", "favorites.png"));
    group->addChild(plain(7, "Recently Played", "recent.png"));
    group->addChild(oc::OVNode::New(oc::OVNodeData::Ptr(lookup.get())));

    oc::NavigationTree tree(*coreView);
    tree.setLibrary(library);
    auto view =
        oc::ViewFactory::createListView(library.get(), *coreView, oc::IOVNode::Ptr(root.get()), false);
    tree.setListView(view);
    tree.refreshEntries();
    orvane_test::OnScreen screen(tree, 360, 400);
    orvane_test::pumpFor(100);

    // Pointer sync is off for these two clicks only, so that the second can follow while the first
    // request is still open.
    screen.setPointerSync(false);
    screen.click(*rowOf(tree, view->getEntry(0)));
    screen.click(*rowOf(tree, view->getEntry(1)));
    screen.setPointerSync(true);
    busy->expectBalanced("after two quick clicks");
    // A balance of zero started against zero finished would also pass, so the count has to show at
    // least one request for each click.
    EXPECT_GE(busy->started.load(), 2);

    screen.click(*rowOf(tree, view->getEntry(2)));
    busy->expectBalanced("after a failed lookup");

    // A double click on a playlist of the playlists' own tree plays it.
    tree.setListView(oc::ViewFactory::createListView(library.get(), *coreView, playlists, false));
    // The tree has a new view now, so its entries are rebuilt and their components awaited before
    // a row is looked up.
    tree.refreshEntries();
    orvane_test::pumpFor(100);
    auto shown = tree.getListView();
    ASSERT_GE(shown->getEntryCount(), 1);
    // Set only when the playlist is found, so the assertion below tells a missing row from a
    // double click without effect.
    oc::IOVNode::Ptr road;
    for (int i = 0; i < shown->getEntryCount(); ++i)
        if (shown->getEntry(i).getName() == "Road")
        {
            road = shown->getEntry(i).getIOVNode();
            screen.doubleClick(*rowOf(tree, shown->getEntry(i)));
        }
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            auto current = oc::CurrentSource::of(coreView->getCore());
            return current != nullptr && current->getName() == "Road";
        }))
        << "the double click plays the playlist";
    busy->expectBalanced("after a double click");

    // Another panel activates a source: no request of this tree was open for it.
    const int started = busy->started;
    // Calls the library directly instead of clicking a row, as another panel would.
    for (int i = 0; i < shown->getEntryCount(); ++i)
        if (shown->getEntry(i).getName() == "Work")
            library->setActive(shown->getEntry(i).getIOVNode(), true, false, false);
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            auto current = oc::CurrentSource::of(coreView->getCore());
            return current != nullptr && current->getName() == "Work";
        }));
    busy->expectBalanced("after an activation from elsewhere");
    // The count must be unchanged, not just balanced: a finish without a start, or an extra pair
    // of both, would each be wrong here.
    EXPECT_EQ(busy->started.load(), started);
    tree.aboutToClose();
}
