/*
 * Checks that playlists survive storage in the library database and that lists are filtered and
 * ordered. Each test writes through one repository; where stored values matter, a second one with
 * an empty cache reads them back. Comparing pointers tells a cached object from a newly loaded
 * one. The last test checks how far a delete reaches.
 */
#include "LibraryDbFixture.h"

#include <oc_data/personal/OVPlaylistRepository.h>

using namespace orvane_test;

namespace
{
class OVPlaylistRepositoryTest : public LibraryDbFixture
{
protected:
    // Takes the repository as a parameter because each test makes its own. The activity time is in
    // seconds since the epoch.
    oc::OVPlaylist::Ptr addPlaylist(oc::OVPlaylistRepository& repository, const juce::String& name,
                                    bool started, bool favorite, juce::int64 lastActivitySeconds)
    {
        auto playlist = oc::OVPlaylist::New();
        playlist->setName(name);
        playlist->setUserStarted(started);
        playlist->setFavorite(favorite);
        playlist->setLastFeedActivity(oc::Database::FromEpochTime(lastActivitySeconds));
        repository.insert(playlist);
        return playlist;
    }

    static juce::StringArray names(const oc::OVPlaylistRepository::PlaylistList& list)
    {
        juce::StringArray result;
        for (auto& playlist : list)
            result.add(playlist->getName());
        return result;
    }
};
} // namespace

TEST_F(OVPlaylistRepositoryTest, InsertedPlaylistComesBackFromCacheAndFromAFreshRepository)
{
    oc::OVPlaylistRepository repository(db);
    // The name ends in a two-byte UTF-8 character, to show that text beyond ASCII comes back
    // unchanged.
    auto playlist =
        addPlaylist(repository, juce::String::fromUTF8("Road trip \xc3\xa4"), true, true, 1700000000);
    // Larger than any 32-bit integer, so a narrower column or conversion would change it. It is
    // set after the insert and needs the update() to be stored.
    playlist->setServerID(9000000000LL);
    repository.update(playlist);

    // The insert writes the new row's ID back into the object.
    ASSERT_GT(playlist->getID(), 0);
    EXPECT_EQ(repository.getPlaylistByID(playlist->getID()).get(), playlist.get());

    oc::OVPlaylistRepository fresh(db);
    auto loaded = fresh.getPlaylistByID(playlist->getID());
    ASSERT_NE(loaded, nullptr);
    // A different object proves that the values below come from the database and not from the
    // first repository's cache.
    EXPECT_NE(loaded.get(), playlist.get());
    EXPECT_EQ(loaded->getKind(), 5);
    EXPECT_EQ(loaded->getServerID(), 9000000000LL);
    EXPECT_EQ(loaded->getName(), juce::String::fromUTF8("Road trip \xc3\xa4"));
    EXPECT_TRUE(loaded->getUserStarted());
    EXPECT_TRUE(loaded->getFavorite());
    EXPECT_EQ(loaded->getLastFeedActivity(), oc::Database::FromEpochTime(1700000000));
    EXPECT_EQ(fresh.getPlaylistByID(playlist->getID() + 100), nullptr);
}

TEST_F(OVPlaylistRepositoryTest, ListsFilterAndOrderAndShareCachedObjects)
{
    oc::OVPlaylistRepository repository(db);
    addPlaylist(repository, "Charlie", true, false, 300);
    addPlaylist(repository, "Alpha", true, true, 100);
    addPlaylist(repository, "Bravo", true, true, 200);
    // Left out of every list for not being started by the user, even though it is a favorite with
    // the latest activity.
    addPlaylist(repository, "Hidden", false, true, 400);
    auto never = addPlaylist(repository, "Never played", true, false, 0);
    // An activity of 0 is still a time; NULL means that there is none, and such a playlist appears
    // among all playlists but not among the recents.
    db->ExecNonQuery("UPDATE Playlist SET LastFeedActivity = NULL WHERE PlaylistID = " +
                     juce::String(never->getID()));

    oc::OVPlaylistRepository fresh(db);
    oc::OVPlaylistRepository::PlaylistList all, favorites, recents;
    fresh.getAll(all);
    fresh.getFavorites(favorites);
    fresh.getRecents(recents);

    EXPECT_EQ(names(all), juce::StringArray({"Alpha", "Bravo", "Charlie", "Never played"}));
    EXPECT_EQ(names(favorites), juce::StringArray({"Alpha", "Bravo"}));
    EXPECT_EQ(names(recents), juce::StringArray({"Charlie", "Bravo", "Alpha"}));
    // "Alpha" is first in both lists. The lists and the lookup by ID must share one object per
    // row.
    EXPECT_EQ(all[0].get(), favorites[0].get());
    EXPECT_EQ(all[0].get(), fresh.getPlaylistByID(all[0]->getID()).get());
}

TEST_F(OVPlaylistRepositoryTest, DeleteRemovesOnlyThePlaylistRow)
{
    oc::OVPlaylistRepository repository(db);
    auto kept = addPlaylist(repository, "Kept", true, false, 1);
    auto gone = addPlaylist(repository, "Gone", true, false, 1);
    // Ties a track list to the playlist through its ID and kind 5, the kind a playlist reports.
    db->ExecNonQuery("INSERT INTO TrackList (TrackSourceID, TrackSourceKind) VALUES (" +
                     juce::String(gone->getID()) + ", 5)");

    repository.deletePlaylist(gone);

    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlist"), 1);
    // The track list row stays, so whoever deletes a playlist has to deal with its track list
    // separately.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackList"), 1);
    // Neither the table nor the cache may still give the deleted playlist, while the other one
    // keeps its cached object.
    EXPECT_EQ(repository.getPlaylistByID(gone->getID()), nullptr);
    EXPECT_EQ(repository.getPlaylistByID(kept->getID()).get(), kept.get());
}
