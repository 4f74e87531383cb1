/*
 * Tests playlists and the radio source queue, first in memory and then against the database. The
 * navigation tests build lists by hand to check stepping, lookup and filtering without storage.
 * The storage tests use a fixture that opens a PlaylistRepository on the MobileDatabase
 * connection, append stored media, then load new objects and compare them with what was saved.
 * Media rows are shared between playlists and the queue, so several tests watch who still refers
 * to a song when an entry goes.
 */
#include "MobileDatabase.h"

#include <oc_core/entities/PlaylistRepository.h>
#include <oc_core/entities/RadioSourceQueueRepository.h>

#include <gtest/gtest.h>

namespace
{
using oc::Media;
using oc::Playlist;
using oc::PlaylistEntry;

/** An in-memory playlist of stored-looking entries 1..n (ids = positions + 1), no database. */
Playlist::Ptr listOf(int count, std::vector<PlaylistEntry>& entries)
{
    Playlist::Ptr playlist = new Playlist();
    playlist->PlaylistID(3);
    for (int i = 0; i < count; ++i)
    {
        PlaylistEntry entry;
        entry.PlaylistID(3);
        entry.PlaylistEntryID(i + 1);
        entry.EntryMedia(new Media("medias/" + juce::String(i) + ".mp3", "audio/mpeg"));
        // The list and the caller's vector get copies that point at the same Media object. That
        // shared pointer is how the lookups below recognise e[i]; a different Media with the same
        // filename does not match.
        playlist->Entries().push_back(entry);
        entries.push_back(entry);
    }
    return playlist;
}

TEST(PlaylistNavigation, NextPreviousAndIndexOf)
{
    std::vector<PlaylistEntry> e;
    const auto three = listOf(3, e);
    const PlaylistEntry empty;
    PlaylistEntry stranger = e[1];
    stranger.EntryMedia(new Media("medias/1.mp3", "audio/mpeg")); // equal record, other object

    struct Case
    {
        const char* what;
        PlaylistEntry result, expected;
    };
    // The two directions are not symmetric: Next gives an empty entry after the last one, while
    // Previous wraps from the first to the last. An empty argument makes Next start at e[0], but
    // an unknown one gives an empty entry, and for that same unknown one Previous answers e[2].
    const Case cases[] = {
        {"next of first", three->Next(e[0]), e[1]},
        {"next of last", three->Next(e[2]), empty},
        {"next of empty", three->Next(empty), e[0]},
        {"next of unknown", three->Next(stranger), empty},
        {"previous of second", three->Previous(e[1]), e[0]},
        {"previous of first wraps", three->Previous(e[0]), e[2]},
        {"previous of unknown", three->Previous(stranger), e[2]},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.result == c.expected) << c.what;

    EXPECT_EQ(three->IndexOf(e[2]), 2);
    EXPECT_EQ(three->IndexOf(stranger), -1);
    EXPECT_EQ(three->IndexOf(empty), -1);
    // Find takes an entry id and EntryAt a position: id 2 is the entry at position 1, and position
    // 3 is one past the end. Both answer a miss with an entry whose id is 0.
    EXPECT_EQ(three->Find(2).EntryMedia(), e[1].EntryMedia());
    EXPECT_EQ(three->Find(9).PlaylistEntryID(), 0);
    EXPECT_EQ(three->EntryAt(3).PlaylistEntryID(), 0);

    std::vector<PlaylistEntry> single;
    const auto one = listOf(1, single);
    // Wrapping back from the only entry lands on that entry. For the empty entry Previous returns
    // an empty one, unlike the unknown entry above, which got the last.
    EXPECT_TRUE(one->Previous(single[0]) == single[0]);
    EXPECT_TRUE(one->Previous(empty) == empty);
    // Held by a plain pointer, so it is deleted by hand; putting it in a Ptr as well would release
    // it twice.
    const auto none = new Playlist();
    EXPECT_TRUE(none->Next(empty) == empty);
    delete none;
}

TEST(PlaylistNavigation, FilteredCloneKeepsEntriesHoldingEveryWord)
{
    Playlist::Ptr playlist = new Playlist();
    const std::tuple<const char*, const char*, const char*, bool> songs[] = {
        {"Velvet Harbour", "Morning Ferry", "Coast FM", false},
        {"Velvet Harbour", "Night Ferry", "Inland Radio", true},
        {"Copper Lane", "Ferry Tales", "Coast FM", true},
        {"Copper Lane", "Dust", "Inland Radio", false},
    };
    for (const auto& [artistName, title, station, pinned] : songs)
    {
        Media::Ptr media = new Media("medias/x.mp3", "audio/mpeg");
        oc::Artist::Ptr artist = new oc::Artist();
        artist->Name(artistName);
        media->MediaArtist(artist);
        media->Title(title);
        media->SourceFeedName(station);
        media->Pinned(pinned);
        PlaylistEntry entry;
        entry.EntryMedia(media);
        playlist->Entries().push_back(entry);
    }
    // Joining the titles makes one comparison cover both which songs are left and their order.
    const auto titles = [](const Playlist::Ptr& p)
    {
        juce::StringArray result;
        for (const auto& entry : p->Entries())
            result.add(entry.EntryMedia()->Title());
        return result.joinIntoString("|");
    };
    // Words may match in different fields and in any case, and extra blanks are ignored: "ferry
    // COAST" finds Morning Ferry by its title and its station. All words must hit the same song,
    // so "velvet dust" finds nothing. The pinned flag narrows further: "ferry coast" then loses
    // Morning Ferry and keeps Ferry Tales.
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"", false, "Morning Ferry|Night Ferry|Ferry Tales|Dust"},
        {"", true, "Night Ferry|Ferry Tales"},
        {"   ferry    COAST  ", false, "Morning Ferry|Ferry Tales"},
        {"ferry coast", true, "Ferry Tales"},
        {"velvet dust", false, ""},
        {"inland", false, "Night Ferry|Dust"},
    };
    for (const auto& [filter, pinnedOnly, expected] : cases)
    {
        const auto filtered = playlist->FilteredClone(filter, pinnedOnly);
        EXPECT_EQ(titles(filtered), expected) << filter << pinnedOnly;
        EXPECT_EQ(filtered->PlaylistID(), 0);
    }
}

class PlaylistStorageTest : public ::testing::Test
{
protected:
    void SetUp() override { playlists.Init(mobile.db); }
    void TearDown() override { playlists.Close(); }

    Playlist::Ptr newPlaylist()
    {
        Playlist::Ptr playlist = new Playlist();
        playlists.Insert(playlist);
        return playlist;
    }

    // Inserting gives the media its row id, which queue entries refer to. The artist is looked up
    // by name first, so songs of one artist in a test share one Artist row.
    Media::Ptr storedMedia(const juce::String& artist, const juce::String& title)
    {
        auto media = mobile.media(artist, title);
        playlists.Medias().Insert(media);
        return media;
    }

    static juce::StringArray titles(const Playlist::Ptr& playlist)
    {
        juce::StringArray result;
        for (const auto& entry : playlist->Entries())
            result.add(entry.EntryMedia()->Title());
        return result;
    }

    // Declared before the repository and therefore destroyed after it, since the repository works
    // on this object's connection.
    orvane_test::MobileDatabase mobile;
    oc::PlaylistRepository playlists;
};

TEST_F(PlaylistStorageTest, AppendedEntriesReloadInListOrderWithTheCurrentEntry)
{
    auto playlist = newPlaylist();
    const auto first = playlist->Append(playlists, storedMedia("Amber Field", "One"));
    const auto second = playlist->Append(playlists, storedMedia("Amber Field", "Two"));
    const auto third = playlist->Append(playlists, storedMedia("Birch Choir", "Three"));
    // The first entry of an empty list gets position 200 and each further one 100 more. That
    // leaves room in front: position 100 puts an entry first without renumbering the others.
    EXPECT_EQ(first.Pos(), 200);
    EXPECT_EQ(second.Pos(), 300);
    EXPECT_EQ(third.Pos(), 400);
    EXPECT_LT(first.PlaylistEntryID(), second.PlaylistEntryID());
    EXPECT_GT(third.Created().toMilliseconds(), 0);

    playlist->CurrentEntry(second);
    playlist->CurrentFrame(4410);
    playlists.Update(playlist);

    // The user moves the last song to the front: the stored positions decide the order, not the row ids.
    auto moved = third;
    // This changes a copy, so the playlist object in memory keeps its order. Only the stored
    // position changes, from 400 to 100, and the reload below has to pick it up.
    moved.Pos(100);
    playlists.Update(moved);

    auto loaded = playlists.GetByID(playlist->PlaylistID());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(titles(loaded).joinIntoString("|"), "Three|One|Two");
    // The current entry is kept by id and not by index: Two was at index 1 when it was saved and
    // is at 2 now that Three stands in front.
    EXPECT_EQ(loaded->CurrentEntry().PlaylistEntryID(), second.PlaylistEntryID());
    EXPECT_EQ(loaded->CurrentEntryIndex(), 2);
    EXPECT_EQ(loaded->CurrentFrame(), 4410);
    EXPECT_EQ(loaded->EntryAt(0).EntryMedia()->MediaArtist()->Name(), "Birch Choir");
    // An entry of the first object is not an entry of the separately loaded one.
    EXPECT_EQ(loaded->IndexOf(second), -1);
    // No row has this id, and the answer is null rather than an empty playlist.
    EXPECT_EQ(playlists.GetByID(playlist->PlaylistID() + 50), nullptr);

    Playlist::Ptr noCurrent = new Playlist();
    playlists.Insert(noCurrent);
    EXPECT_EQ(playlists.GetByID(noCurrent->PlaylistID())->CurrentEntryID(), 0);
}

TEST_F(PlaylistStorageTest, RemovingAnEntryKeepsAMediaOthersStillUseAndPurgesTheLastUse)
{
    auto shared = storedMedia("Glass Orchard", "Shared Song");
    auto queued = storedMedia("Glass Orchard", "Queued Song");
    auto alone = storedMedia("Glass Orchard", "Lonely Song");
    // The paths are copied now because the media pointers are dropped before the files are
    // checked.
    const auto sharedFile = shared->AbsoluteFilename();
    const auto queuedFile = queued->AbsoluteFilename();
    const auto aloneFile = alone->AbsoluteFilename();

    auto mine = newPlaylist();
    auto theirs = newPlaylist();
    auto mineShared = mine->Append(playlists, shared);
    auto mineQueued = mine->Append(playlists, queued);
    auto mineAlone = mine->Append(playlists, alone);
    theirs->Append(playlists, shared);

    oc::RadioSourceQueueRepository queue(mobile.db);
    // Names the song by media id only. That reference has to be enough to keep row and file once
    // the last playlist entry is removed. The type is left at its default, which the read below
    // finds as eRadio.
    oc::RadioSourceQueueEntry waiting;
    waiting.RadioSourceID(12);
    waiting.MediaID(queued->MediaID());
    queue.Insert(waiting);

    mine->Remove(playlists, mineShared);
    mine->Remove(playlists, mineQueued);
    mine->Remove(playlists, mineAlone);
    EXPECT_TRUE(mine->Empty());
    // Drops the test's own pointers before looking at the files. mineAlone still holds its media,
    // whose filename the lookup below needs.
    shared = queued = alone = nullptr;

    // The other playlist and the queue still find their media, with its file.
    EXPECT_EQ(titles(playlists.GetByID(theirs->PlaylistID())).joinIntoString("|"), "Shared Song");
    std::list<oc::RadioSourceQueueEntry> entries;
    queue.GetByIDAndType(12, oc::IRadioSource::eRadio, entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(sharedFile.existsAsFile());
    EXPECT_TRUE(queuedFile.existsAsFile());

    // The media nothing else used is gone, row and files.
    EXPECT_EQ(playlists.Medias().GetByFilename(mineAlone.EntryMedia()->Filename()), nullptr);
    EXPECT_FALSE(aloneFile.existsAsFile());
    EXPECT_EQ(playlists.GetByID(mine->PlaylistID())->EntryCount(), 0);
}

TEST_F(PlaylistStorageTest, QueueEntriesComeBackOldestFirstPerSource)
{
    oc::RadioSourceQueueRepository queue(mobile.db);
    const auto add = [&](juce::int64 source, const char* title, juce::int64 seconds)
    {
        oc::RadioSourceQueueEntry entry;
        entry.RadioSourceID(source);
        entry.MediaID(storedMedia("Stone Bell", title)->MediaID());
        entry.Created(oc::Database::FromEpochTime(seconds));
        queue.Insert(entry);
        return entry;
    };
    // Inserted out of time order, so neither row ids nor insertion order could produce Oldest,
    // Middle, Newest. The entry of source 6 is the earliest of all and must still stay out of the
    // list for source 5.
    add(5, "Newest", 1700000300);
    const auto oldest = add(5, "Oldest", 1700000100);
    add(5, "Middle", 1700000200);
    add(6, "Other Source", 1700000000);
    const auto gone = add(5, "Media Gone", 1700000150);
    // With time 1700000150 this entry would come second, but it must not be returned once its
    // media is gone.
    playlists.Medias().Delete(playlists.Medias().GetByID(gone.MediaID()));

    // Starts with one placeholder: 1 + 3 found entries make the 4 checked below, which shows that
    // the call does not clear the list first.
    std::list<oc::RadioSourceQueueEntry> entries{oc::RadioSourceQueueEntry()};
    queue.GetByIDAndType(5, oc::IRadioSource::eRadio, entries);
    ASSERT_EQ(entries.size(), 4u); // appended to what was there
    entries.pop_front();
    juce::StringArray order;
    for (const auto& entry : entries)
    {
        order.add(entry.EntryMedia()->Title());
        EXPECT_EQ(entry.EntryMedia()->MediaID(), entry.MediaID());
        EXPECT_EQ(entry.EntryMedia()->MediaArtist()->Name(), "Stone Bell");
    }
    EXPECT_EQ(order.joinIntoString("|"), "Oldest|Middle|Newest");
    EXPECT_EQ(entries.front().RadioSourceQueueEntryID(), oldest.RadioSourceQueueEntryID());

    auto first = entries.front();
    // Taking an entry off the queue leaves the other two and, unlike removing a playlist entry,
    // does not touch the media.
    queue.Delete(first);
    entries.clear();
    queue.GetByIDAndType(5, oc::IRadioSource::eRadio, entries);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_NE(playlists.Medias().GetByID(first.MediaID()), nullptr);
}
} // namespace
