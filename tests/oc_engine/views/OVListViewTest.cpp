/*
 * Checks how a list view turns a node tree into rows and which library answers it passes to its
 * listener. Tests open the library, then make() builds the view on a root node and adds the
 * recording listener. Selections go through the library, and the answers wait on a GUI queue that
 * the test drains by hand. That makes it possible to overlap selections, inject late answers and
 * close the view while an answer is still queued.
 */
#include "common/Eventually.h"
#include "common/engine/LibraryFixture.h"
#include "ManualGuiQueue.h"

#include <oc_engine/views/OVListViewImp.h>

using orvane_test::eventually;
using orvane_test::LibraryFixture;

namespace
{
class Heard : public oc::OVListView::Listener
{
public:
    void onOVListViewRefresh() override { ++refreshes; }
    void onOVListViewPrepareFinished(oc::IOVNode::Ptr requested, oc::IOVNode::Ptr prepared) override
    {
        finished.push_back({requested, prepared});
    }
    void onOVListViewPrepareInterrupted(oc::IOVNode::Ptr node) override { interrupted.push_back(node); }
    void onOVListViewPrepareError(oc::IOVNode::Ptr node, juce::String message) override
    {
        errors.push_back(message);
    }
    int refreshes = 0;
    std::vector<std::pair<oc::IOVNode::Ptr, oc::IOVNode::Ptr>> finished;
    std::vector<oc::IOVNode::Ptr> interrupted;
    std::vector<juce::String> errors;
};

oc::OVNode::Ptr node(int kind, const juce::String& name)
{
    return oc::OVNode::New(oc::OVNodeData::New(kind, name, "icon", {}, {}));
}
} // namespace

class OVListViewTest : public LibraryFixture
{
protected:
    // The view closes and goes before the fixture takes the library down, and the drain comes
    // while the queue still exists. Closing must bear repetition, because one test has already
    // closed the view when this runs.
    void TearDown() override
    {
        if (view != nullptr)
            view->aboutToClose();
        view = nullptr;
        gui.synchronize();
        LibraryFixture::TearDown();
    }

    void make(oc::IOVNode::Ptr root)
    {
        view = new oc::OVListViewImp(library.get(), gui, root, false);
        view->addListener(&heard);
    }

    bool pumpUntil(const std::function<bool()>& condition)
    {
        // Drains on every poll, since a queued answer would otherwise stay undelivered and the
        // condition could not become true.
        return eventually([&] {
            gui.synchronize();
            return condition();
        });
    }

    juce::String rowsText()
    {
        // A row reads name:height, then i for a shown icon and > for a disclosure button, so an
        // unnamed 22-high row is ":22".
        juce::StringArray result;
        for (int i = 0; i < view->getEntryCount(); ++i)
        {
            auto& row = view->getEntry(i);
            result.add(row.getName() + ":" + juce::String(row.getHeight()) + (row.getShowIcon() ? "i" : "")
                       + (row.getShowDisclosureButton() ? ">" : ""));
        }
        return result.joinIntoString(",");
    }

    orvane_test::ManualGuiQueue gui;
    Heard heard;
    juce::ReferenceCountedObjectPtr<oc::OVListViewImp> view;
};

TEST_F(OVListViewTest, RowsFlattenChildrenAndGrandchildrenWithoutAnUnnamedLeadingSection)
{
    openLibrary();
    auto root = node(0, "root");
    auto leading = node(3, "");
    leading->addChild(node(27, "Play next"));
    leading->addChild(node(26, "New Playlist..."));
    root->addChild(leading);
    // Unnamed like the first section, but not in the leading place, so it keeps a row of its own,
    // the ":22" between the two groups.
    auto later = node(3, "");
    later->addChild(node(18, "Playlists"));
    root->addChild(later);
    root->addChild(node(6, "Favorites"));
    make(root.get());

    EXPECT_EQ(heard.refreshes, 1) << "adding a listener refreshes it at once";
    EXPECT_EQ(rowsText(), "Play next:30,New Playlist...:30i,:22,Playlists:30i>,Favorites:30i>");
    // Indexes count visible rows: two children of the dropped section take 0 and 1, so the later
    // section is at 2. A node without a row gives -1.
    EXPECT_EQ(view->findIndexOfNode(later.get()), 2);
    EXPECT_EQ(view->findIndexOfNode(leading.get()), -1);
    for (int i = 0; i < view->getEntryCount(); ++i)
        EXPECT_TRUE(view->getEntry(i).isSection());
}

TEST_F(OVListViewTest, RowsOfStationsListsAndPlaylistsDescribeTheirSource)
{
    auto& s = seed();
    const auto radioID = s.addRadio("Jazz FM", 5);
    s.db->ExecNonQuery("UPDATE Radio SET UserStarted=1, Favorite=1, Genres='Jazz', Bitrate=128, Format=1 "
                       "WHERE RadioID=" + juce::String(radioID));
    const auto playlistID = s.addPlaylist("Road");
    s.db->ExecNonQuery("UPDATE Playlist SET UserStarted=1, Favorite=1 WHERE PlaylistID=" + juce::String(playlistID));
    openLibrary();

    // No view or node goes with this request; its prepared node is taken from the recorded event
    // and becomes the root below.
    library->getFavorites(nullptr, nullptr);
    auto favourites = expectEvent("onLibraryNodePrepared").prepared;
    make(favourites);
    ASSERT_EQ(view->getEntryCount(), 2);
    auto& radio = view->getEntry(0);
    EXPECT_EQ(radio.getName(), "Jazz FM");
    EXPECT_EQ(radio.getGenre(), "Jazz");
    EXPECT_EQ(radio.getDescription2(), radio.getFormat());
    EXPECT_TRUE(radio.getIsFavorite());
    EXPECT_EQ(radio.getHeight(), 66);
    EXPECT_EQ(radio.getTypeIcon(), "station.svg");
    EXPECT_FALSE(radio.getShowDisclosureButton());
    auto& playlist = view->getEntry(1);
    EXPECT_EQ(playlist.getTypeIcon(), "playlist.svg");
    EXPECT_EQ(playlist.getHeight(), 44);
    EXPECT_TRUE(playlist.getShowTypeIcon());
    EXPECT_EQ(playlist.getGenre(), "");

    // Deleting the shown favourite radio removes its row.
    const int before = heard.refreshes;
    view->deleteTrackSource(dynamic_cast<oc::OVTrackSource*>(radio.getIOVNode()->getData().get()));
    // Rows are fetched again after the refresh; the references taken above belong to the earlier
    // rows.
    ASSERT_TRUE(pumpUntil([&] { return heard.refreshes > before; }));
    ASSERT_EQ(view->getEntryCount(), 1);
    EXPECT_EQ(view->getEntry(0).getName(), "Road");
}

TEST_F(OVListViewTest, ANewerSelectionOvertakesOlderOnesAndTheirLateAnswersAreDropped)
{
    openLibrary();
    auto root = node(0, "root");
    std::vector<oc::OVNode::Ptr> picks{node(6, "Favorites"), node(7, "Recently Played"), node(18, "Playlists")};
    for (auto& pick : picks)
        root->addChild(pick);
    make(root.get());

    // The worker may start on an older selection before the newer ones arrive; either way only the
    // newest one is answered.
    for (auto& pick : picks)
        view->selectNode(pick.get());
    ASSERT_TRUE(pumpUntil([&] { return !heard.finished.empty(); }));
    // The wait ends at the first answer, so another round lets a second one show up before the
    // count is checked.
    settle();
    gui.synchronize();
    ASSERT_EQ(heard.finished.size(), 1u);
    EXPECT_EQ(heard.finished[0].first.get(), picks[2].get());
    EXPECT_EQ(heard.finished[0].second->getData()->getKind(), 18);
    // How many selections get interrupted depends on timing, so just the newest one's absence is
    // checked.
    for (auto& overtaken : heard.interrupted)
        EXPECT_NE(overtaken.get(), picks[2].get());

    // A late answer for an older selection, and one meant for another view, are dropped; so is an
    // answer for a different node object that looks the same.
    heard.finished.clear();
    auto twin = node(18, "Playlists");
    // The selection is still picks[2]. The first three answers miss on node, view and object
    // identity in turn; the fourth matches and must be the single one reported.
    library->getPlaylists(view.get(), picks[0].get());
    library->getPlaylists(nullptr, picks[2].get());
    library->getPlaylists(view.get(), twin.get());
    library->getPlaylists(view.get(), picks[2].get());
    settle();
    ASSERT_TRUE(pumpUntil([&] { return !heard.finished.empty(); }));
    settle();
    gui.synchronize();
    ASSERT_EQ(heard.finished.size(), 1u);
    EXPECT_EQ(heard.finished[0].first.get(), picks[2].get());
}

TEST_F(OVListViewTest, NothingQueuedReachesAListenerAfterClose)
{
    openLibrary();
    auto root = node(0, "root");
    auto favourites = node(6, "Favorites");
    root->addChild(favourites);
    make(root.get());

    view->selectNode(favourites.get());
    // Plain eventually() rather than pumpUntil(), which would deliver the answer before the close.
    ASSERT_TRUE(eventually([&] { return !gui.isEmpty(); })) << "the library's answer waits on the GUI queue";
    view->aboutToClose();
    EXPECT_TRUE(gui.isEmpty()) << "closing ran what was queued";
    gui.synchronize();
    EXPECT_TRUE(heard.finished.empty());
}
