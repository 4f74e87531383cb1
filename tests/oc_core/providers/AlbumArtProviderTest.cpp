#include "../webservices/WebServiceSettings.h"
#include "common/Eventually.h"
#include "common/FixtureServer.h"
#include "common/TestPki.h"

#include <oc_core/providers/AlbumArtProvider.h>
#include <oc_core/providers/AlbumArtResizerTask.h>
#include <oc_core/providers/ArtistArtResizerTask.h>
#include <oc_core/webservices/amazon/AmazonAPI.h>

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
using oc::AlbumArtProvider;
using oc::AmazonAPI;
using oc::Options;
using orvane_test::eventually;
using orvane_test::FixtureServer;

const char* const accessKey = "AKIAIOSFODNN7EXAMPLE";
const char* const secretKey = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";

void writeImage(const juce::File& file, int width, int height, bool png)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::darkorange);
    g.setColour(juce::Colours::navy);
    g.fillEllipse(0.0f, 0.0f, (float) width / 2, (float) height / 2);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::JPEGImageFormat jpeg;
    juce::PNGImageFormat pngFormat;
    ASSERT_TRUE(png ? pngFormat.writeImageToStream(image, out) : jpeg.writeImageToStream(image, out));
}

juce::Image load(const juce::File& file)
{
    return juce::ImageFileFormat::loadFrom(file);
}

//==================================================================================================
TEST(StoreRequest, CanonicalQuerySortsByCharacterCodeAndEncodesBlanksAsPercent20)
{
    const AmazonAPI::Parameters p{{"Keywords", " Madonna Frozen "},
                                  {"AssociateTag", "tag"},
                                  {"AWSAccessKeyId", "KEY"},
                                  {"ResponseGroup", "ItemAttributes,Tracks,Images"},
                                  {"Timestamp", "2026-12-17T06:00:00Z"}};
    EXPECT_EQ(AmazonAPI::createSignatureBase(p), "AWSAccessKeyId=KEY&AssociateTag=tag&Keywords=Madonna%"
                                                 "20Frozen&ResponseGroup=ItemAttributes%2CTracks%2CImages"
                                                 "&Timestamp=2026-12-17T06%3A00%3A00Z");
    EXPECT_EQ(AmazonAPI::timestamp(juce::Time(0)), "1970-01-01T00:00:00Z");

    // The signature is the one the openssl tool computes, and Base64's "+" and "/" travel encoded.
    bool sawPlusOrSlash = false;
    for (int i = 0; i < 40 && !sawPlusOrSlash; ++i)
    {
        auto q = p;
        q["Keywords"] = "k" + juce::String(i);
        const auto query = AmazonAPI::signedQuery(q, "127.0.0.1:8443", secretKey);
        const auto signature =
            juce::URL::removeEscapeChars(query.fromFirstOccurrenceOf("&Signature=", false, false));
        juce::String expected;
        orvane_test::TempFolder temp;
        const auto message = temp.getChild("m");
        message.replaceWithText("GET\n127.0.0.1:8443\n/onca/xml\n" + AmazonAPI::createSignatureBase(q), false,
                                false, "\n");
        ASSERT_EQ(orvane_test::runProcess({"sh", "-c",
                                           "openssl dgst -sha256 -hmac '" + juce::String(secretKey) +
                                               "' -binary < '" + message.getFullPathName() + "' | base64"},
                                          &expected),
                  0);
        EXPECT_EQ(signature, expected.trim());
        EXPECT_FALSE(query.containsAnyOf("+/ "));
        sawPlusOrSlash = signature.containsAnyOf("+/");
    }
    EXPECT_TRUE(sawPlusOrSlash);
}

TEST(StoreRequest, DomainsAndTheSearchLink)
{
    orvane_test::WebServiceSettings settings;
    EXPECT_EQ(oc::IAmazonAPI::getDomain("de"), "de");
    for (const char* other : {"en", "DE", "", "fr"})
        EXPECT_EQ(oc::IAmazonAPI::getDomain(other), "com") << other;
    Options::AmazonAssociateTag("orvane-21");
    const auto link = oc::IAmazonAPI::getTrackSearchUrl("Madonna", "Ray of Light", "Frozen", "de");
    EXPECT_TRUE(link.startsWith(
        "https://www.amazon.de/gp/search?ie=UTF8&index=mp3-downloads&tag=orvane-21&keywords="))
        << link;
    EXPECT_TRUE(link.contains("Madonna%20")) << link;
    EXPECT_FALSE(link.containsChar(' '));
    EXPECT_TRUE(
        AmazonAPI::getWebserviceEndpointUrl("com").startsWith("https://webservices.amazon.com/onca/xml"));
}

TEST(StoreRequest, TheFirstItemsElementWithAnItemIsTaken)
{
    oc::IAmazonAPI::Track track;
    EXPECT_TRUE(AmazonAPI::parseItemSearch(
        "<ItemSearchResponse xmlns=\"urn:x\"><Items><TotalResults>0</TotalResults></Items>"
        "<Items><Item><ASIN>B1</ASIN><DetailPageURL>https://store/dp/B1</DetailPageURL>"
        "<LargeImage><URL>https://img/l.jpg</URL></LargeImage><SmallImage><URL>https://img/s.jpg</URL></"
        "SmallImage>"
        "</Item><Item><ASIN>B2</ASIN></Item></Items></ItemSearchResponse>",
        track));
    EXPECT_EQ(track.asin, "B1");
    EXPECT_EQ(track.productPageUrl, "https://store/dp/B1");
    EXPECT_EQ(track.largeImageUrl, "https://img/l.jpg");
    EXPECT_EQ(track.smallImageUrl, "https://img/s.jpg");
    EXPECT_TRUE(track.mediumImageUrl.isEmpty());

    oc::IAmazonAPI::Track none;
    EXPECT_FALSE(AmazonAPI::parseItemSearch("<ItemSearchResponse><Items/></ItemSearchResponse>", none));
    EXPECT_FALSE(AmazonAPI::parseItemSearch("garbage", none));
    EXPECT_TRUE(none.asin.isEmpty());
}

//==================================================================================================
/** The store stand-in over HTTPS with its own authority, an image server, and an album-art provider. */
class AlbumArtProviderTest : public ::testing::Test, public AlbumArtProvider::Listener
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pki.ok);
        const auto files = settings.folder().getChild("files");
        files.createDirectory();
        writeImage(files.getChildFile("cover.jpg"), 300, 300, false);
        writeImage(files.getChildFile("small.png"), 100, 60, true);
        files.getChildFile("notimage.jpg").replaceWithText("<html>not an image</html>");
        images = std::make_unique<FixtureServer>("http/http_test_server.py",
                                                 juce::StringArray{"--files", files.getFullPathName()});
        ASSERT_TRUE(images->isRunning());

        const auto img = [this](const juce::String& path) { return images->url(path); };
        auto* items = new juce::DynamicObject();
        juce::Array<juce::var> list;
        const auto item = [&](const char* match, const juce::String& large)
        {
            auto* o = new juce::DynamicObject();
            o->setProperty("match", match);
            o->setProperty("asin", "B-" + juce::String(match));
            o->setProperty("detail", "https://store.test/dp/" + juce::String(match));
            o->setProperty("small", img("/file/small.png?type=image/png"));
            if (large.isNotEmpty())
                o->setProperty("large", large);
            list.add(juce::var(o));
        };
        item("frozen", img("/file/cover.jpg?type=image/jpeg"));
        item("tiny", img("/file/small.png?type=image/png"));
        item("nolarge", {});
        item("notimage", img("/file/notimage.jpg?type=image/jpeg"));
        item("wrongtype", img("/file/cover.jpg?type=text/html"));
        item("huge", img("/bytes?n=3000000&type=image/jpeg"));
        item("localfile", "file://" + files.getChildFile("cover.jpg").getFullPathName());
        items->setProperty("items", list);
        items->setProperty("empty_first_items", true);
        const auto data = settings.folder().getChild("store.json");
        data.replaceWithText(juce::JSON::toString(juce::var(items)));

        store = std::make_unique<FixtureServer>(
            "store/store_server.py",
            juce::StringArray{"--data", data.getFullPathName(), "--access-key", accessKey, "--secret",
                              secretKey, "--tls-cert", pki.cert.getFullPathName(), "--tls-key",
                              pki.key.getFullPathName()});
        ASSERT_TRUE(store->isRunning());

        Options::Lang("en");
        Options::AmazonAccessKeyID(accessKey);
        Options::AmazonSecretKey(secretKey);
        Options::AmazonAssociateTag("orvane-21");
        Options::AmazonEndpointHost("com", "127.0.0.1:" + juce::String(store->getPort()));
        provider.addListener(this, &queue);
        provider.setMaximumCoverSize(1024 * 1024);
        provider.start();
    }

    void TearDown() override { provider.stop(); }

    void onAlbumArtSearchFinished(AlbumArtProvider::Work::Ptr work) override { finished.push_back(work); }

    AlbumArtProvider::Work::Ptr work(juce::int64 albumID, const juce::String& albumName,
                                     const juce::String& title)
    {
        AlbumArtProvider::Work::Ptr w = new AlbumArtProvider::Work();
        w->album = new oc::Album();
        w->album->setAlbumID(albumID);
        w->album->setName(albumName);
        w->artistName = "Madonna";
        w->title = title;
        return w;
    }

    bool waitFor(size_t n)
    {
        return eventually(
            [&]
            {
                queue.synchronize();
                return finished.size() >= n;
            },
            30000);
    }

    juce::File albums() const { return Options::StorageDirectory().getChildFile("albums"); }

    orvane_test::WebServiceSettings settings;
    orvane_test::TestPki pki;
    orvane_test::ScopedEnv caEnv{"ORVANE_CA_FILE", pki.ca.getFullPathName()};
    std::unique_ptr<FixtureServer> images;
    std::unique_ptr<FixtureServer> store;
    oc::OnDemandThreadPool pool{1, juce::Thread::Priority::background};
    AlbumArtProvider provider{pool};
    orvane_test::TestQueue queue;
    std::vector<AlbumArtProvider::Work::Ptr> finished;
};

TEST_F(AlbumArtProviderTest, AFoundCoverBecomesTheTwoAlbumImages)
{
    const auto w = work(42, "Ray of Light", "Frozen");
    provider.appendWork(w);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(finished[0], w);
    EXPECT_TRUE(w->done);
    EXPECT_EQ(w->imageUrl, images->url("/file/cover.jpg?type=image/jpeg"));
    EXPECT_EQ(w->productPageUrl, "https://store.test/dp/frozen");
    EXPECT_TRUE(w->albumShopUrl.isEmpty());

    const auto nowPlaying = load(w->album->getNowPlayingImagePath());
    const auto playlist = load(w->album->getPlaylistImagePath());
    EXPECT_EQ(nowPlaying.getWidth(), 256);
    EXPECT_EQ(nowPlaying.getHeight(), 256);
    EXPECT_EQ(playlist.getWidth(), 109);
    EXPECT_EQ(playlist.getHeight(), 109);
    // The downloaded cover itself is gone; only the two images stay.
    EXPECT_EQ(albums().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);

    const auto requests = store->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ((int) requests[0]["status"], 200) << requests[0]["problem"].toString();
    EXPECT_EQ(requests[0]["params"]["SearchIndex"].toString(), "MP3Downloads");
    EXPECT_EQ(requests[0]["params"]["AssociateTag"].toString(), "orvane-21");
}

TEST_F(AlbumArtProviderTest, ASmallCoverIsScaledUpToBothSizes)
{
    const auto w = work(7, "Tiny Album", "Tiny");
    provider.appendWork(w);
    ASSERT_TRUE(waitFor(1));
    EXPECT_TRUE(w->done);
    EXPECT_EQ(load(w->album->getNowPlayingImagePath()).getWidth(), 256);
    EXPECT_EQ(load(w->album->getPlaylistImagePath()).getHeight(), 109);
}

TEST_F(AlbumArtProviderTest, FailedSearchesAndBadCoversStillAnswerAndWriteNothing)
{
    struct Case
    {
        const char* title;
        const char* album;
        bool storeAsked;
    };
    const Case cases[] = {{"Nolarge", "A", true}, {"Notimage", "B", true},  {"Wrongtype", "C", true},
                          {"Huge", "D", true},    {"Localfile", "E", true}, {"Unknown Song", "F", true},
                          {"Frozen", "", false}};
    std::vector<AlbumArtProvider::Work::Ptr> works;
    juce::int64 id = 100;
    for (const auto& c : cases)
    {
        works.push_back(work(++id, c.album, c.title));
        provider.appendWork(works.back());
    }
    ASSERT_TRUE(waitFor(works.size()));
    for (size_t i = 0; i < works.size(); ++i)
    {
        EXPECT_EQ(finished[i], works[i]) << cases[i].title;
        EXPECT_TRUE(works[i]->done) << cases[i].title;
        EXPECT_TRUE(works[i]->imageUrl.isEmpty()) << cases[i].title;
        EXPECT_TRUE(works[i]->productPageUrl.isEmpty()) << cases[i].title;
    }
    EXPECT_EQ(albums().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    // Six searches reached the store (the album without a name asks nothing), the local file never did.
    EXPECT_EQ(store->requests().size(), 6);
    for (const auto& r : images->requests())
        EXPECT_NE(r["path"].toString(), "/file/cover.jpg") << "only through the http link";
}

TEST_F(AlbumArtProviderTest, TheSecretKeyIsNeitherLoggedNorStored)
{
    provider.appendWork(work(43, "Ray of Light", "Frozen"));
    ASSERT_TRUE(waitFor(1));
    Options::Save();
    for (const auto& file : {Options::DatabaseFile(), Options::LogFile()})
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        EXPECT_EQ(
            juce::String::createStringFromData(bytes.getData(), (int) bytes.getSize()).indexOf(secretKey), -1)
            << file.getFullPathName();
    }
}

TEST(AlbumArtResizer, AnUnreadableFileLeavesNoImages)
{
    orvane_test::WebServiceSettings settings;
    oc::Album::Ptr album = new oc::Album();
    album->setAlbumID(9);
    const auto file = settings.folder().getChild("broken.jpg");
    file.replaceWithText("\xff\xd8 broken");
    album->getNowPlayingImagePath().getParentDirectory().createDirectory();
    album->getNowPlayingImagePath().replaceWithText("stale");
    oc::AlbumArtResizerTask task(album, file);
    task.runJob();
    EXPECT_FALSE(task.getSuccess());
    EXPECT_FALSE(album->getNowPlayingImagePath().exists());
    EXPECT_FALSE(album->getPlaylistImagePath().exists());
}

TEST(AlbumArtResizer, ACoverWiderOrTallerThanTheLimitIsRefusedBeforeDecoding)
{
    orvane_test::WebServiceSettings settings;
    for (const auto& [width, height] : {std::pair{4200, 300}, std::pair{300, 4200}})
    {
        oc::Album::Ptr album = new oc::Album();
        album->setAlbumID(12);
        album->getNowPlayingImagePath().getParentDirectory().createDirectory();
        const auto cover = settings.folder().getChild("large.png");
        writeImage(cover, width, height, true);
        oc::AlbumArtResizerTask task(album, cover);
        task.runJob();
        EXPECT_FALSE(task.getSuccess()) << width << " x " << height;
        EXPECT_FALSE(album->getNowPlayingImagePath().exists());
        EXPECT_FALSE(album->getPlaylistImagePath().exists());
    }
}

TEST(ArtistArtResizer, WritesBothSlideshowImagesFromAPhotoLargerThanFiftyPixels)
{
    orvane_test::WebServiceSettings settings;
    oc::Album::Ptr album = new oc::Album();
    album->setAlbumID(11);
    album->getSlideshowLandscapeImagePath().getParentDirectory().createDirectory();
    const auto photo = settings.folder().getChild("photo.jpg");
    writeImage(photo, 300, 200, false);
    oc::ArtistArtResizerTask task(album, photo);
    task.runJob();
    EXPECT_TRUE(task.getSuccess());
    const auto landscape = load(album->getSlideshowLandscapeImagePath());
    const auto portrait = load(album->getSlideshowPortraitImagePath());
    EXPECT_EQ(landscape.getWidth(), 1024);
    EXPECT_EQ(landscape.getHeight(), 768);
    EXPECT_EQ(portrait.getWidth(), 768);
    EXPECT_EQ(portrait.getHeight(), 640);

    const auto thumb = settings.folder().getChild("thumb.png");
    writeImage(thumb, 50, 200, true);
    oc::ArtistArtResizerTask small(album, thumb);
    small.runJob();
    EXPECT_FALSE(small.getSuccess());
    EXPECT_FALSE(album->getSlideshowLandscapeImagePath().exists());
    EXPECT_FALSE(album->getSlideshowPortraitImagePath().exists());
}
} // namespace
