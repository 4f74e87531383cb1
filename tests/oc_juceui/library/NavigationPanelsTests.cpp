/*
 * Tests the panels around the library navigation: the details pane, the list table, the station
 * list, the header with its back arrow and the side tree. The fixture opens the core and offers
 * small node trees as list views, which the tests hand to a panel inside a backdrop on screen.
 * Some steps click or select and then pump until the panel follows. Others call the list-view
 * events directly to check a state at an exact moment. The palettes are swapped on the backdrop
 * and taken off again before they are destroyed.
 */
#include "SourcePanelsFixture.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/NavigationDetailsPanel.h>
#include <oc_juceui/library/NavigationListPanel.h>
#include <oc_juceui/library/NavigationListTableCell.h>
#include <oc_juceui/library/NavigationPanel.h>
#include <oc_juceui/library/OVPersonalRadioPanel.h>
#include <oc_juceui/library/RadioStationListPanel.h>
#include <oc_juceui/library/StationListsPanel.h>
#include <oc_juceui/library/TrackSourceDetailPanel.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_data/nodes/OVNode.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;
using orvane_test::screenshot;

namespace
{
// Makes a node with just a kind and a name, all other node data being empty.
oc::OVNode::Ptr plain(int kind, const juce::String& name)
{
    return oc::OVNode::New(oc::OVNodeData::New(kind, name, {}, {}, {}));
}

class NavigationPanelsTest : public orvane_test::SourcePanelsFixture
{
protected:
    void SetUp() override
    {
        SourcePanelsFixture::SetUp();
        sourceNamed("Road"); // opens the core
    }

    /** A list view over a root holding the given nodes. */
    oc::OVListView::Ptr listOf(std::initializer_list<oc::OVNode::Ptr> nodes)
    {
        // The nodes go under an unnamed group, which adds no row of its own, so entry 0 is the
        // first node passed in. An empty list gives a view without entries.
        auto root = plain(0, "Library");
        auto group = plain(3, "");
        root->addChild(group);
        for (auto& node : nodes)
            group->addChild(node);
        return oc::ViewFactory::createListView(library.get(), *coreView, oc::IOVNode::Ptr(root.get()), false);
    }

    // Returns the first entry with this name, or -1 when there is none. The -1 also lets a test
    // poll until a row has appeared.
    int rowNamed(const oc::OVListView::Ptr& view, const juce::String& name)
    {
        for (int i = 0; i < view->getEntryCount(); ++i)
            if (view->getEntry(i).getName() == name)
                return i;
        return -1;
    }
};
} // namespace

// Selects sources one after another in the favourites view and expects the pane to swap in the
// matching panel. It then deletes the shown source and finally moves the pane on to another view.
TEST_F(NavigationPanelsTest, TheDetailsPaneShowsWhatItsListViewOpensAndDropsARemovedSource)
{
    oc::NavigationDetailsPanel pane(*coreView);
    orvane_test::Backdrop backdrop(pane);
    orvane_test::OnScreen screen(backdrop, 800, 600);
    auto view = oc::ViewFactory::createListView(library.get(), *coreView, library->getFavoritesNode(), false);
    pane.onLibraryLoaded(library, view);
    // The view is asked for the node it already shows, so it fills its own entries and opens
    // nothing in the pane.
    view->selectNode(library->getFavoritesNode());
    ASSERT_TRUE(pumpUntil([&] { return rowNamed(view, "Road") >= 0; }))
        << "the view takes its own node in place";
    EXPECT_EQ(pane.getShownComponent(), nullptr);

    // Each source kind has its own panel class, so the check is a type test on the component the
    // pane shows.
    const struct
    {
        const char* source;
        std::function<bool(juce::Component*)> isPanel;
    } cases[] = {
        {"Road", [](juce::Component* c) { return dynamic_cast<oc::PlaylistPanel*>(c) != nullptr; }},
        {"Mine", [](juce::Component* c) { return dynamic_cast<oc::OVPersonalRadioPanel*>(c) != nullptr; }},
        {"Jazz FM", [](juce::Component* c) { return dynamic_cast<oc::InternetRadioPanel*>(c) != nullptr; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        // Looked up again for each case, in the same view, because opening a source leaves the
        // favourites list in place.
        const int row = rowNamed(view, c.source);
        ASSERT_GE(row, 0);
        view->selectNode(view->getEntry(row).getIOVNode());
        ASSERT_TRUE(pumpUntil([&] { return c.isPanel(pane.getShownComponent()); }));
        EXPECT_EQ(pane.getShownComponent()->getBounds(), pane.getLocalBounds());
        EXPECT_EQ(pane.getShownTrackSource()->getName(), juce::String(c.source));
    }

    // Deleting the shown station takes its panel away.
    library->deleteTrackSource(pane.getShownTrackSource());
    // The last case left Jazz FM on show, so that is the station deleted. The pane has to drop
    // both the panel and its reference to the source.
    ASSERT_TRUE(pumpUntil([&] { return pane.getShownComponent() == nullptr; }));
    EXPECT_EQ(pane.getShownTrackSource(), nullptr);

    // A prepared list node opens the list panel of its entries.
    auto lists = listOf({plain(6, "Favorites")});
    // The library is the same as before but the view is new, and from here on the pane must follow
    // the new one.
    pane.onLibraryLoaded(library, lists);
    lists->selectNode(lists->getEntry(0).getIOVNode());
    ASSERT_TRUE(pumpUntil(
        [&] { return dynamic_cast<oc::NavigationListPanel*>(pane.getShownComponent()) != nullptr; }));
    auto* listPanel = dynamic_cast<oc::NavigationListPanel*>(pane.getShownComponent());
    EXPECT_EQ(listPanel->getHeader().getTitle().getText(), "Favorites");
    // The rows arrive after the panel does. At least three are expected, as Road, Mine and Jazz FM
    // were all found among the favourites above.
    EXPECT_TRUE(pumpUntil([&] { return listPanel->getTable().getNumRows() >= 3; }));
    screenshot(backdrop, "navigation-list-panel-light");
    // The pane is closed before the two views it was given.
    pane.aboutToClose();
    view->aboutToClose();
    lists->aboutToClose();
}

// Covers the table's clicks, its waiting cells, its error box and its header text. The three rows
// are a plain list, a command row and a second list that serves for the errors.
TEST_F(NavigationPanelsTest, TheListTableSelectsByNameShowsAWheelAndReportsAnErrorWithoutBlocking)
{
    orvane_test::StubCommandTarget commandTarget(commands, {0x203000, 0x203010});
    auto view = listOf({plain(6, "Favorites"), plain(26, "New Playlist..."), plain(7, "Recently Played")});
    oc::NavigationListTable table(*coreView, library, view);
    orvane_test::Backdrop backdrop(table);
    orvane_test::OnScreen screen(backdrop, 600, 300);
    table.updateContent();
    pumpFor(100);
    ASSERT_EQ(table.getNumRows(), 3);
    EXPECT_EQ(table.getHeader().getColumnName(1), "NAME") << "the light palette capitalises headers";

    // The table's animated rows hold the cells one level down, where JUCE's lookup does not reach.
    const auto cell = [&](int row, int column)
    {
        // Searches the shown components anew on each call, so no pointer to a cell is kept across
        // an update of the table. The result is null when no such cell is on screen.
        return dynamic_cast<oc::NavigationListTableCell*>(orvane_test::findShown(
            [&](juce::Component& c)
            {
                auto* found = dynamic_cast<oc::NavigationListTableCell*>(&c);
                return found != nullptr && table.isParentOf(found) && found->getRow() == row &&
                       found->getColumn() == column;
            }));
    };
    ASSERT_NE(cell(0, 1), nullptr);
    EXPECT_FALSE(cell(0, 2)->getLabelButton().isClickable()) << "only names are clickable";

    // A click on a name selects its node; its cell waits while the node is prepared.
    screen.click(cell(0, 1)->getLabelButton());
    EXPECT_TRUE(pumpUntil([&] { return view->getSelectedNode() == view->getEntry(0).getIOVNode(); }));
    const auto node = view->getEntry(0).getIOVNode();
    // The select and finish events are called by hand, so the wheel can be checked between them
    // without racing the real preparation.
    table.onOVListViewSelectNode(node);
    EXPECT_NE(cell(0, 1)->getProgressWheel(), nullptr);
    EXPECT_EQ(cell(0, 2)->getProgressWheel(), nullptr) << "only the name column waits";
    EXPECT_EQ(cell(2, 1)->getProgressWheel(), nullptr);
    // The first argument names the node that was waited for and is enough to stop its wheel, even
    // with no prepared node to show.
    table.onOVListViewPrepareFinished(node, nullptr);
    EXPECT_EQ(cell(0, 1)->getProgressWheel(), nullptr);
    // Row 1 is the new playlist node, so the click must run the command 0x203010 once.
    screen.click(cell(1, 1)->getLabelButton());
    EXPECT_EQ(commandTarget.timesInvoked(0x203010), 1) << "the new-playlist row runs its command";

    // An error arrives inside a list-view event: the event returns while its box is open (no nested loop),
    // and a second error does not stack a second box.
    table.onOVListViewPrepareError(view->getEntry(2).getIOVNode(), "The directory cannot be reached");
    // Looked up without pumping first, so the box must already be open when the event returns.
    juce::AlertWindow* box = orvane_test::findShown<juce::AlertWindow>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isCurrentlyModal());
    table.onOVListViewPrepareError(view->getEntry(2).getIOVNode(), "Again");
    // The visitor returns false for each component, so the search never stops early and counts all
    // the message boxes on screen.
    int boxes = 0;
    orvane_test::findShown(
        [&](juce::Component& c)
        {
            boxes += dynamic_cast<juce::AlertWindow*>(&c) != nullptr ? 1 : 0;
            return false;
        });
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(box->getName(), "Error");
    box->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::AlertWindow>() == nullptr; }));
    // A second box that was only put off until the first closed would appear during this pause.
    pumpFor(200);
    EXPECT_EQ(orvane_test::findShown<juce::AlertWindow>(), nullptr) << "one box for the burst";

    oc::OVLookAndFeel dark;
    // The table has no palette of its own and takes the one set on the backdrop, its parent. The
    // header text must change with it, from "NAME" to "Name".
    backdrop.setLookAndFeel(&dark);
    EXPECT_EQ(table.getHeader().getColumnName(1), "Name") << "the dark palette keeps the case";
    backdrop.setLookAndFeel(nullptr);
    table.aboutToClose();
}

// Checks the layout with fixed numbers, so the view needs no entries and the header texts are set
// by hand.
TEST_F(NavigationPanelsTest, TheRadioStationListShowsItsListsNameOverItsSearchRow)
{
    auto view = listOf({});
    oc::RadioStationListPanel panel(*coreView, library, view);
    orvane_test::Backdrop backdrop(panel);
    orvane_test::OnScreen screen(backdrop, 800, 200);
    panel.getHeader().getTitle().setText("Stations", juce::dontSendNotification);
    panel.getHeader().getFirstLink().setButtonText("Top 100");
    panel.getHeader().getSecondLink().setButtonText("All");
    // Lays the header out again now that its title and links have their texts.
    panel.getHeader().resized();
    EXPECT_EQ(panel.getHeader().getSecondLabel().getText(), "Library");
    EXPECT_TRUE(panel.getHeader().getSecondLabel().isVisible());
    // At a width of 800 the panel leaves one pixel free on the right, hence 799. The header ends
    // at 60 and the search row starts at 75, which leaves a gap of 15.
    EXPECT_EQ(panel.getHeader().getBounds(), juce::Rectangle<int>(0, 0, 799, 60));
    EXPECT_EQ(panel.getSearchPanel().getBounds(), juce::Rectangle<int>(0, 75, 799, 80));
    EXPECT_EQ(panel.getSearchPanel().getSearchEditor().getWidth(), 160);
    EXPECT_FALSE(panel.getSearchPanel().getTrackDetectionToggle().getToggleState());
    screenshot(backdrop, "radio-station-list-light");
    oc::OVLookAndFeel dark;
    backdrop.setLookAndFeel(&dark);
    screenshot(backdrop, "radio-station-list-dark");
    backdrop.setLookAndFeel(nullptr);

    // A narrow header gives the list's name's room to the title.
    backdrop.setSize(260, 200);
    EXPECT_FALSE(panel.getHeader().getSecondLabel().isVisible());
    panel.aboutToClose();
}

// Pushes three titled pages and moves the focus to the middle one, to show that the title and the
// arrow follow the focused page and not the topmost.
TEST_F(NavigationPanelsTest, TheNavigationHeaderGoesBackOnlyFromAPageAboveTheFirst)
{
    juce::Component host;
    oc::NavigationHeader header(*coreView);
    oc::SlidingStackComponent stack;
    header.setTargetStack(&stack);
    host.addAndMakeVisible(header);
    host.addAndMakeVisible(stack);
    header.setBounds(0, 0, 400, 44);
    // The stack starts where the 44 pixel header ends, and 44 plus 300 fills the host's height of
    // 344.
    stack.setBounds(0, 44, 400, 300);
    orvane_test::OnScreen screen(host, 400, 344);

    auto* first = new juce::Component();
    // The title belongs to the page and is set before the push, so the header finds it as soon as
    // the page gets the focus.
    oc::NavigationHeader::setTitle(first, "Favorites");
    stack.push(first, true, true, false);
    EXPECT_EQ(header.getTitleButton().getButtonText(), "Favorites");
    EXPECT_FALSE(header.isBackButtonShown());
    EXPECT_FALSE(header.getTitleButton().isClickable());

    for (const char* title : {"Jazz", "Live"})
    {
        auto* page = new juce::Component();
        oc::NavigationHeader::setTitle(page, title);
        stack.push(page, true, true, false);
    }
    // The focus moves to index 1 without animation, so that Jazz has one page below it and one
    // above.
    stack.setStackFocusIndex(1, false);
    EXPECT_EQ(header.getTitleButton().getButtonText(), "Jazz");
    EXPECT_TRUE(header.isBackButtonShown());
    EXPECT_TRUE(header.getTitleButton().isClickable());
    EXPECT_GT(header.getTitleButton().getX(), header.getBackButton().getRight())
        << "the title follows the arrow";

    // Going back pops the focused page and everything above it.
    screen.click(header.getTitleButton());
    // Three pages become one: Jazz and Live both go, and Favorites at index 0 remains.
    ASSERT_TRUE(pumpUntil([&] { return stack.getStackSize() == 1; }));
    EXPECT_EQ(header.getTitleButton().getButtonText(), "Favorites");
    EXPECT_FALSE(header.isBackButtonShown());
    // The stack was declared after the header and is destroyed first, so the header must let go of
    // it before the test ends.
    header.setTargetStack(nullptr);
    stack.clearStack(false);
}

// Both panels build their tree from a list view made by listOf(), and the row count must equal the
// number of nodes passed in.
TEST_F(NavigationPanelsTest, TheStationListsPickerAndTheSideNavigationShowTheirListViewsTree)
{
    auto lists = listOf({plain(6, "Favorites"), plain(7, "Recently Played")});
    {
        oc::StationListsPanel picker(*coreView, library, lists);
        orvane_test::Backdrop backdrop(picker);
        orvane_test::OnScreen screen(backdrop, 320, 400);
        ASSERT_EQ(picker.getStack().getStackSize(), 1);
        auto* tree = dynamic_cast<oc::StationListsTree*>(picker.getStack().getContentComponentAtIndex(0));
        ASSERT_NE(tree, nullptr);
        // The same text as the name listOf() gives to the root node.
        EXPECT_EQ(picker.getHeader().getTitleButton().getButtonText(), "Library");
        EXPECT_EQ(picker.getHeader().getComponentID(), "StationListsPanel_Header");
        pumpFor(100);
        EXPECT_EQ(tree->getNumRowsInTree(), 2);
        screenshot(backdrop, "station-lists-picker-light");
    }

    auto side = listOf({plain(6, "Favorites"), plain(7, "Recently Played"), plain(17, "Personal Radios")});
    oc::NavigationPanel panel(*coreView);
    orvane_test::Backdrop backdrop(panel);
    orvane_test::OnScreen screen(backdrop, 300, 500);
    panel.onLibraryLoaded(library, side);
    pumpFor(100);
    EXPECT_EQ(panel.getHeader().getTitle().getText(), "Library");
    EXPECT_EQ(panel.getTree().getNumRowsInTree(), 3);
    // The tree fills the rest of the panel below the header: 61 plus 439 makes the full height of
    // 500, with one pixel left free on the right.
    EXPECT_EQ(panel.getTree().getBounds(), juce::Rectangle<int>(0, 61, 299, 439));
    panel.onLibraryLoaded(library, side); // the same library again keeps the tree
    EXPECT_EQ(panel.getTree().getNumRowsInTree(), 3);
    oc::OVLookAndFeel dark;
    backdrop.setLookAndFeel(&dark);
    screenshot(backdrop, "side-navigation-dark");
    // The dark palette is declared last and destroyed first, so the backdrop drops it while it
    // still exists.
    backdrop.setLookAndFeel(nullptr);
    panel.aboutToClose();
}
