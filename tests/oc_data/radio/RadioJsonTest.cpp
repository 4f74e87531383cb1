#include <common/TempFolder.h>
#include <gtest/gtest.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/personal/OVPersonalRadio.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/sources/OVBrowseRadioStationsNavigation.h>
#include <oc_data/sources/OVBrowseStationListsNavigation.h>

#include <functional>
#include <tuple>

using oc::Radio;
using oc::RadioStream;

namespace
{
juce::var parse(const juce::String& text)
{
    return juce::JSON::parse(text);
}

const char* fullStation = R"({"t": 1, "id": 123456789012, "tx": "Jazz FM", "l": "logos/jazz.png", "tt": "tip",
    "al": "label", "st": "Jazz Blues", "ac": true, "di": false, "pm": true, "mi": true, "ir": true, "re": true,
    "rn": "ok", "fo": 2, "br": 128, "oc": 3, "de": "desc", "ho": "http://jazz.example",
    "gl": [{"rid": 123456789012, "gid": 4}, {"rid": 123456789012, "gid": 9}],
    "pl": [{"id": 9876543210123, "rid": 123456789012, "url": "http://jazz.example/listen.pls", "br": 128,
            "oc": 1, "ac": true, "di": false}],
    "sl": [{"id": 8765432101234, "rid": 123456789012, "url": "http://jazz.example/stream", "oc": 0, "ac": true,
            "di": false, "cu": false, "fmt": 2, "br": 128, "scm": 1, "swl": 20000, "swo": 100, "prep": 200,
            "posp": 300, "laws": 30, "lfws": 900}]})";
} // namespace

TEST(TrackSource, EqualityIsKindAndLocalIdOrderingIsLastActivity)
{
    auto radio = Radio::New();
    auto personal = oc::OVPersonalRadio::New();
    radio->setID(7);
    personal->setID(7);
    EXPECT_NE(*radio, *personal);

    auto sameStation = Radio::New();
    sameStation->setID(7);
    sameStation->setName("another name");
    EXPECT_EQ(*radio, *sameStation);

    radio->setLastFeedActivity(juce::Time(1000));
    sameStation->setLastFeedActivity(juce::Time(2000));
    EXPECT_TRUE(*radio < *sameStation);
    EXPECT_TRUE(*sameStation > *radio);
    sameStation->setLastFeedActivity(juce::Time(1000));
    EXPECT_FALSE(*radio < *sameStation);
    EXPECT_FALSE(*radio > *sameStation);
}

TEST(TrackSource, BrowseLeavesReadNavigationKeys)
{
    auto leaf = oc::OVBrowseRadioStationsNavigation::New(parse(R"({"nk": 2, "nv": 128, "tx": "128 kbps"})"));
    EXPECT_EQ(leaf->getKind(), 14);
    EXPECT_EQ(leaf->getNavigationKind(), 2);
    EXPECT_EQ(leaf->getValue(), 128);
    auto lists = oc::OVBrowseStationListsNavigation::New("All Station Lists", "", "", "");
    EXPECT_EQ(lists->getKind(), 15);
    EXPECT_EQ(lists->getNavigationKind(), 0);
}

TEST(RadioJson, ReadsEveryKeyWith64BitIds)
{
    auto radio = Radio::New(parse(fullStation));
    EXPECT_EQ(radio->getKind(), 1);
    EXPECT_EQ(radio->getServerID(), 123456789012);
    EXPECT_EQ(radio->getName(), "Jazz FM");
    EXPECT_EQ(radio->getIcon(), "logos/jazz.png");
    EXPECT_EQ(radio->LogoSmall(), "logos/jazz.png");
    EXPECT_EQ(radio->getGenres(), "Jazz Blues");
    EXPECT_TRUE(radio->Active());
    EXPECT_TRUE(radio->ProvidesMetadata());
    EXPECT_TRUE(radio->ArtistTitleMetadataInverted());
    EXPECT_EQ(radio->Format(), 2);
    EXPECT_EQ(radio->OfflineCount(), 3);
    ASSERT_EQ(radio->GenreList().size(), 2u);
    EXPECT_EQ(radio->GenreList()[1].GenreID(), 9);
    ASSERT_EQ(radio->Playlists().size(), 1u);
    EXPECT_EQ(radio->Playlists()[0].RadioPlaylistID(), 9876543210123);
    ASSERT_EQ(radio->Streams().size(), 1u);
    const auto& stream = radio->Streams()[0];
    EXPECT_EQ(stream.RadioStreamID(), 8765432101234);
    EXPECT_EQ(stream.RadioID(), 123456789012);
    EXPECT_FALSE(stream.Cuttable());
    EXPECT_EQ(stream.LoudnessFrameWindowSize(), 900);
}

TEST(RadioJson, MissingKeysReadFalseForRadiosAndKeepDefaultsForStreams)
{
    auto radio = Radio::New(parse(R"({"t": 1, "tx": "x"})"));
    EXPECT_FALSE(radio->Active()) << "a station without \"ac\" is inactive";
    EXPECT_EQ(radio->getServerID(), 0);
    EXPECT_EQ(radio->getGenres(), "");
    EXPECT_TRUE(Radio::New()->Active());

    const RadioStream defaults;
    const auto fromEmpty = RadioStream::FromJson(parse("{}"));
    for (const auto* stream : {&defaults, &fromEmpty})
    {
        EXPECT_EQ(stream->SearchWindowLength(), 30000);
        EXPECT_EQ(stream->LoudnessAnalyzeWindowSize(), 20);
        EXPECT_EQ(stream->LoudnessFrameWindowSize(), 1000);
        EXPECT_EQ(stream->Format(), 1);
        EXPECT_TRUE(stream->Cuttable());
        EXPECT_TRUE(stream->Active());
        EXPECT_FALSE(stream->Disabled());
        EXPECT_EQ(stream->SearchWindowOffset() + stream->PrePadding() + stream->PostPadding() +
                      stream->Bitrate(),
                  0);
    }
    auto zeroWindows = RadioStream::FromJson(parse(R"({"swl": 0, "laws": -5, "lfws": 0, "swo": -1})"));
    EXPECT_EQ(zeroWindows.SearchWindowLength(), 30000);
    EXPECT_EQ(zeroWindows.LoudnessAnalyzeWindowSize(), 20);
    EXPECT_EQ(zeroWindows.LoudnessFrameWindowSize(), 1000);
    EXPECT_EQ(zeroWindows.SearchWindowOffset(), -1) << "offsets are not windows";
}

TEST(RadioJson, NumbersThatDoNotFitAreClampedNotConverted)
{
    // JSON numbers too large for their field arrive as doubles; converting those is undefined in C++.
    auto radio = Radio::New(parse(R"({"id": 1e30, "br": 1e12, "oc": -1e12,
        "sl": [{"id": -1e300, "rid": 3000000000, "url": "http://127.0.0.1/s", "swl": 1e10, "laws": -1e10}]})"));
    EXPECT_EQ(radio->getServerID(), std::numeric_limits<juce::int64>::max());
    EXPECT_EQ(radio->Bitrate(), std::numeric_limits<int>::max());
    EXPECT_EQ(radio->OfflineCount(), std::numeric_limits<int>::min());
    const auto& stream = radio->Streams().at(0);
    EXPECT_EQ(stream.RadioStreamID(), std::numeric_limits<juce::int64>::min());
    EXPECT_EQ(stream.RadioID(), 3000000000);
    EXPECT_EQ(stream.SearchWindowLength(), std::numeric_limits<int>::max());
    EXPECT_EQ(stream.LoudnessAnalyzeWindowSize(), 20) << "a negative window falls back to its default";
    EXPECT_THROW(oc::OVNodeData::New(parse(R"({"t": 4294967297})")), oc::OrvaException)
        << "a kind past 32 bits must not wrap round to a radio";
}

TEST(RadioJson, StreamListKeepsOnlyObjectsWithAnHttpUrl)
{
    auto radio = Radio::New(parse(R"({"t": 1, "id": 5, "sl": [1, "http://127.0.0.1/a", null, [], true,
        {"id": 1, "url": ""}, {"id": 2, "ac": true, "cu": true}, {"id": 3, "url": "ftp://127.0.0.1/x"},
        {"id": 4, "url": "file:///etc/passwd"}, {"id": 5, "url": "https://"}, {"id": 6, "url": 7},
        {"id": 7, "url": "http://127.0.0.1/b"}, {"id": 8, "url": "HTTPS://127.0.0.1/c"}, {"id": 9, "url": " http://127.0.0.1/d"}]})"));
    std::vector<juce::int64> ids;
    for (const auto& stream : radio->Streams())
        ids.push_back(stream.RadioStreamID());
    EXPECT_EQ(ids, (std::vector<juce::int64>{7, 8}));
}

TEST(RadioJson, ToJsonWritesTheKeysInOrder)
{
    auto radio = Radio::New(parse(fullStation));
    const auto text = juce::JSON::toString(radio->ToJson(), true);
    EXPECT_TRUE(
        text.startsWith(R"({"radio": {"id": 123456789012, "l": "logos/jazz.png", "tx": "Jazz FM", "st": )"))
        << text;
    auto inner = radio->ToJson()["radio"];
    juce::StringArray keys;
    for (const auto& property : inner.getDynamicObject()->getProperties())
        keys.add(property.name.toString());
    EXPECT_EQ(keys.joinIntoString(","), "id,l,tx,st,de,oc,ac,di,ir,re,rn,pm,mi,ho,fo,br,gl,pl,sl");

    juce::StringArray streamKeys;
    for (const auto& property : inner["sl"][0].getDynamicObject()->getProperties())
        streamKeys.add(property.name.toString());
    EXPECT_EQ(streamKeys.joinIntoString(","),
              "id,rid,url,oc,ac,di,cu,fmt,br,scm,swl,swo,prep,posp,laws,lfws");
    EXPECT_EQ((juce::int64) inner["sl"][0]["id"], 8765432101234);
    EXPECT_EQ((juce::int64) inner["pl"][0]["id"], 9876543210123);

    // What goes out reads back the same.
    auto again = Radio::New(inner);
    EXPECT_EQ(juce::JSON::toString(again->ToJson()), juce::JSON::toString(radio->ToJson()));
}

TEST(RadioJson, MergeTakesListedFieldsAndReportsChanges)
{
    auto local = Radio::New(parse(fullStation));
    local->setFavorite(true);
    local->setLastFeedActivity(juce::Time(5000));
    auto server = Radio::New(parse(fullStation));
    EXPECT_FALSE(local->mergeServerState(server));
    EXPECT_TRUE(server->getFavorite());
    EXPECT_EQ(server->getLastFeedActivity(), juce::Time(5000));

    server->setName("Jazz FM 2");
    server->Bitrate(192);
    server->Disabled(true);
    server->OfflineCount(99);
    EXPECT_TRUE(local->mergeServerState(server));
    EXPECT_EQ(local->getName(), "Jazz FM 2");
    EXPECT_EQ(local->Bitrate(), 192);
    EXPECT_FALSE(local->Disabled()) << "not a merged field";
    EXPECT_EQ(local->OfflineCount(), 3);
}

TEST(RadioJson, MergeTakesEachListedFieldAlone)
{
    using Change = std::function<void(Radio&)>;
    using Read = std::function<juce::String(const Radio&)>;
    const std::tuple<const char*, Change, Read> fields[] = {
        {"name", [](Radio& r) { r.setName("n"); }, [](const Radio& r) { return r.getName(); }},
        {"logo", [](Radio& r) { r.LogoSmall("x.gif"); }, [](const Radio& r) { return r.LogoSmall(); }},
        {"genres", [](Radio& r) { r.setGenres("g"); }, [](const Radio& r) { return r.getGenres(); }},
        {"description", [](Radio& r) { r.Description("d"); }, [](const Radio& r) { return r.Description(); }},
        {"homepage", [](Radio& r) { r.Homepage("h"); }, [](const Radio& r) { return r.Homepage(); }},
        {"active", [](Radio& r) { r.Active(false); },
         [](const Radio& r) { return juce::String((int) r.Active()); }},
        {"metadata", [](Radio& r) { r.ProvidesMetadata(false); },
         [](const Radio& r) { return juce::String((int) r.ProvidesMetadata()); }},
        {"inverted", [](Radio& r) { r.ArtistTitleMetadataInverted(false); },
         [](const Radio& r) { return juce::String((int) r.ArtistTitleMetadataInverted()); }},
        {"format", [](Radio& r) { r.Format(3); }, [](const Radio& r) { return juce::String(r.Format()); }},
        {"bitrate", [](Radio& r) { r.Bitrate(64); },
         [](const Radio& r) { return juce::String(r.Bitrate()); }},
    };
    for (const auto& [field, change, read] : fields)
    {
        SCOPED_TRACE(field);
        auto local = Radio::New(parse(fullStation));
        auto server = Radio::New(parse(fullStation));
        change(*server);
        ASSERT_NE(read(*local), read(*server));
        EXPECT_TRUE(local->mergeServerState(server));
        EXPECT_EQ(read(*local), read(*server));
        EXPECT_FALSE(local->mergeServerState(server)) << "nothing left to take";
    }
}

TEST(RadioJson, ColumnTexts)
{
    auto radio = Radio::New(parse(R"({"tx": "A", "st": "Pop", "br": 128, "fo": 0})"));
    const juce::String expected[] = {"", "A", "Pop", "128 kbps", "", "128 kbps", "", "", "", ""};
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(radio->getColumnString(column), expected[column]) << column;
    radio->Format(2);
    radio->Bitrate(0);
    EXPECT_EQ(radio->getColumnString(5), "AAC 0 kbps");
    radio->Format(1);
    EXPECT_EQ(radio->getColumnString(4), "MP3");
}

TEST(RadioJson, LogoPathStaysInsideTheRadiosFolder)
{
    orvane_test::TempFolder storage;
    oc::Options::StorageDirectory(storage.getFile());
    auto radio = Radio::New();
    radio->setID(42);
    const std::pair<const char*, const char*> cases[] = {
        {"logos/a.png", "42.png"}, {"x.JPEG ", "42.JPEG"}, {"noextension", ""}, {"a.b/../../etc", ""},
        {"a./../../x", ""},        {"a.toolong", ""},      {"a.", ""},          {"a.p g", ""},
    };
    for (const auto& [logo, file] : cases)
    {
        radio->LogoSmall(logo);
        const auto path = radio->LogoSmallPath();
        if (*file == 0)
            EXPECT_EQ(path, juce::File()) << logo;
        else
            EXPECT_EQ(path, storage.getChild("radios").getChildFile(file)) << logo;
    }
}
