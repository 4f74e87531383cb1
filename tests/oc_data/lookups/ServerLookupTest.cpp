/*
 * Checks how lookups turn program arguments and server JSON into a URL and a map of text
 * parameters, and how the typed getters read that map back. A ServerLookup takes its path and
 * parameters from the caller or from a JSON node, and a path that leaves the web API is refused
 * with an exception. The radio station and station list lookups add their own URL, texts, sorting
 * and paging defaults, and tell registered listeners when their parameters change.
 */
#include <gtest/gtest.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/lookups/RadioStationsLookup.h>
#include <oc_data/lookups/ServerLookup.h>
#include <oc_data/lookups/StationListsLookup.h>

using oc::RadioStationsLookup;
using oc::ServerLookup;
using oc::StationListsLookup;

namespace
{
juce::var parse(const juce::String& text)
{
    return juce::JSON::parse(text);
}

/** Sets the page length for one test and puts the previous value back however the test ends. */
struct ScopedPageLength
{
    explicit ScopedPageLength(int length) { oc::Options::RadioListsLength(length); }
    ~ScopedPageLength() { oc::Options::RadioListsLength(previous); }
    // The member initialiser runs before the constructor body, so this holds the old length even
    // though it is declared last.
    const int previous = oc::Options::RadioListsLength();
};
} // namespace

TEST(ServerLookup, BuiltByTheProgramCarriesItsFiveParameters)
{
    // The 3 is stored as st and the flags become the texts 1 and 0. The map is compared as a
    // whole, so an additional key such as ge would fail the test.
    auto lookup = ServerLookup::New("Popular Radios", "icon", "tip", true, false, "", 3, 1, true, false);
    EXPECT_EQ(lookup->getKind(), 2);
    EXPECT_EQ(lookup->getUrl(), "/radios/get");
    const std::map<juce::String, juce::String> expected{
        {"ao", "1"}, {"oo", "0"}, {"sb", "1"}, {"st", "3"}, {"tx", ""}};
    EXPECT_EQ(lookup->getParams(), expected);
    EXPECT_TRUE(lookup->getShowIcon());
    EXPECT_FALSE(lookup->getIndent());
}

TEST(ServerLookup, FromJsonTakesPathParametersAndFlags)
{
    // The meaning of a key depends on its level: st outside is the subtext, while st inside p is
    // the lookup kind. Parameters may be JSON numbers and booleans here and are still read back by
    // the typed getters.
    auto lookup = ServerLookup::New(parse(
        R"({"t": 2, "tx": "Rock", "st": "sub", "si": true, "in": true,
            "a": {"u": "/radios/get", "p": {"st": 4, "ge": 17, "tx": "x", "ao": false}}})"));
    EXPECT_EQ(lookup->getUrl(), "/radios/get");
    EXPECT_EQ(lookup->getSubtext(), "sub");
    EXPECT_TRUE(lookup->getShowIcon());
    EXPECT_TRUE(lookup->getIndent());
    EXPECT_EQ(lookup->getLookupKind(), 4);
    EXPECT_EQ(lookup->getGenreID(), 17);
    EXPECT_EQ(lookup->getFilterText(), "x");
    EXPECT_FALSE(lookup->getActiveOnly());

    // A node without "a" still gives a lookup. URL and parameters stay empty and the getters fall
    // back to defaults, which are kind 3 and active only, not 0 and false.
    auto bare = ServerLookup::New(parse(R"({"t": 2})"));
    EXPECT_EQ(bare->getUrl(), "");
    EXPECT_TRUE(bare->getParams().empty());
    EXPECT_EQ(bare->getLookupKind(), 3);
    EXPECT_TRUE(bare->getActiveOnly());
    EXPECT_EQ(bare->getSortBy(), 0);
    EXPECT_FALSE(bare->getOfflineOnly());
}

TEST(ServerLookup, ServerPathsMustStayPathsOnTheWebApi)
{
    for (const char* path : {"/radios/get", "/api/stations/get?x=1"})
        EXPECT_NO_THROW(ServerLookup::New(parse(juce::String(R"({"t": 2, "a": {"u": ")") + path + "\"}}")))
            << path;
    for (const char* path : {"http://evil.example/x", "//evil.example/x", "radios/get", "/x@evil", "/a\\\\b",
                             "/x?u=http://y", "/a\\nb"})
        EXPECT_THROW(ServerLookup::New(parse(juce::String(R"({"t": 2, "a": {"u": ")") + path + "\"}}")),
                     oc::OrvaException)
            << path;
}

TEST(ServerNodeLookup, StartIndexIsStoredOneBased)
{
    auto lookup = RadioStationsLookup::New("", "", "", "");
    lookup->setStartIndex(0);
    EXPECT_EQ(lookup->getParams()["si"], "1");
    lookup->setStartIndex(20);
    EXPECT_EQ(lookup->getParams()["si"], "21");
    EXPECT_EQ(lookup->getStartIndex(), 20);
    // Stored text is read leniently: zero, negative numbers and non-numbers give 0, and numbers
    // beyond the int range are clamped. The smallest int is included because taking 1 from it
    // would overflow.
    const std::pair<const char*, int> stored[] = {
        {"0", 0}, {"-5", 0}, {"x", 0}, {"-2147483648", 0}, {"-99999999999", 0}, {"99999999999", 2147483647}};
    for (const auto& [text, index] : stored)
    {
        lookup->setParam("si", text);
        EXPECT_EQ(lookup->getStartIndex(), index) << text;
    }
    // One more than the largest int, so both the sum and the way back need more than 32 bits.
    lookup->setStartIndex(2147483647);
    EXPECT_EQ(lookup->getParams()["si"], "2147483648");
    EXPECT_EQ(lookup->getStartIndex(), 2147483647);
}

TEST(ServerNodeLookup, RadioStationsDefaultsRunAfterTheBaseAndWinOverJson)
{
    // The mr value expected below is this page length, so it is fixed here and doesn't depend on
    // the stored setting.
    ScopedPageLength pageLength(25);
    auto fresh = RadioStationsLookup::New("", "", "", "");
    EXPECT_EQ(fresh->getKind(), 11);
    EXPECT_EQ(fresh->getUrl(), "/api/stations/get");
    const std::map<juce::String, juce::String> expected{{"ao", "1"}, {"ge", "0"}, {"mb", "0"}, {"mr", "25"},
                                                        {"sb", "0"}, {"si", "1"}, {"so", "1"}, {"tx", ""}};
    EXPECT_EQ(fresh->getParams(), expected);
    EXPECT_EQ(fresh->getName(), oc::Resources::Translate("Radio Stations"));
    EXPECT_EQ(fresh->getIcon(), "RadioStations@2x.png");
    EXPECT_EQ(fresh->getTooltip(), oc::Resources::Translate("Radio Stations Desc"));

    auto fromJson = RadioStationsLookup::New(parse(
        R"({"t": 11, "tt": "own tip", "to": 321,
            "p": {"sb": "2", "so": "0", "mb": "128", "ge": "7", "tx": "jazz", "ao": "0", "si": "11", "mr": "50"}})"));
    // The node's sb, so, mb and ge are overwritten by the defaults, while tx, ao, si and mr keep
    // the server's values; si 11 becomes start index 10.
    EXPECT_EQ(fromJson->getSortBy(), 0);
    EXPECT_EQ(fromJson->getSortOrder(), 1);
    EXPECT_EQ(fromJson->getMinimumBitrate(), 0);
    EXPECT_EQ(fromJson->getGenreID(), 0);
    EXPECT_EQ(fromJson->getFilterText(), "jazz");
    EXPECT_FALSE(fromJson->getActiveOnly());
    EXPECT_EQ(fromJson->getStartIndex(), 10);
    EXPECT_EQ(fromJson->getMaxResults(), 50);
    EXPECT_EQ(fromJson->getTotal(), 321);
    EXPECT_EQ(fromJson->getTooltip(), "own tip") << "only empty texts get the defaults";
    EXPECT_EQ(fromJson->getName(), oc::Resources::Translate("Radio Stations"));

    auto noActiveKey = RadioStationsLookup::New(parse(R"({"t": 11, "p": {}})"));
    EXPECT_TRUE(noActiveKey->getActiveOnly());
}

TEST(ServerNodeLookup, SelectingYourStationListsRestoresTheDefaults)
{
    auto lookup = StationListsLookup::New("", "", "", "");
    EXPECT_EQ(lookup->getKind(), 12);
    EXPECT_EQ(lookup->getUrl(), "/api/stationlists/get");
    EXPECT_EQ(lookup->getSortBy(), 3);
    EXPECT_EQ(lookup->getSortOrder(), 0);
    EXPECT_TRUE(lookup->getYourStationListsIsSelected());
    EXPECT_EQ(lookup->getIcon(), "StationLists@2x.png");

    // Both values differ from the defaults 3 and 0, so a reset can be seen.
    lookup->setSortBy(1);
    lookup->setSortOrder(1);
    lookup->setYourStationListsIsSelected(false);
    EXPECT_EQ(lookup->getSortBy(), 1) << "deselecting changes nothing else";
    lookup->setYourStationListsIsSelected(true);
    EXPECT_EQ(lookup->getSortBy(), 3);
    EXPECT_EQ(lookup->getSortOrder(), 0);
}

TEST(ServerNodeLookup, ListenersAreCalledAtOnceAndNullIsIgnored)
{
    struct Counter : RadioStationsLookup::Listener, StationListsLookup::Listener
    {
        int radios = 0, lists = 0;
        void onRadioStationsLookupParamsChanged() override { ++radios; }
        void onStationListsLookupParamsChanged() override { ++lists; }
    } counter;
    // Declared after counter, so these pointers go first; lists still has the counter registered
    // when the test ends.
    auto radios = RadioStationsLookup::New("", "", "", "");
    auto lists = StationListsLookup::New("", "", "", "");
    // Null has to be dropped on adding, or paramsChanged would later call through it.
    radios->addListener(nullptr);
    radios->addListener(&counter);
    lists->addListener(&counter);
    radios->paramsChanged();
    lists->paramsChanged();
    lists->paramsChanged();
    EXPECT_EQ(counter.radios, 1);
    EXPECT_EQ(counter.lists, 2);
    radios->removeListener(&counter);
    radios->paramsChanged();
    EXPECT_EQ(counter.radios, 1);
}
