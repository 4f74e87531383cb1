#include "TrackLibraryFixture.h"

#include <oc_data/personal/OVPersonalRadioRepository.h>

using namespace orvane_test;

namespace
{
/** A library written through every repository, reloaded through fresh ones, then thinned out by
    deleted audio files and purged down to nothing. */
class LibraryRoundTripTest : public TrackLibraryFixture
{
protected:
    /** One second of stereo tone encoded by lame, made once per test. */
    juce::File makeMp3()
    {
        const auto wav = temp.getChild("tone.wav");
        const auto mp3 = temp.getChild("tone.mp3");
        EXPECT_EQ(runProcess({"sox", "-n", "-r", "44100", "-c", "2", wav.getFullPathName(), "synth", "1",
                              "sine", "440"}),
                  0);
        EXPECT_EQ(runProcess({"lame", "--quiet", "-b", "128", wav.getFullPathName(), mp3.getFullPathName()}),
                  0);
        return mp3;
    }

    /** A finished recording of the track, recorded from the feed, with its own copy of the MP3. */
    oc::TrackMedia::Ptr record(const oc::Track::Ptr& track, const oc::Radio::Ptr& feed,
                               const juce::String& name, juce::int64 created)
    {
        const auto filename = "medias/" + name + ".mp3";
        EXPECT_TRUE(mp3.copyFileTo(storage.getChildFile(filename)));
        auto medium = oc::TrackMedia::New(feed, filename, "audio/mpeg");
        medium->setTrack(track.get());
        medium->setCreated(oc::Database::FromEpochTime(created));
        medium->finishWriting(storage.getChildFile(filename).getSize());
        tracks->insert(medium);
        track->addTrackMedia(medium);
        return medium;
    }

    oc::Track::Ptr song(const juce::String& title, oc::Artist::Ptr artist, oc::Album::Ptr album)
    {
        auto track = oc::Track::Ptr(new oc::Track());
        track->setTitle(title);
        track->setArtist(artist);
        track->setAlbum(album);
        track->setGenre("Pop");
        tracks->insert(track);
        return track;
    }

    juce::File mp3;
};
} // namespace

TEST_F(LibraryRoundTripTest, EverythingComesBackAndIsPurgedToNothing)
{
    mp3 = makeMp3();
    ASSERT_TRUE(mp3.existsAsFile());

    // Stations, a personal radio of two of them, a playlist.
    auto one = oc::Radio::New();
    one->setName("One FM");
    one->setGenres("Rock Pop");
    radios->Insert(one);
    auto two = oc::Radio::New();
    two->setName("Two FM");
    two->setGenres("pop  Jazz");
    radios->Insert(two);

    oc::OVPersonalRadioRepository personalRadios(db);
    personalRadios.setRadioRepository(radios.get());
    auto mix = oc::OVPersonalRadio::New();
    mix->setName("Mix");
    mix->setUserStarted(true);
    for (auto& feed : {one, two})
        mix->addFeed(feed);
    mix->rebuildGenreString();
    personalRadios.insert(mix);
    for (auto& feed : {one, two})
        personalRadios.addFeed(mix, feed);

    oc::OVPlaylistRepository playlists(db);
    auto favourites = oc::OVPlaylist::New();
    favourites->setName("Favourites");
    favourites->setUserStarted(true);
    playlists.insert(favourites);

    // An artist and an album with their image files, three songs with real recordings.
    auto artist = oc::Artist::Ptr(new oc::Artist());
    artist->Name("Band");
    artists->insert(artist);
    ASSERT_TRUE(artist->Folder().getChildFile("portrait.jpg").create());
    auto album = oc::Album::Ptr(new oc::Album());
    album->setName("Hits");
    album->setArtist(artist);
    albums->insert(album);
    const std::vector<juce::File> albumFiles{album->getNowPlayingImagePath(), album->getPlaylistImagePath(),
                                             album->getSlideshowPortraitImagePath(),
                                             album->getSlideshowLandscapeImagePath()};
    for (auto& file : albumFiles)
        ASSERT_TRUE(file.create());

    auto first = song("First", artist, album);
    auto second = song("Second", artist, album);
    auto third = song("Third", nullptr, nullptr);
    auto m1 = record(first, one, "first", 10);
    auto m2 = record(second, two, "second", 20);
    auto m3 = record(third, one, "third", 30);

    // The personal radio's list plays all three, the playlist two; the second entry is current.
    auto mixList = oc::TrackList::Ptr(new oc::TrackList(mix));
    tracks->insert(mixList);
    std::vector<oc::TrackRef::Ptr> mixRefs;
    for (auto [track, medium] : {std::pair{first, m1}, {second, m2}, {third, m3}})
    {
        mixRefs.push_back(mixList->addTrack(track, medium));
        tracks->insert(mixRefs.back());
    }
    mixList->setCurrentTrackRef(mixRefs[1]);
    mixList->setCurrentFrame(4410);
    tracks->update(mixList);

    auto playlistList = oc::TrackList::Ptr(new oc::TrackList(favourites));
    tracks->insert(playlistList);
    for (auto& ref : {mixRefs[2], mixRefs[0]})
        tracks->insert(playlistList->addTrackRef(ref, false));

    // Reload everything with fresh repositories.
    openRepositories();
    oc::OVPersonalRadioRepository freshPersonal(db);
    freshPersonal.setRadioRepository(radios.get());
    oc::OVPlaylistRepository freshPlaylists(db);

    auto mixBack = freshPersonal.getPersonalRadioByID(mix->getID());
    ASSERT_NE(mixBack, nullptr);
    EXPECT_EQ(mixBack->getName(), "Mix");
    EXPECT_EQ(mixBack->getGenres(), "Rock Pop Jazz");
    ASSERT_EQ(mixBack->getFeedCount(), 2);
    EXPECT_EQ(mixBack->getFeeds()[0]->getName(), "One FM");
    EXPECT_TRUE(mixBack->containsFeed(radios->getByID(two->getID())));

    auto favouritesBack = freshPlaylists.getPlaylistByID(favourites->getID());
    ASSERT_NE(favouritesBack, nullptr);
    EXPECT_EQ(favouritesBack->getName(), "Favourites");

    auto mixBackList = tracks->getTrackList(mixBack);
    ASSERT_NE(mixBackList, nullptr);
    auto loaded = refs(*mixBackList);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(mixBackList->getCurrentTrackRef().get(), loaded[1].get());
    EXPECT_EQ(mixBackList->getCurrentFrame(), 4410);
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        EXPECT_EQ(loaded[i]->getTrackRefID(), mixRefs[i]->getTrackRefID());
        EXPECT_EQ(loaded[i]->getPos(), mixRefs[i]->getPos());
        EXPECT_EQ(loaded[i]->getTrack()->getTitle(), mixRefs[i]->getTrack()->getTitle());
        auto medium = loaded[i]->getTrackMedia();
        ASSERT_NE(medium, nullptr);
        auto original = mixRefs[i]->getTrackMedia();
        EXPECT_EQ(medium->getTrackMediaID(), original->getTrackMediaID());
        EXPECT_EQ(medium->getFilename(), original->getFilename());
        EXPECT_EQ(medium->getOutSample(), original->getOutSample());
        EXPECT_EQ(medium->getLengthInFrames(), original->getLengthInFrames());
        EXPECT_EQ(medium->getFileSize(), original->getFileSize());
        EXPECT_EQ(medium->getCreated(), original->getCreated());
        ASSERT_NE(medium->getFeed(), nullptr);
        EXPECT_EQ(medium->getFeed()->getID(), original->getFeed()->getID());
    }
    auto firstBack = loaded[0]->getTrack();
    ASSERT_NE(firstBack->getArtist(), nullptr);
    EXPECT_EQ(firstBack->getArtist()->Name(), "Band");
    ASSERT_NE(firstBack->getAlbum(), nullptr);
    EXPECT_EQ(firstBack->getAlbum()->getName(), "Hits");
    EXPECT_EQ(firstBack->getGenre(), "Pop");

    auto playlistBack = tracks->getTrackList(favouritesBack);
    ASSERT_NE(playlistBack, nullptr);
    auto playlistRefs = refs(*playlistBack);
    ASSERT_EQ(playlistRefs.size(), 2u);
    EXPECT_EQ(playlistRefs[0]->getTrack().get(), loaded[2]->getTrack().get()); // one shared Track per row
    EXPECT_EQ(playlistRefs[1]->getTrack().get(), firstBack.get());

    // Lose the current entry's file and the first one's, then reload: the current entry moves on.
    ASSERT_TRUE(m2->getFile().deleteFile());
    ASSERT_TRUE(m1->getFile().deleteFile());
    loaded.clear();
    playlistRefs.clear();
    mixBackList = nullptr;
    playlistBack = nullptr;
    firstBack = nullptr;
    openRepositories();
    auto thinned = tracks->getTrackList(mixBack);
    auto survivors = refs(*thinned);
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_EQ(survivors[0]->getTrackRefID(), mixRefs[2]->getTrackRefID());
    EXPECT_EQ(thinned->getCurrentTrackRef().get(), survivors[0].get());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrackRef WHERE TrackRefID IN (" +
                    juce::String(mixRefs[0]->getTrackRefID()) + ", " +
                    juce::String(mixRefs[1]->getTrackRefID()) + ")"),
              0);
    EXPECT_EQ(tracks->getTrackList(favouritesBack)->getCount(), 1);

    // With both lists gone nothing plays any recording: purge until there is nothing left.
    survivors.clear();
    thinned = nullptr;
    tracks->deleteTrackListOf(mixBack);
    tracks->deleteTrackListOf(favouritesBack);
    int purged = 0;
    while (tracks->purgeUnusedEntries())
        ASSERT_LT(++purged, 10);
    EXPECT_EQ(purged, 3);

    for (const char* table : {"TrackMedia", "Track", "Album", "Artist", "TrackRef", "TrackList"})
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + juce::String(table)), 0) << table;
    for (auto& file : albumFiles)
        EXPECT_FALSE(file.exists()) << file.getFullPathName();
    EXPECT_FALSE(artist->Folder().exists());
    EXPECT_EQ(storage.getChildFile("medias").getNumberOfChildFiles(juce::File::findFiles), 0);
    EXPECT_EQ(queryText(*db, "PRAGMA integrity_check"), "ok");
}
