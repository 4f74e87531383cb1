/*
 * Checks the Facebook image search, the SoundCloud link, the iTunes search and the Amazon
 * interface, with local HTTP servers in place of the real Facebook and iTunes services. A test
 * writes the answers it wants as JSON, starts a server script on that file and then points the
 * matching ServiceSetting at the server's address. That order is needed because the address comes
 * from the running server. Results are read from the searched objects, from listener callbacks,
 * and from the server's request log, which shows what was asked and in which order.
 */
#include "WebServiceSettings.h"
#include "common/Eventually.h"
#include "common/FixtureServer.h"

#include <oc_core/webservices/ServiceSetting.h>
#include <oc_core/webservices/amazon/IAmazonAPI.h>
#include <oc_core/webservices/facebook/FacebookArtistImages.h>
#include <oc_core/webservices/itunes/ITunes.h>
#include <oc_core/webservices/soundcloud/SoundCloudProvider.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <gtest/gtest.h>

namespace
{
using oc::FacebookAlbum;
using oc::Options;
using orvane_test::eventually;
using orvane_test::FixtureServer;

// Writes the JSON into the test's folder and starts the script with that file as its data. The
// caller owns the server and still has to check isRunning().
std::unique_ptr<FixtureServer>
startStandIn(const char* script, const orvane_test::WebServiceSettings& settings, const juce::String& json)
{
    // The slash is replaced so that the script path becomes one file name:
    // "facebook/graph_server.py" gives "facebook_graph_server.py.json", with no subfolder needed.
    const auto data = settings.folder().getChild(juce::String(script).replaceCharacter('/', '_') + ".json");
    // Written before the server starts, so the complete data is there whenever the script reads
    // it.
    data.replaceWithText(json);
    return std::make_unique<FixtureServer>(script, juce::StringArray{"--data", data.getFullPathName()});
}

// Makes an album whose id equals its name. The times are small numbers of seconds, as just their
// order matters to the tests.
FacebookAlbum album(const char* name, const char* type, juce::int64 createdSeconds)
{
    FacebookAlbum a;
    a.id = name;
    a.name = name;
    a.type = type;
    // juce::Time counts milliseconds, so 900 seconds is passed as 900000.
    a.createdTime = juce::Time(createdSeconds * 1000);
    return a;
}

// Builds a JSON array of photos numbered from 0: photos("l", 3, 319) gives l0, l1 and l2, all 319
// wide. The height is fixed at 480, so two albums made here can differ in width but not in height.
juce::String photos(const char* prefix, int count, int width)
{
    juce::StringArray items;
    for (int i = 0; i < count; ++i)
        items.add(juce::String("{\"id\": \"") + prefix + juce::String(i) +
                  "\", \"source\": \"http://img.test/" + prefix + juce::String(i) +
                  ".jpg\", \"width\": " + juce::String(width) + ", \"height\": 480}");
    return "[" + items.joinIntoString(",") + "]";
}

TEST(FacebookAlbums, ChoiceAndOrder)
{
    // The wall album, the merchandise, the press kit and the store must drop out, although "Our
    // Store" is the newest of all with 1000.
    const std::vector<FacebookAlbum> albums{
        album("Timeline Photos", "wall", 900),   album("Merchandise 2012", "normal", 800),
        album("Press Kit", "normal", 700),       album("Summer Tour", "normal", 600),
        album("Official Photos", "normal", 500), album("Die Testfelder live in Bonn", "normal", 400),
        album("Studio", "normal", 300),          album("Die Testfelder 2010", "normal", 200),
        album("Band members", "normal", 100),    album("Our Store", "normal", 1000),
    };
    std::vector<FacebookAlbum> chosen;
    oc::FacebookAPI::FilterForArtistImages("Die Testfelder", albums, chosen);
    juce::StringArray names;
    for (const auto& a : chosen)
        names.add(a.name);
    // The order is not simply by age. The live album (400) comes before "Official Photos" (500)
    // and "Summer Tour" (600), and "Studio" (300) comes last, behind the older "Die Testfelder
    // 2010" (200) and "Band members" (100).
    EXPECT_EQ(
        "Die Testfelder live in Bonn|Official Photos|Summer Tour|Die Testfelder 2010|Band members|Studio",
        names.joinIntoString("|"));
}

class FacebookPhotos : public ::testing::Test
{
protected:
    // Starts the graph server with the given token in its data and configures the app to use it.
    // It has to return void because ASSERT_TRUE leaves the function with a plain return.
    void start(const juce::String& token)
    {
        // Among the pages p2 is the one to find: p1 has the same name and category but 10 likes
        // against 500, p3 has 9000 likes but is a restaurant, and p4 belongs to another band. Of
        // its albums, "live" has three photos 319 wide and "tour" has fifteen photos 720 wide.
        server = startStandIn("facebook/graph_server.py", settings,
                              R"({"app_id": "1234", "app_secret": "abcd",
            "token": ")" + token + R"(", "new_token": "1234|n3w t0ken",
            "pages": [
              {"id": "p1", "name": "Die Testfelder", "category": "Musician/band", "likes": 10},
              {"id": "p2", "name": "Die Testfelder", "category": "Musician/band", "likes": 500},
              {"id": "p3", "name": "Die Testfelder", "category": "Restaurant", "likes": 9000},
              {"id": "p4", "name": "Andere Band", "category": "Musician/band", "likes": 9000}],
            "albums": {"p2": [
              {"id": "tour", "name": "Summer Tour", "type": "normal", "created_time": "2012-05-01T10:00:00+0000"},
              {"id": "live", "name": "Die Testfelder Live", "type": "normal", "created_time": "2011-05-01T10:00:00+0000"},
              {"id": "wall", "name": "Wall Photos", "type": "wall", "created_time": "2013-05-01T10:00:00+0000"}]},
            "photos": {"live": )" +
                                  photos("l", 3, 319) + R"(, "tour": )" + photos("t", 15, 720) + "}}");
        ASSERT_TRUE(server->isRunning());
        oc::ServiceSetting("FacebookGraphUrl", server->url(""));
        oc::ServiceSetting("FacebookAppID", "1234");
        oc::ServiceSetting("FacebookAppSecret", "abcd");
    }

    // Members are destroyed in reverse order, so the server goes first and the settings, whose
    // folder holds its data file, go last.
    orvane_test::WebServiceSettings settings;
    std::unique_ptr<FixtureServer> server;
};

TEST_F(FacebookPhotos, BestPageAlbumsInOrderAndAtMostTheMaximum)
{
    start("");
    oc::Artist::Ptr artist = new oc::Artist();
    artist->ArtistID(5);
    artist->Name("Die Testfelder");
    // The limit of 10 is below the 15 photos of the tour album, so the search has to stop in the
    // middle of it.
    oc::FacebookArtistImages search(artist, 10);
    int reported = 0;
    search.SetArtistImageFound([&](oc::ArtistImage::Ptr) { ++reported; });
    // Perform() returns false here although images are found, so the outcome is read from Images()
    // and not from the return value.
    EXPECT_FALSE(search.Perform(nullptr));

    EXPECT_EQ("p2", search.ArtistPage().id);
    const auto images = search.Images();
    // An ASSERT, because the lines below index into the list and must not run when it is empty.
    ASSERT_EQ(10u, images.size());
    EXPECT_EQ(10, reported);
    // The live album came first, but its photos are too narrow.
    EXPECT_EQ("http://img.test/t0.jpg", images[0]->Url());
    EXPECT_EQ(720, images[0]->Width());
    // The image carries the ID 5 that was given to the artist above.
    EXPECT_EQ(5, images[0]->ArtistID());

    // The stand-in logs a request once it has answered it.
    juce::StringArray paths;
    EXPECT_TRUE(eventually(
        [&]
        {
            // Each poll reads the whole log again, so the list is emptied first; otherwise entries
            // from an earlier poll would be counted twice.
            paths.clear();
            for (const auto& r : server->requests())
                paths.add(r["path"].toString());
            return paths.size() >= 4;
        }));
    // The live album is asked before the newer tour album, and the wall album is not asked for
    // photos at all.
    EXPECT_EQ("/search|/p2/albums|/live/photos|/tour/photos", paths.joinIntoString("|"));
}

TEST_F(FacebookPhotos, AnExpiredTokenIsRenewedForTheNextSearch)
{
    // The server is given "1234|valid" while the options hold "1234|old", so the first search goes
    // out with a token that does not match.
    start("1234|valid");
    Options::FacebookAppAccessToken("1234|old");
    oc::Artist::Ptr artist = new oc::Artist();
    artist->Name("Die Testfelder");
    oc::FacebookArtistImages first(artist, 10);
    EXPECT_FALSE(first.Perform(nullptr));
    // The first search is not repeated with the new token. It ends without images and leaves the
    // token in the options for the next one.
    EXPECT_TRUE(first.Images().empty());
    EXPECT_EQ("1234|n3w t0ken", Options::FacebookAppAccessToken());

    // A new search object with the same artist picks up the renewed token. Four images of the
    // fifteen show that its own limit applies.
    oc::FacebookArtistImages second(artist, 4);
    EXPECT_FALSE(second.Perform(nullptr));
    EXPECT_EQ(4u, second.Images().size());
}

TEST_F(FacebookPhotos, OversizedAnswersAndMissingConfigurationFail)
{
    start("");
    oc::FacebookAPI api;
    oc::FacebookResult result;
    std::vector<oc::FacebookPhoto> found;
    EXPECT_FALSE(api.GetPhotos("huge", "id", result, found, nullptr));
    EXPECT_FALSE(result.success);

    // The album "tour" has photos on the server, so the failure below comes from the empty address
    // and not from the data.
    oc::ServiceSetting("FacebookGraphUrl", "");
    const int before = server->requests().size();
    EXPECT_FALSE(api.GetPhotos("tour", "id", result, found, nullptr));
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.isNotEmpty());
    // An unchanged count shows that the call failed before a request was sent.
    EXPECT_EQ(before, server->requests().size());
    bool authorized = false;
    // The authorization check depends on the same address and fails as well.
    EXPECT_FALSE(api.RightIsAuthorized("publish", result, authorized));
}

//==================================================================================================
class LinkEvents : public oc::ISoundCloudProvider::Listener
{
public:
    // Both callbacks append, so the list sizes tell how many calls have arrived.
    void OnSoundCloudNeedsAuthorize(juce::String url) override { urls.add(url); }
    void OnSoundCloudError(juce::String message) override { errors.add(message); }
    juce::StringArray urls, errors;
};

TEST(SoundCloudLink, ConnectPageAndRedirects)
{
    orvane_test::WebServiceSettings settings;
    orvane_test::TestQueue queue;
    LinkEvents events;
    auto provider = oc::ISoundCloudProvider::New();
    provider->AddListener(&events, &queue);
    provider->Start();

    // Neither the address nor the client ID has been set yet, so this call must end in one error
    // and no URL.
    provider->Link();
    ASSERT_TRUE(eventually(
        [&]
        {
            // The callbacks travel through the test's queue, so it is synchronized before the
            // lists are read.
            queue.synchronize();
            return events.errors.size() == 1;
        }));
    EXPECT_TRUE(events.urls.isEmpty());

    // Set while the provider is already running: the next Link() must work with these values
    // without another Start().
    oc::ServiceSetting("SoundCloudWebUrl", "https://sound.example.test");
    oc::ServiceSetting("SoundCloudClientID", "0123456789abcdef0123456789abcdef");
    provider->Link();
    // Two calls must give two URLs; a second request is not swallowed because one is already under
    // way.
    provider->Link();
    ASSERT_TRUE(eventually(
        [&]
        {
            queue.synchronize();
            return events.urls.size() == 2;
        }));
    // The client ID appears twice: as the client_id parameter and, after "oc-", as the scheme of
    // the redirect address.
    const juce::String expected =
        "https://sound.example.test/connect?scope=non-expiring&client_id="
        "0123456789abcdef0123456789abcdef&response_type=code&display=popup&redirect_uri="
        "oc-0123456789abcdef0123456789abcdef://oauth-callback";
    EXPECT_EQ(expected, events.urls[0]);
    EXPECT_EQ(expected, events.urls[1]);

    // The redirect is recognised whatever its case, here with scheme, host and parameter name in
    // capitals.
    EXPECT_TRUE(provider->HandleUrl("OC-0123456789ABCDEF0123456789ABCDEF://OAUTH-CALLBACK?code=x"));
    // Sharing the host of the connect page is not enough; just the redirect address is taken.
    EXPECT_FALSE(provider->HandleUrl("https://sound.example.test/other"));
    provider->RemoveListener(&events);
    provider->Stop();
}

//==================================================================================================
TEST(StoreSearch, FirstSongOfTheGermanCatalogue)
{
    orvane_test::WebServiceSettings settings;
    kt::ThreadWithCallQueue worker{"Store Search"};
    oc::ITunesTrack track;
    // A marker value: without a configured address the search must leave the caller's track as it
    // was.
    track.kind = "untouched";
    EXPECT_FALSE(oc::ITunes::SearchAlbum("Die Testfelder", "Felder", "Sommerlied", worker, track));
    EXPECT_EQ("untouched", track.kind);

    // The first result matches the text but is a collection, so it is passed over. The second is
    // taken although it spells "Track" and "Song" with capitals, and the third comes too late.
    auto server = startStandIn("itunes/search_server.py", settings, R"({"results": [
        {"match": "sommerlied", "wrapperType": "collection", "kind": "album", "trackViewUrl": "http://store.test/c"},
        {"match": "sommerlied", "wrapperType": "Track", "kind": "Song", "trackViewUrl": "http://store.test/s",
         "artworkUrl100": "http://store.test/100.jpg", "trackPrice": 0.99, "currency": "EUR"},
        {"match": "sommerlied", "wrapperType": "track", "kind": "song", "trackViewUrl": "http://store.test/late"}]})");
    ASSERT_TRUE(server->isRunning());
    oc::ServiceSetting("ITunesSearchUrl", server->url(""));

    // The return value is false here too, as in the call without an address, so a hit is
    // recognised by the filled track.
    EXPECT_FALSE(oc::ITunes::SearchAlbum("Die Testfelder", "Felder", "Sommerlied", worker, track));
    EXPECT_EQ("http://store.test/s", track.trackViewUrl);
    // The price is a number in the answer and text in the track.
    EXPECT_EQ("0.99", track.trackPrice);
    EXPECT_EQ("EUR", track.currency);

    oc::ITunesTrack none;
    // No result is marked for "winterlied", so the fresh track stays empty.
    EXPECT_FALSE(oc::ITunes::SearchAlbum("Anna Probe", "Nichts", "Winterlied", worker, none));
    EXPECT_TRUE(none.trackViewUrl.isEmpty());

    for (const auto& r : server->requests())
    {
        EXPECT_EQ("DE", r["params"]["country"].toString());
        EXPECT_EQ("music", r["params"]["media"].toString());
    }
}
} // namespace

TEST(StoreSearch, TheOtherStoresSearchIsAvailableThroughItsInterface)
{
    // A front end holds only the interface; each call gives its own object.
    const auto first = oc::IAmazonAPI::New();
    // Both objects are alive when they are compared, so different pointers really mean different
    // objects.
    const auto second = oc::IAmazonAPI::New();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(first.get(), second.get());
}
