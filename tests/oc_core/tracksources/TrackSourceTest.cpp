/*
 * Runs a PersonalPlaylist through start, editing, playback and stop, and compares what its
 * listener hears, what the fake mixer is told and what ends up in the database. Commands to the
 * playlist are queued, so a test waits for an announcement or a mixer call before it reads the
 * result, or calls stop, which first runs what is still queued. A playlist has to be stored before
 * it is started, because starting writes to its row. The last test needs none of this and compares
 * sources in memory.
 */
#include "RadioRig.h"

#include <oc_core/tracksources/PersonalPlaylist.h>

#include <oc_basics/db/ScopedStatement.h>

#include <atomic>
#include <thread>

namespace
{
using namespace orvane_test;
using oc::PersonalPlaylist;
using oc::PlaylistEntry;
using oc::TrackSourceRepository;

class PlaylistSource : public RadioRig
{
protected:
    // The playlist id is set ahead of the insert so that the row starts out with it. The insert
    // also gives the object the trackSourceID by which storedPlaylistID finds the row.
    PersonalPlaylist::Ptr stored(juce::int64 playlistID = 0)
    {
        auto playlist = PersonalPlaylist::create();
        playlist->title("Songs");
        playlist->isUserCreated(true);
        playlist->playlistID(playlistID);
        TrackSourceRepository(data.db).insert(*playlist);
        wire(*playlist);
        return playlist;
    }

    // Returns -1 when the row is missing, which keeps that case apart from a stored 0, meaning no
    // playlist yet.
    juce::int64 storedPlaylistID(const oc::ITrackSource& source)
    {
        oc::ScopedStatement stmt(*data.db, "SELECT PlaylistID FROM TrackSource WHERE TrackSourceID = " +
                                               juce::String(source.trackSourceID()));
        return stmt.step() ? sqlite3_column_int64(stmt.get(), 0) : -1;
    }
};

TEST_F(PlaylistSource, AListenerBeforeStartHearsAnEmptyPlaylistAndNoStreams)
{
    auto playlist = stored();
    // Nothing has been started, yet the listener already gets a playlist with id 0 and one event
    // about the next stream.
    ASSERT_TRUE(until([&] { return !events.playlists.empty() && events.nextStreamEvents == 1; }));
    EXPECT_EQ(events.playlists[0]->EntryCount(), 0);
    EXPECT_EQ(events.playlists[0]->PlaylistID(), 0);
    EXPECT_EQ(events.started, 0);
}

TEST_F(PlaylistSource, StartGivesAPlaylistRowAndStoresItsIDAndTheActivity)
{
    struct Case
    {
        const char* what;
        juce::int64 storedID; // 0: none yet; 999: names no row
    };
    for (const Case c : {Case{"no playlist yet", 0}, Case{"stored id without a row", 999}})
    {
        SCOPED_TRACE(c.what);
        // Both cases share one listener, so announcements of the first must not count towards the
        // two awaited in the second.
        events.playlists.clear();
        auto playlist = stored(c.storedID);
        playlist->start(false);
        // The first announcement is the empty playlist a listener hears before the start, the
        // second comes from the start itself.
        ASSERT_TRUE(until([&] { return events.playlists.size() >= 2; }));
        const auto announced = events.playlists.back();
        ASSERT_NE(announced, nullptr);
        EXPECT_GT(announced->PlaylistID(), 0);
        // An id that names no row is replaced by a new one instead of being reused. The object,
        // its row and the announcement must then agree on it.
        EXPECT_NE(announced->PlaylistID(), 999);
        EXPECT_EQ(playlist->playlistID(), announced->PlaylistID());
        EXPECT_EQ(storedPlaylistID(*playlist), announced->PlaylistID());
        EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM MobilePlaylist WHERE PlaylistID = " +
                                        juce::String(announced->PlaylistID())),
                  1);
        EXPECT_GT(countOf(*data.db, "SELECT LastActivity FROM TrackSource WHERE TrackSourceID = " +
                                        juce::String(playlist->trackSourceID())),
                  0);
        playlist->stop();
        // Taken off before the next round, so the old playlist cannot add to the events of the new
        // one.
        playlist->removeListener(&events);
    }
}

TEST_F(PlaylistSource, SetPlayReachesTheMixerOnlyWithAStreamOrToPause)
{
    auto playlist = stored();
    playlist->start(false);
    ASSERT_TRUE(eventually([&] { return mixer->setPlayCalls == 1; })) << "the start gives its play state";
    // No stream is playing, so this call is not passed on, while the pause after it is: one call
    // from the start plus one pause makes two.
    playlist->setPlay(true);
    playlist->setPlay(false);
    ASSERT_TRUE(eventually([&] { return mixer->setPlayCalls >= 2; }));
    playlist->stop(); // runs what is still queued
    // Counted after stop has run the queue; a play command that slipped through late would make
    // this 3.
    EXPECT_EQ(mixer->setPlayCalls.load(), 2);
    EXPECT_FALSE(mixer->playing);
}

TEST_F(PlaylistSource, InsertPlacesAfterThePositionAndRemovingTwoAnnouncesOnce)
{
    auto playlist = stored();
    playlist->start(false);
    const auto a = song("Song A"), b = song("Song B"), c = song("Song C"), d = song("Song D");
    const auto entry = [](oc::Media::Ptr media)
    {
        PlaylistEntry e;
        e.EntryMedia(media);
        return e;
    };
    // A default entry names no position, and the list is still empty, so the three songs keep the
    // order given.
    playlist->insert({entry(a), entry(b), entry(c)}, PlaylistEntry());
    ASSERT_TRUE(
        until([&] { return events.lastPlaylist() != nullptr && events.lastPlaylist()->EntryCount() == 3; }));
    // The position is taken from the announced playlist and not from the local entries, which
    // carry a song but were never given an entry id here.
    const auto first = events.lastPlaylist()->EntryAt(0);
    playlist->insert(entry(d), first);
    ASSERT_TRUE(until([&] { return events.lastPlaylist()->EntryCount() == 4; }));
    EXPECT_EQ(titles(*events.lastPlaylist()),
              (std::vector<juce::String>{"Song A", "Song D", "Song B", "Song C"}));

    // In the order A, D, B, C the indexes 1 and 3 are D and C, so A and B remain. Both go in one
    // call, which must cause a single announcement.
    const auto four = events.lastPlaylist();
    const auto announcedBefore = events.playlists.size();
    playlist->remove(std::vector<PlaylistEntry>{four->EntryAt(1), four->EntryAt(3)});
    ASSERT_TRUE(until([&] { return events.lastPlaylist()->EntryCount() == 2; }));
    EXPECT_EQ(events.playlists.size(), announcedBefore + 1) << "one announcement for one removal of two";
    EXPECT_EQ(titles(*events.lastPlaylist()), (std::vector<juce::String>{"Song A", "Song B"}));
    EXPECT_FALSE(events.nextWasSet) << "the next stream is always announced as none";
    playlist->stop();

    // The order survives a reload.
    oc::PlaylistRepository repository;
    // A separate repository reads the rows again, so the order checked here comes from the
    // database and not from the playlist object.
    repository.Init(data.db);
    auto reloaded = repository.GetByID(playlist->playlistID());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(titles(*reloaded), (std::vector<juce::String>{"Song A", "Song B"}));
    repository.Close();
}

TEST_F(PlaylistSource, PlayNextAndPreviousHandTheMixerTheNeighbouringEntries)
{
    auto playlist = stored();
    playlist->start(true);
    const auto entry = [](oc::Media::Ptr media)
    {
        PlaylistEntry e;
        e.EntryMedia(media);
        return e;
    };
    playlist->insert({entry(song("One")), entry(song("Two"))}, PlaylistEntry());
    ASSERT_TRUE(
        until([&] { return events.lastPlaylist() != nullptr && events.lastPlaylist()->EntryCount() == 2; }));
    const auto list = events.lastPlaylist();

    playlist->play(list->EntryAt(0));
    ASSERT_TRUE(eventually([&] { return mixer->sourceCount() == 1; }));
    EXPECT_NE(mixer->lastSource(), nullptr);
    // The fake starts with -1, so 0.5 can only come from a SetCurrentSource call.
    EXPECT_FLOAT_EQ(mixer->lastFadeIn, 0.5f);
    playlist->playNext();
    ASSERT_TRUE(eventually([&] { return mixer->sourceCount() == 2; }));
    playlist->stop(); // takes the source away, and the playlist remembers the entry it moved to

    oc::PlaylistRepository repository;
    repository.Init(data.db);
    // playNext moved from "One" to "Two", so the stored current entry is the second of the list.
    EXPECT_EQ(repository.GetByID(playlist->playlistID())->CurrentEntryID(),
              list->EntryAt(1).PlaylistEntryID());
    repository.Close();
    // lastSource is also null when nothing was recorded, but two sources were counted above, so
    // this null is one the mixer was handed.
    EXPECT_EQ(mixer->lastSource(), nullptr);
}

TEST_F(PlaylistSource, StopAnnouncesAnEmptyPlaylistAndTheSourceStartsAgain)
{
    auto playlist = stored();
    playlist->start(false);
    ASSERT_TRUE(until([&] { return events.playlists.size() >= 2; }));
    playlist->stop();
    EXPECT_FALSE(playlist->started());
    ASSERT_TRUE(until([&] { return events.lastPlaylist()->PlaylistID() == 0; }));
    // The object keeps its playlist id through stop, although the announced playlist falls back to
    // id 0. The second start must therefore bring the same playlist back and not create another.
    const auto id = playlist->playlistID();
    playlist->start(false);
    ASSERT_TRUE(until([&] { return events.lastPlaylist()->PlaylistID() == id; }));
    playlist->stop();
}

TEST_F(PlaylistSource, CallsFromAnotherThreadWhileItStartsAndStopsAreQueuedOrDroppedWhole)
{
    // The hub starts and stops a source on its own thread while the window sends it commands.
    auto playlist = stored();
    // Both values are shared between the two threads without a lock, hence atomics.
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::thread window([&]
                       {
                           while (!done)
                           {
                               playlist->setPlay(false);
                               ++sent;
                           }
                       });
    for (int i = 0; i < 20; ++i)
    {
        playlist->start(false);
        playlist->stop();
        // stop has to be complete when it returns, even with the other thread still sending
        // commands.
        EXPECT_TRUE(playlist->stopped()) << "cycle " << i;
    }
    done = true;
    // The thread uses the playlist and both atomics by reference, so it must end before they go
    // out of scope.
    window.join();
    EXPECT_GT(sent.load(), 0);
    EXPECT_FALSE(playlist->started());
}

TEST(TrackSourceIdentity, EqualityIsTheIDAndOrderIsTheLastActivity)
{
    auto a = PersonalPlaylist::create(), b = PersonalPlaylist::create();
    a->trackSourceID(4);
    b->trackSourceID(4);
    a->title("A");
    b->title("B");
    const juce::Time t(1000000);
    a->lastActivity(t);
    b->lastActivity(t);
    // Titles differ, but equal ids are enough. With equal times neither source comes before the
    // other.
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a < *b);
    EXPECT_FALSE(*a > *b);
    b->trackSourceID(5);
    b->lastActivity(t + juce::RelativeTime::seconds(1));
    EXPECT_TRUE(*a != *b);
    // b was active one second later, so a sorts before it.
    EXPECT_TRUE(*a < *b);
    // 7 is no known kind, and the factory answers with null instead of a default source.
    EXPECT_EQ(oc::TrackSource::create((oc::ITrackSource::eType) 7), nullptr);
}
} // namespace
