/*
 * Takes a recording from its registration to the answer of a MusicBrainz lookup, served by a local
 * process. The fixture points the library at that server, activates a radio and keeps its track
 * list for the registrations. The lookup starts by itself after addTrackMedia() and ends in
 * onLibraryTrackUpdated, while the server's request count shows whether another one was made.
 */
#include "common/FixtureServer.h"
#include "common/engine/LibraryFixture.h"

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/Options.h>

using orvane_test::FixtureServer;
using orvane_test::LibraryFixture;

/** A recording registered under an artist and title that the MusicBrainz stand-in knows: the library's
    own provider looks the new song up and the answer completes it. */
class LibraryLookupTest : public LibraryFixture
{
protected:
    LibraryLookupTest()
        : server("musicbrainz/musicbrainz_server.py",
                 {"--data", orvane_test::fixturesDir().getChildFile("musicbrainz/catalogue.json").getFullPathName()})
    {
    }

    void SetUp() override
    {
        oc::OCHttp::Init();
        LibraryFixture::SetUp();
        ASSERT_TRUE(server.isRunning());
        // Set before the library opens and before anything is registered, so that no lookup can go
        // to another address.
        oc::Options::MusicBrainzUrl(server.url("/ws/2/"));
        radioID = seed().addRadio("Radio One", 77);
        openLibrary();
        // The pause between requests is a courtesy to the public service and would only slow the
        // test down here.
        library->getMusicBrainzProvider().getSearch().setRequestSpacing(0);
        library->setActive(radioID, 1, false, false, true);
        list = expectEvent("onLibraryTrackSourceActivated").list;
    }

    void registerRecording(const juce::String& artist, const juce::String& title)
    {
        auto file = storage().getChildFile("medias/" + title + ".mp3");
        // A single character will do, because the test needs the file to exist but not its sound.
        file.replaceWithText("x");
        auto media = oc::TrackMedia::New(dynamic_cast<oc::Radio*>(list->getOwner().get()),
                                         "medias/" + title + ".mp3", "audio/mpeg");
        library->addTrackMedia(media, list, artist, title, true);
    }

    FixtureServer server;
    juce::int64 radioID = 0;
    oc::TrackList::Ptr list;
};

TEST_F(LibraryLookupTest, NewSongIsLookedUpOnceAndGetsItsAlbumYearAndIds)
{
    registerRecording("Madonna", "Frozen");
    auto updated = expectEvent("onLibraryTrackUpdated");
    ASSERT_NE(updated.track, nullptr);
    EXPECT_EQ(updated.track->getTitle(), "Frozen");
    EXPECT_EQ(updated.track->getMBID(), "r-frozen");
    ASSERT_NE(updated.track->getAlbum(), nullptr);
    EXPECT_EQ(updated.track->getAlbum()->getName(), "Ray of Light");
    EXPECT_EQ(updated.track->getAlbum()->getYear(), 1998);
    EXPECT_EQ(seed().db->ExecGetCount("SELECT Year FROM Album WHERE Name = 'Ray of Light'"), 1998);
    // One lookup may take several requests, so the later comparison uses this number and not 1.
    const auto lookups = server.requests().size();
    EXPECT_GT(lookups, 0);

    // A second recording of the same song reuses the track and asks nothing.
    registerRecording("Madonna", "Frozen");
    // The recorder still holds the first registration, so 2 stands for the second one.
    expectEvent("onLibraryAddTrackRef", 2);
    settle();
    EXPECT_EQ(server.requests().size(), lookups);
    EXPECT_EQ(recorder->count("onLibraryTrackUpdated"), 1);
}
