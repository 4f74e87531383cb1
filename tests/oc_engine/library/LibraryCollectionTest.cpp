/*
 * Sends asynchronous requests to the library and checks the collections it hands back: favourites,
 * recently played, playlists and personal radios, along with the events raised by adding,
 * toggling, deleting and feeding. A test seeds rows before openLibrary(), asks, and compares the
 * children of the tree that comes with the answering event. All steps of a test share one
 * recorder, so it is cleared before a step whose events must be told from earlier ones. After a
 * deletion the database itself is queried only once closeLibrary() has returned.
 */
#include "common/engine/LibraryFixture.h"

#include <oc_data/nodes/OVNode.h>

using orvane_test::LibraryFixture;

namespace
{
// Gives an empty array both for a node that is no OVNode, null included, and for one without
// children, so an empty result alone does not prove that a tree was prepared.
juce::StringArray childNames(const oc::IOVNode::Ptr& node)
{
    juce::StringArray names;
    auto* parent = dynamic_cast<oc::OVNode*>(node.get());
    if (parent == nullptr)
        return names;
    for (auto& child : parent->getChildren())
        names.add(child.getData()->getName());
    return names;
}

// Keeps one entry per child in the order of the tree. A child whose data is no track source
// becomes a null pointer and is not skipped, so the indexes match those of childNames().
std::vector<oc::OVTrackSource::Ptr> childSources(const oc::IOVNode::Ptr& node)
{
    std::vector<oc::OVTrackSource::Ptr> sources;
    if (auto* parent = dynamic_cast<oc::OVNode*>(node.get()))
        for (auto& child : parent->getChildren())
            sources.push_back(dynamic_cast<oc::OVTrackSource*>(child.getData().get()));
    return sources;
}
} // namespace

class LibraryCollectionTest : public LibraryFixture
{
protected:
    /** Sets the user's flags of a seeded row; activity in seconds since 1970, 0 for never played. */
    void mark(const char* table, juce::int64 id, bool userStarted, bool favorite, juce::int64 activity)
    {
        // Relies on a table naming its key after itself: Radio gives RadioID, Playlist gives
        // PlaylistID.
        const juce::String key = juce::String(table) + "ID";
        seed().db->ExecNonQuery("UPDATE " + juce::String(table) + " SET UserStarted=" + juce::String((int) userStarted)
                                + ", Favorite=" + juce::String((int) favorite) + ", LastFeedActivity="
                                + juce::String(activity) + " WHERE " + key + "=" + juce::String(id));
    }

    // Sends one request and returns the tree from its answer. The address of a local variable is
    // the context, and finding it again in the event proves that the answer belongs to this call.
    // The wait has to stay in here, because the address is only valid until the function returns.
    oc::IOVNode::Ptr request(const std::function<void(void*)>& ask)
    {
        // Without this, the answer to an earlier request could satisfy the wait below. It also
        // means that a test must read older events before it asks for a tree.
        recorder->clear();
        int context = 0;
        ask(&context);
        auto event = expectEvent("onLibraryNodePrepared");
        EXPECT_EQ(event.context, &context);
        return event.prepared;
    }

    oc::IOVNode::Ptr favorites()
    {
        return request([this](void* c) { library->getFavorites(c, nullptr); });
    }

    oc::IOVNode::Ptr recents()
    {
        return request([this](void* c) { library->getRecentlyPlayed(c, nullptr); });
    }
};

TEST_F(LibraryCollectionTest, FavouritesMixKindsByNameAndRecentsNewestFirst)
{
    auto& s = seed();
    mark("Radio", s.addRadio("beta", 10), true, true, 300);
    mark("Radio", s.addRadio("Zulu", 11), false, true, 900);  // not the user's: never listed
    mark("Radio", s.addRadio("never", 12), true, false, 0);   // the user's, but never played
    mark("Playlist", s.addPlaylist("alpha"), true, true, 100);
    mark("PersonalRadio", s.addPersonalRadio("Alpha"), true, true, 200);
    mark("PersonalRadio", s.addPersonalRadio("Mix"), true, false, 500);
    openLibrary();

    // Zulu drops out because UserStarted is 0, never and Mix because Favorite is 0. What is left
    // is one row from each of the three tables, merged into one order by name.
    EXPECT_EQ(childNames(favorites()).joinIntoString(","), "Alpha,alpha,beta");
    EXPECT_EQ(favorites()->getData()->getKind(), 6);
    // The activities 500, 300, 200 and 100 give this order. Mix is listed although it is no
    // favourite, never drops out for its activity of 0, and Zulu is missing in spite of the
    // highest value, 900.
    EXPECT_EQ(childNames(recents()).joinIntoString(","), "Mix,beta,Alpha,alpha");
    EXPECT_EQ(recents()->getData()->getKind(), 7);

    // The fixed trees are never filled.
    EXPECT_EQ(dynamic_cast<oc::OVNode*>(library->getFavoritesNode().get())->getNumChildren(), 0);
}

TEST_F(LibraryCollectionTest, PlaylistAndPersonalRadioNodesOfferNewRowsAsAsked)
{
    openLibrary();
    auto playlists = request([this](void* c) { library->getPlaylists(c, nullptr); });
    // With no playlist stored the tree still has one child, the row that offers to create one.
    EXPECT_EQ(childNames(playlists).joinIntoString(","), "New Playlist...");
    EXPECT_EQ(dynamic_cast<oc::OVNode*>(playlists.get())->getChildren().front().getData()->getKind(), 26);

    recorder->clear();
    library->addPlaylist("Road", {}, false);
    auto added = expectEvent("onLibraryDataAdded");
    // Settling before the names are read gives a surplus event the chance to show up; the
    // comparison then proves that one addition raises one event.
    settle();
    EXPECT_EQ(recorder->getNames().joinIntoString(","), "onLibraryDataAdded");
    // The event carries the parent tree as well as the new item, with the offering row still in
    // front of the new playlist.
    EXPECT_EQ(childNames(added.node).joinIntoString(","), "New Playlist...,Road");
    EXPECT_EQ(added.data->getName(), "Road");

    library->addPersonalRadio("Morning", false);
    expectEvent("onLibraryDataAdded");
    auto mine = request([this](void* c) { library->getPersonalRadios(c, nullptr); });
    EXPECT_EQ(childNames(mine).joinIntoString(","), "Morning");
    // The last argument decides about the offering row: true puts it before the stored personal
    // radios, false leaves it out, which here equals the result of getPersonalRadios().
    auto offered = request([this](void* c) { library->getPersonalRadioSelection(c, nullptr, true); });
    EXPECT_EQ(childNames(offered).joinIntoString(","), "New Personal Radio...,Morning");
    auto plain = request([this](void* c) { library->getPersonalRadioSelection(c, nullptr, false); });
    EXPECT_EQ(childNames(plain).joinIntoString(","), "Morning");
}

TEST_F(LibraryCollectionTest, ToggleFavouriteTwiceAndDeleteRadioKeepsItsRow)
{
    openLibrary();
    library->addStation("My Station");
    auto radio = dynamic_cast<oc::Radio*>(expectEvent("onLibraryDataAdded").data.get());
    ASSERT_NE(radio, nullptr);
    EXPECT_GT(radio->getID(), 0);

    recorder->clear();
    library->toggleFavorite(radio);
    settle();
    // Switching the flag on raises two events, and their order is part of the check: first the
    // change, then the addition.
    EXPECT_EQ(recorder->getNames().joinIntoString(","), "onLibraryDataChanged,onLibraryDataAdded");
    EXPECT_TRUE(radio->getFavorite());
    EXPECT_EQ(childNames(favorites()).joinIntoString(","), "My Station");

    // The second toggle takes back Favorite alone. UserStarted stays set, so the station is no
    // longer a favourite but is still the user's.
    library->toggleFavorite(radio);
    settle();
    EXPECT_FALSE(radio->getFavorite());
    EXPECT_TRUE(radio->getUserStarted());
    EXPECT_TRUE(childNames(favorites()).isEmpty());

    // Made a favourite once more, so that the deletion finds both flags set and the cleared flags
    // and empty favourites afterwards are its own doing.
    library->toggleFavorite(radio);
    settle();
    recorder->clear();
    library->deleteTrackSource(radio);
    expectEvent("onLibraryRemoveTrackSource");
    EXPECT_FALSE(radio->getFavorite());
    EXPECT_FALSE(radio->getUserStarted());
    EXPECT_TRUE(childNames(favorites()).isEmpty());
    EXPECT_TRUE(childNames(recents()).isEmpty());

    // The row stays: the directory copy of the same station maps onto it.
    closeLibrary();
    // A separate repository asks the database after the library has closed, so the check does not
    // rest on objects the library kept in memory.
    oc::RadioRepository radios;
    radios.Init(seed().db);
    EXPECT_NE(radios.getByID(radio->getID()), nullptr);
}

TEST_F(LibraryCollectionTest, DeletingAPlaylistRemovesItAndItsList)
{
    auto& s = seed();
    auto playlist = s.addPlaylist("Old");
    mark("Playlist", playlist, true, false, 0);
    // Gives the playlist a stored list with two tracks, so that the deletion has a dependent row
    // to remove besides the playlist's own.
    s.addList(playlist, 5, {s.addTrack("A", "a1"), s.addTrack("A", "a2")});
    openLibrary();
    auto sources = childSources(request([this](void* c) { library->getPlaylists(c, nullptr); }));
    // Index 0 is the offering row and index 1 the seeded playlist; the assertion protects the
    // access to sources[1].
    ASSERT_EQ(sources.size(), 2u);
    library->deleteTrackSource(sources[1]);
    expectEvent("onLibraryRemoveTrackSource");
    EXPECT_EQ(childNames(request([this](void* c) { library->getPlaylists(c, nullptr); })).joinIntoString(","),
              "New Playlist...");
    closeLibrary();
    // Catches a list left behind without its owner, which the tree of playlists could not show.
    EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM TrackList WHERE TrackSourceID=" + juce::String(playlist)), 0);
    EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM Playlist WHERE PlaylistID=" + juce::String(playlist)), 0);
}

TEST_F(LibraryCollectionTest, FeedsAreAddedOnceAndRemoved)
{
    auto& s = seed();
    s.addRadio("Jazz", 5);
    mark("Radio", s.addRadio("Rock", 6), true, true, 10);
    openLibrary();
    // Rock is the one row marked as a favourite here. front() needs that mark, since it must not
    // be called on an empty vector.
    auto rock = dynamic_cast<oc::Radio*>(childSources(favorites()).front().get());
    ASSERT_NE(rock, nullptr);

    // One call creates the personal radio and gives it its first feed, so an event is expected for
    // each of the two.
    library->addPersonalRadioInSelection("Mix", rock);
    auto added = expectEvent("onLibraryDataAdded");
    auto feed = expectEvent("onLibraryAddFeed");
    auto mix = dynamic_cast<oc::OVPersonalRadio*>(added.data.get());
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(feed.personalRadio.get(), mix);
    EXPECT_TRUE(mix->containsFeed(rock));

    // Also drops the first onLibraryAddFeed, so that the wait for that event at the end can only
    // be met by the feed being added again.
    recorder->clear();
    library->addFeedIfNeeded(rock, mix);
    settle();
    EXPECT_TRUE(recorder->getNames().isEmpty());

    // Unlike addFeedIfNeeded(), which stays silent for a feed that is already there, this call
    // flips: the first one takes Rock out, the second puts it back, and the count ends at 1.
    library->addOrRemoveFeed(rock, mix);
    expectEvent("onLibraryRemoveFeed");
    EXPECT_FALSE(mix->containsFeed(rock));
    library->addOrRemoveFeed(rock, mix);
    expectEvent("onLibraryAddFeed");
    EXPECT_EQ(mix->getFeedCount(), 1);
}
