/*
 * Checks how the library activates, resumes and prepares track sources, and how its fixed node
 * trees are built. An activation is requested by local id, server id or node and answered by an
 * event; the tests compare that event with the library's shared state and with the stored settings
 * that remember the source. Rows are seeded into the database before the library is opened. Where
 * no event may come, settle() is called before the count is checked. The tree tests work without
 * an open library.
 */
#include "common/engine/LibraryFixture.h"

#include <oc_basics/settings/Options.h>
#include <oc_data/lookups/ServerLookup.h>

using orvane_test::LibraryFixture;

namespace
{
struct StoredSource
{
    juce::int64 id;
    int kind;
    bool live, split;
};

// Takes the four settings at one moment, so that a test can compare them as a set. An id and kind
// of 0 mean that no source is remembered.
StoredSource storedSource()
{
    return {oc::Options::CurrentTrackSourceID(), oc::Options::CurrentTrackSourceKind(),
            oc::Options::CurrentTrackSourceLive(), oc::Options::CurrentTrackSourceSplitStream()};
}

} // namespace

class LibraryActivationTest : public LibraryFixture
{
};

TEST_F(LibraryActivationTest, EachKindActivatesByIdWithItsListAndIsRemembered)
{
    struct Case
    {
        int kind;
        juce::int64 id;
    };
    const std::vector<Case> cases = {{1, seed().addRadio("Radio One", 77)},
                                     {4, seed().addPersonalRadio("Mix")},
                                     {5, seed().addPlaylist("Mine")}};
    openLibrary();
    int n = 0;
    for (const auto& c : cases)
    {
        // The last three arguments are play, live and split stream. Live is true only for the
        // radio and split stream only for the other two, so swapped flags would show in the event.
        // The counter n makes each pass wait for its own activation.
        library->setActive(c.id, c.kind, true, c.kind == 1, c.kind != 1);
        auto event = expectEvent("onLibraryTrackSourceActivated", ++n);
        ASSERT_NE(event.source, nullptr) << c.kind;
        EXPECT_EQ(event.source->getKind(), c.kind);
        EXPECT_EQ(event.source->getID(), c.id);
        ASSERT_NE(event.list, nullptr);
        EXPECT_EQ(event.list->getOwner(), event.source);
        EXPECT_NE(event.list->getTrackListID(), 0) << "a first activation stores an empty list";
        EXPECT_TRUE(event.play);
        EXPECT_EQ(event.live, c.kind == 1);
        EXPECT_EQ(event.splitStream, c.kind != 1);
        EXPECT_TRUE(event.source->getUserStarted());
        const auto stored = storedSource();
        EXPECT_EQ(stored.id, c.id);
        EXPECT_EQ(stored.kind, c.kind);

        oc::Library::SharedState::ReadAccess state(library->getSharedState());
        EXPECT_EQ(state->activeTrackSource, event.source);
        EXPECT_EQ(state->activeTrackList, event.list);
    }
    EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM TrackList"), 3);
    // The count helper is used to read a single value here: the flag must reach the playlist's row
    // and not just the object in memory.
    EXPECT_EQ(seed().db->ExecGetCount("SELECT UserStarted FROM Playlist WHERE PlaylistID = " +
                                      juce::String(cases[2].id)),
              1);
}

TEST_F(LibraryActivationTest, ReactivatingTheActiveSourceKeepsItsCaptureButStoresTheNewFlags)
{
    const auto radioID = seed().addRadio("Radio One", 77);
    openLibrary();
    library->setActive(radioID, 1, true, false, true);
    expectEvent("onLibraryTrackSourceActivated");
    // Both stream flags are the opposite of the first call. The running source keeps live = false
    // and split stream = true in the shared state, while the settings take live = true and split
    // stream = false. No second event is sent.
    library->setActive(radioID, 1, false, true, false);
    settle();

    EXPECT_EQ(recorder->count("onLibraryTrackSourceActivated"), 1);
    oc::Library::SharedState::ReadAccess state(library->getSharedState());
    EXPECT_FALSE(state->live);
    EXPECT_TRUE(state->splitStream);
    const auto stored = storedSource();
    EXPECT_TRUE(stored.live);
    EXPECT_FALSE(stored.split);
}

TEST_F(LibraryActivationTest, NodesWithoutTrackSourceDeactivateAndForgetTheSource)
{
    const auto playlistID = seed().addPlaylist("Mine");
    openLibrary();
    library->setActive(playlistID, 5, false, false, true);
    expectEvent("onLibraryTrackSourceActivated");

    // Three ways to have no source: data of another kind, a node without data, and no node at all.
    const std::vector<oc::IOVNode::Ptr> nodes = {
        oc::OVNode::New(oc::OVNodeData::New(3, "", "", "", "")).get(),
        oc::OVNode::New(oc::OVNodeData::Ptr()).get(),
        nullptr,
    };
    // A playlist is active before this call, so the change is announced, with the given node but
    // neither source nor list.
    library->setActive(nodes[0], false, false, false);
    auto event = expectEvent("onLibraryTrackSourceActivated", 2);
    EXPECT_EQ(event.node, nodes[0]);
    EXPECT_EQ(event.source, nullptr);
    EXPECT_EQ(event.list, nullptr);
    const auto stored = storedSource();
    EXPECT_EQ(stored.id, 0);
    EXPECT_EQ(stored.kind, 0);

    // Nothing is active any more, so further empty activations announce nothing.
    library->setActive(nodes[1], false, false, false);
    library->setActive(nodes[2], false, false, false);
    settle();
    EXPECT_EQ(recorder->count("onLibraryTrackSourceActivated"), 2);
}

TEST_F(LibraryActivationTest, UnknownIdsDeactivateButUnknownServerIdsChangeNothing)
{
    const auto playlistID = seed().addPlaylist("Mine");
    const auto radioID = seed().addRadio("Radio One", 77);
    openLibrary();
    library->setActive(playlistID, 5, false, false, true);
    expectEvent("onLibraryTrackSourceActivated");

    // No radio has server id 12345. Such a request is dropped: the playlist stays active and
    // remembered.
    library->setActiveByServerID(12345, 1, true, false, true);
    settle();
    EXPECT_EQ(recorder->count("onLibraryTrackSourceActivated"), 1);
    EXPECT_EQ(storedSource().id, playlistID);

    library->setActiveByServerID(77, 1, true, false, true);
    auto byServer = expectEvent("onLibraryTrackSourceActivated", 2);
    ASSERT_NE(byServer.source, nullptr);
    EXPECT_EQ(byServer.source->getID(), radioID);

    // An unknown local id, unlike an unknown server id, ends the current source. The event then
    // has a node without data, and the stored id goes back to 0.
    library->setActive(999, 4, true, false, true);
    auto event = expectEvent("onLibraryTrackSourceActivated", 3);
    EXPECT_EQ(event.source, nullptr);
    ASSERT_NE(event.node, nullptr);
    EXPECT_EQ(event.node->getData(), nullptr);
    EXPECT_EQ(storedSource().id, 0);
}

TEST_F(LibraryActivationTest, ResumeActivatesTheRememberedSourceOrReportsNone)
{
    const auto personalID = seed().addPersonalRadio("Mix");
    struct Case
    {
        const char* name;
        juce::int64 id;
        int kind;
        bool expectSource;
    };
    const Case cases[] = {{"remembered", personalID, 4, true},
                          {"gone since", personalID + 100, 4, false},
                          {"none", 0, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The setting is written before the library opens, as it would be found after a restart.
        // The second id is 100 above the seeded row, so it names a source that does not exist.
        oc::Options::setCurrentTrackSource(c.id, c.kind, false, true);
        openLibrary();
        library->resumeLastTrackSource(true, false, true);
        auto resumed = expectEvent("onLibraryTrackSourceResumed");
        // The resumed event comes in every case, even without a source. Settling afterwards lets a
        // late activation show up before the counts are checked.
        settle();
        EXPECT_EQ(resumed.source != nullptr, c.expectSource);
        if (c.expectSource)
        {
            EXPECT_EQ(resumed.source->getID(), c.id);
            EXPECT_EQ(recorder->count("onLibraryTrackSourceActivated"), 1);
            // The activation must come directly before the resumed event, so a listener already
            // knows the active source when it hears that resuming is over.
            EXPECT_EQ(recorder->getNames().indexOf("onLibraryTrackSourceActivated"),
                      recorder->getNames().indexOf("onLibraryTrackSourceResumed") - 1);
            EXPECT_EQ(storedSource().id, c.id);
        }
        else
        {
            EXPECT_EQ(recorder->count("onLibraryTrackSourceActivated"), 0);
            EXPECT_EQ(storedSource().id, 0) << "a source that no longer exists clears the setting";
        }
        closeLibrary();
    }
}

TEST_F(LibraryActivationTest, PreparingASourceChangesNeitherStateNorSettings)
{
    const auto playlistID = seed().addPlaylist("Mine");
    oc::Options::setCurrentTrackSource(0, 0, false, false);
    openLibrary();
    auto playlist = oc::OVPlaylist::New();
    library->setActive(playlistID, 5, false, false, true);
    auto activated = expectEvent("onLibraryTrackSourceActivated");
    // Deactivating leaves a source object that is no longer active, so a change made by
    // getTrackSource() would show in the state and the settings.
    library->setActive(oc::IOVNode::Ptr(), false, false, false);
    expectEvent("onLibraryTrackSourceActivated", 2);

    int context = 0;
    library->getTrackSource(&context, activated.source);
    auto prepared = expectEvent("onLibraryTrackSourcePrepared");
    EXPECT_EQ(prepared.context, &context);
    EXPECT_EQ(prepared.source, activated.source);
    EXPECT_EQ(prepared.list, activated.list);
    ASSERT_NE(prepared.node, nullptr);
    EXPECT_EQ(prepared.node->getData().get(), activated.source.get());
    settle();
    EXPECT_EQ(storedSource().id, 0);
    EXPECT_EQ(oc::Library::SharedState::ReadAccess(library->getSharedState())->activeTrackSource, nullptr);
}

//==================================================================================================
class LibraryNodeTreeTest : public LibraryFixture
{
};

// The four nodes are compared by address: the radio tree uses the very objects that LibraryData
// holds as members, so a change to one shows in both places.
TEST_F(LibraryNodeTreeTest, FixedTreesHaveTheirRowsAndShareTheFourMemberNodes)
{
    const oc::LibraryData data;
    std::vector<const oc::OVNode*> rows;
    for (auto& child : data.radios->getChildren())
        rows.push_back(&child);
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[1], data.favorites.get());
    EXPECT_EQ(rows[2], data.recentlyPlayed.get());
    EXPECT_EQ(rows[3], data.playlists.get());
    EXPECT_EQ(rows[13], data.yourPersonalRadios.get());

    const int kinds[] = {3, 6, 7, 18, 3, 13, 2, 2, 2, 2, 2, 3, 13, 17, 2, 2};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->getData()->getKind(), kinds[i]) << "row " << i + 1;

    auto* genres = dynamic_cast<oc::ServerLookup*>(rows[10]->getOVNodeData().get());
    ASSERT_NE(genres, nullptr);
    EXPECT_TRUE(genres->getIcon().isEmpty());
    EXPECT_FALSE(genres->getShowIcon());
    EXPECT_EQ(genres->getLookupKind(), 4);
    auto* search = dynamic_cast<oc::ServerLookup*>(rows[6]->getOVNodeData().get());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->getShowIcon());
    EXPECT_EQ(search->getIcon(), "Search@2x.png");
    EXPECT_EQ(search->getLookupKind(), 5);
    EXPECT_EQ(search->getSortBy(), 3);
    EXPECT_TRUE(search->getActiveOnly());

    std::vector<const oc::OVNode*> menu;
    for (auto& child : data.mainMenu->getChildren())
        menu.push_back(&child);
    ASSERT_EQ(menu.size(), 6u);
    // Unlike the radio tree, the main menu has a favourites node of its own, which must match the
    // member node in kind, name and icon.
    EXPECT_NE(menu[0], data.favorites.get());
    EXPECT_EQ(menu[0]->getData()->getKind(), 6);
    EXPECT_EQ(menu[0]->getData()->getName(), data.favorites->getData()->getName());
    EXPECT_EQ(menu[0]->getData()->getIcon(), data.favorites->getData()->getIcon());
    int tooltips = 0;
    for (auto* row : menu)
        tooltips += row->getData()->getTooltip().isNotEmpty() ? 1 : 0;
    EXPECT_EQ(tooltips, 1);
    EXPECT_TRUE(menu[3]->getData()->getTooltip().isNotEmpty());

    EXPECT_EQ(data.radioSelection->getNumChildren(), 7);
    EXPECT_EQ(data.personalRadios->getNumChildren(), 3);
    EXPECT_EQ(data.personalRadioSelection->getData()->getKind(), 20);
    EXPECT_EQ(data.playlistSelection->getData()->getKind(), 20);
}

// The library is constructed but not opened. Its fixed nodes must be there already, and the
// favourites node must be the same object as in its shared state.
TEST_F(LibraryNodeTreeTest, FixedNodesAnswerBeforeTheDatabaseIsOpen)
{
    library = new oc::LibraryImp(temp.getChild("never/../blocked").getFullPathName(), *vote, {});
    EXPECT_EQ(library->getFavoritesNode()->getData()->getKind(), 6);
    EXPECT_EQ(library->getAllPlaylistsNode()->getData()->getKind(), 18);
    oc::Library::SharedState::ReadAccess state(library->getSharedState());
    EXPECT_EQ(library->getFavoritesNode().get(), state->data.favorites.get());
}
