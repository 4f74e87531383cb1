/*
 * Tests how feed entries are built, compared and arranged into menus, with no server or database.
 * JSON objects go through FeedEntry::FromJson, which picks the entry class by the "t" field, and
 * the tests cast the result back to read the fields of that class. Further tests cover lookups
 * made by FeedEntryLookup::Create, the sort orders, the matching of entries to track sources, and
 * the menu tables. Those tables hand out shared lookup objects, so a test that changed one would
 * change it for later users too.
 */
#include <oc_core/general/FeedEntryLookup.h>
#include <oc_core/general/FeedEntryPlaylist.h>
#include <oc_core/general/FeedEntryRadio.h>
#include <oc_core/general/FeedNavigationNodes.h>
#include <oc_core/general/FeedSelectionNodes.h>
#include <oc_core/radiosources/StationRadioSource.h>
#include <oc_core/tracksources/PersonalRadio.h>

#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/resources/Resources.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using oc::FeedEntry;
using oc::FeedEntryLookup;
using oc::FeedSearchType;
using oc::FeedSortBy;

// JUCE answers malformed text with a void var instead of an error, so a typo in a literal shows up
// in the checks that follow and not here.
juce::var parse(const char* text)
{
    return juce::JSON::parse(juce::String::fromUTF8(text));
}

TEST(FeedEntryJson, TypesBuildTheirEntriesOrFailWithTheirMessage)
{
    struct Case
    {
        const char* json;
        int type;          // 0: fails
        const char* error; // the message when it fails
    };
    // Types 4 and 5 are known by name but cannot be built from JSON, which is a different message
    // from the one for an unknown number. A missing "t" is reported as type 0.
    const Case cases[] = {
        {R"({"t": 1, "tx": "Station One", "id": 77, "st": "Jazz"})", 1, ""},
        {R"({"t": 2, "tx": "More", "a": {"u": "/radios/get", "p": {"st": 4, "tx": "x"}}})", 2, ""},
        {R"({"t": 3})", 3, ""},
        {R"({"t": 4})", 0, "Feed entry type 4 (PersonalRadioEntry) not supported"},
        {R"({"t": 5})", 0, "Feed entry type 5 (PlaylistEntry) not supported"},
        {R"({"tx": "no type"})", 0, "Unknown feed entry type 0"},
        {R"({"t": 9})", 0, "Unknown feed entry type 9"},
    };
    for (const auto& c : cases)
    {
        auto json = parse(c.json);
        if (c.type == 0)
        {
            // Caught by hand because the message matters as well as the type. It is searched for
            // as a part, so the exception may add text around it.
            try
            {
                FeedEntry::FromJson(json);
                ADD_FAILURE() << c.json << " did not fail";
            }
            catch (const oc::OrvaException& e)
            {
                EXPECT_NE(juce::String(e.what()).indexOf(c.error), -1) << e.what();
            }
            continue;
        }
        auto entry = FeedEntry::FromJson(json);
        EXPECT_EQ(entry->Type(), c.type) << c.json;
    }

    auto array = parse(R"([{"t": 3}, {"t": 1, "tx": "A", "id": 5}, {"t": 4}])");
    EXPECT_THROW(FeedEntry::CollectionFromJson(array), oc::OrvaException) << "one bad element ends the call";
    // A value that is not an array gives an empty collection, in contrast to the bad element
    // above, which throws.
    auto notArray = parse(R"({"t": 3})");
    EXPECT_TRUE(FeedEntry::CollectionFromJson(notArray).empty());
}

TEST(FeedEntryJson, FieldsDisclosureAndTheStationReadFromTheSameObject)
{
    // The value is pasted into the JSON as raw text, so a case can be a number or a quoted string.
    // Among these only 1 turns the disclosure on; a negative number and a text without digits both
    // count as off.
    for (const auto& [sd, expected] : std::vector<std::pair<const char*, bool>>{
             {"0", false}, {"-3", false}, {"1", true}, {"\"x\"", false}})
    {
        auto json = parse((juce::String(R"({"t": 3, "sd": )") + sd + "}").toRawUTF8());
        EXPECT_EQ(FeedEntry::FromJson(json)->ShowDisclosure(), expected) << sd;
    }
    auto json =
        parse(R"({"t": 1, "l": "logo.png", "tx": "Station One", "st": "Jazz", "al": "spoken", "id": 77})");
    auto entry = FeedEntry::FromJson(json);
    // Borrowed from entry, which has to stay alive while the cast pointer is used.
    auto* radio = dynamic_cast<oc::FeedEntryRadio*>(entry.get());
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->Image(), "logo.png");
    EXPECT_EQ(radio->Text(), "Station One");
    EXPECT_EQ(radio->Subtext(), "Jazz");
    EXPECT_EQ(radio->AccessibilityLabel(), "spoken");
    EXPECT_EQ(radio->DisplayHeight(), 78);
    ASSERT_NE(radio->EntryRadio(), nullptr);
    // One JSON object feeds both the row and its station: "tx" is the entry's text and also the
    // radio's name, and "id" becomes the server id.
    EXPECT_EQ(radio->EntryRadio()->getServerID(), 77);
    EXPECT_EQ(radio->EntryRadio()->getName(), "Station One");
}

TEST(FeedEntryLookups, ParamsDefaultsHeightsAndCreation)
{
    auto json = parse(R"({"t": 2, "tx": "Genre", "a": {"u": "/radios/get", "p": {"ge": 17, "tx": "rock"}}})");
    auto entry = FeedEntry::FromJson(json);
    auto* lookup = dynamic_cast<FeedEntryLookup*>(entry.get());
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->Url(), "/radios/get");
    // Parameters are kept as strings whatever their JSON type, so the number 17 reads back as
    // "17".
    EXPECT_EQ(lookup->Params().at("ge"), "17");
    EXPECT_EQ(lookup->SearchType(), 3) << "no st";
    EXPECT_EQ(lookup->SortBy(), 0) << "no sb";
    EXPECT_EQ(lookup->DisplayHeight(), 42);
    // The height depends on the content: adding a second line of text raises it from 42 to 60.
    lookup->Subtext("more");
    EXPECT_EQ(lookup->DisplayHeight(), 60);

    auto recommended =
        FeedEntryLookup::Create(FeedSearchType::eDirectory, "", FeedSortBy::eRecommended, true);
    EXPECT_EQ(recommended->Text(), oc::Resources::Translate("Recommended Radios"));
    EXPECT_EQ(recommended->Image(), "RecommendedRadios.png");
    EXPECT_TRUE(recommended->ShowDisclosure());
    EXPECT_EQ(recommended->Url(), "/radios/get");
    // Comparing the whole map also catches a surplus key. Type, sort order and the final flag are
    // stored as digits: eDirectory as "3", eRecommended as "1" and true as "1".
    EXPECT_EQ(recommended->Params(),
              (FeedEntryLookup::ParamMap{{"st", "3"}, {"tx", ""}, {"sb", "1"}, {"ao", "1"}}));

    // The start lookup keeps the given text as a parameter but shows no label.
    auto start = FeedEntryLookup::Create(FeedSearchType::eStart, "kept", FeedSortBy::ePopular, false);
    EXPECT_TRUE(start->Text().isEmpty());
    EXPECT_EQ(start->Params().at("tx"), "kept");
    EXPECT_EQ(start->Params().at("ao"), "0");
    // 42 is not one of the built-in types, so the label falls back to the given text and no
    // disclosure is shown. The sorting test below relies on this to get entries with chosen
    // labels.
    auto other =
        FeedEntryLookup::Create((FeedSearchType::ESearchType) 42, "as given", FeedSortBy::ePopular, true);
    EXPECT_EQ(other->Text(), "as given");
    EXPECT_FALSE(other->ShowDisclosure());

    auto copy = recommended->clone();
    copy->SetText("changed");
    EXPECT_EQ(recommended->Params().at("tx"), "") << "a copy is separate";
    EXPECT_EQ(copy->Params().at("tx"), "changed");
}

TEST(FeedEntryLookups, SortingByTextIsCaseSensitiveAndByActivityNewestFirst)
{
    std::vector<FeedEntry::Ptr> entries;
    for (const char* text : {"beta", "Zulu", "alpha"})
        entries.push_back(
            FeedEntryLookup::Create((FeedSearchType::ESearchType) 42, text, FeedSortBy::ePopular, true));
    // Capitals come before small letters in character order ('Z' is 90, 'a' is 97), so Zulu
    // precedes alpha and beta.
    std::sort(entries.begin(), entries.end(), oc::FeedsByText());
    EXPECT_EQ(entries[0]->Text(), "Zulu");
    EXPECT_EQ(entries[1]->Text(), "alpha");

    std::vector<FeedEntry::Ptr> played;
    for (int seconds : {10, 30, 20})
    {
        auto playlist = oc::PersonalPlaylist::create();
        // juce::Time counts milliseconds, so 10, 30 and 20 seconds become 10000, 30000 and 20000,
        // and the newest must come out first.
        playlist->lastActivity(juce::Time((juce::int64) seconds * 1000));
        auto* entry = new oc::FeedEntryPlaylist();
        entry->InitFromPlaylist(playlist);
        played.push_back(entry);
    }
    std::sort(played.begin(), played.end(), oc::FeedsByLastFeedActivity());
    EXPECT_EQ(played[0]->LastActivity().toMilliseconds(), 30000);
    EXPECT_EQ(played[2]->LastActivity().toMilliseconds(), 10000);
}

TEST(FeedEntryLookups, AStationEntryStandsForTheRadioThatPlaysItAlone)
{
    auto station = oc::Radio::New();
    station->setID(12);
    auto other = oc::Radio::New();
    other->setID(13);
    oc::FeedEntryRadio entry;
    entry.InitFromRadio(station);

    // The entry matches only a radio whose sole source is its station: the one that also holds
    // station 13 is refused. A playlist and a null source give false and need no check by the
    // caller.
    oc::PersonalRadio::Ptr alone = new oc::PersonalRadio();
    alone->addSource(new oc::StationRadioSource(station));
    oc::PersonalRadio::Ptr two = new oc::PersonalRadio();
    two->addSource(new oc::StationRadioSource(station));
    two->addSource(new oc::StationRadioSource(other));
    EXPECT_TRUE(entry.isEntryFor(alone));
    EXPECT_FALSE(entry.isEntryFor(two));
    EXPECT_FALSE(entry.isEntryFor(oc::PersonalPlaylist::create()));
    EXPECT_FALSE(entry.isEntryFor(nullptr));

    auto playlist = oc::PersonalPlaylist::create();
    playlist->trackSourceID(8);
    oc::FeedEntryPlaylist playlistEntry;
    playlistEntry.InitFromPlaylist(playlist);
    // Playlists are matched by track source id and not by object: two separate ones with id 8
    // count as the same.
    auto same = oc::PersonalPlaylist::create();
    same->trackSourceID(8);
    EXPECT_TRUE(playlistEntry.isEntryFor(same));
    EXPECT_FALSE(playlistEntry.isEntryFor(alone));
}

TEST(FeedNodes, MenusShareTheBuiltInLookupsAndCheckTheirIndexes)
{
    using Nav = oc::FeedNavigationNodes;
    using Sel = oc::FeedSelectionNodes;
    EXPECT_EQ(Nav::SectionCount(), 3u);
    EXPECT_EQ(Nav::RowCount(1), 5u);
    // Compares addresses: the menu hands out the very object of the navigation table, not a copy.
    EXPECT_EQ(Nav::Entry(1, 0).get(), oc::FeedsNavigationNode::Entry(oc::FeedsNavigation::eSearch).get());
    EXPECT_EQ(Nav::Entry(1, 0)->Text(), oc::Resources::Translate("Search Radios"));
    EXPECT_EQ(Nav::SectionTitle(0), "Your Radios");
    EXPECT_EQ(Nav::SectionTitle(2), "");
    // Three sections make 0 to 2 the valid indexes, so 3 is one past the end. The checks use
    // exceptions because an unchecked index would read outside the tables.
    EXPECT_THROW(Nav::Entry(3, 0), std::out_of_range);
    EXPECT_THROW(Nav::Entry(0, 4), std::out_of_range);
    EXPECT_THROW(Nav::RowCount(3), std::out_of_range);
    EXPECT_THROW(Nav::SectionTitle(3), std::out_of_range);
    // A cast lets any int through the enum type, so the table itself has to refuse numbers above
    // and below its range.
    EXPECT_THROW(oc::FeedsNavigationNode::Entry((oc::FeedsNavigation::EFeedsNavigationAction) 13),
                 std::out_of_range);
    EXPECT_THROW(oc::FeedsNavigationNode::Entry((oc::FeedsNavigation::EFeedsNavigationAction) -1),
                 std::out_of_range);

    EXPECT_EQ(Sel::SectionCount(), 1u);
    EXPECT_EQ(Sel::RowCount(0), 6u);
    auto* first = dynamic_cast<FeedEntryLookup*>(Sel::Entry(0, 0).get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->SearchType(), 6) << "station favourites, not all favourites";

    // Visits each action from 0 up to actionCount, so one without an entry would throw here. The
    // empty "tx" also depends on earlier users of these shared lookups having put their text back.
    for (int action = 0; action < oc::FeedsNavigation::actionCount; ++action)
    {
        auto lookup = oc::FeedsNavigationNode::Entry((oc::FeedsNavigation::EFeedsNavigationAction) action);
        EXPECT_EQ(lookup->Url(), "/radios/get");
        EXPECT_EQ(lookup->Params().at("ao"), "1");
        EXPECT_EQ(lookup->Params().at("tx"), "");
    }
}
} // namespace
