/*
 * Checks personal radios first as objects in memory, then as rows in a fresh library database. The
 * in-memory tests cover the genre text, the feed list, JSON input and merging with the server's
 * copy. The repository tests store objects through one repository and read them back through a
 * second one with an empty cache, so that the values must come from the database. Feed rows are
 * written separately from the radio itself, and the repository needs a radio repository to turn
 * them into stations.
 */
#include "LibraryDbFixture.h"

#include <oc_data/personal/OVPersonalRadioRepository.h>
#include <oc_data/radio/RadioRepository.h>

using namespace orvane_test;

namespace
{
// Exists only in memory until a test inserts it into a radio repository.
oc::Radio::Ptr station(const juce::String& name, const juce::String& genres)
{
    auto radio = oc::Radio::New();
    radio->setName(name);
    radio->setGenres(genres);
    return radio;
}

// Keeps the given order and any repeated feed.
oc::OVPersonalRadio::Ptr withFeeds(std::initializer_list<oc::Radio::Ptr> feeds)
{
    auto personal = oc::OVPersonalRadio::New();
    for (auto& feed : feeds)
        personal->addFeed(feed);
    return personal;
}
} // namespace

TEST(OVPersonalRadioTest, GenreTextKeepsEachWordOnceInItsFirstSpelling)
{
    struct Case
    {
        std::vector<const char*> feedGenres;
        const char* expected;
    };
    // Words are split at any run of spaces or tabs and compared without regard to case. In the
    // last case "jazz" and "BLUES" come first, so "Blues" and "JAZZ" are dropped and only "soul"
    // is added.
    const Case cases[] = {
        {{"Rock Pop", "pop  Jazz"}, "Rock Pop Jazz"},
        {{}, ""},
        {{"", "  "}, ""},
        {{" jazz\tBLUES ", "Blues JAZZ soul"}, "jazz BLUES soul"},
    };
    for (const auto& c : cases)
    {
        auto personal = oc::OVPersonalRadio::New();
        // Shows that the rebuild replaces the old text; with no feeds or only blank genres the
        // result must be empty, not "stale".
        personal->setGenres("stale");
        for (auto genres : c.feedGenres)
            personal->addFeed(station("S", genres));
        personal->rebuildGenreString();
        EXPECT_EQ(personal->getGenres(), juce::String(c.expected));
    }
}

TEST(OVPersonalRadioTest, FeedsCompareObjectsAndRemoveEveryOccurrence)
{
    auto a = station("A", "");
    // Equal in every text but a different object, so it must not count as contained.
    auto twinOfA = station("A", "");
    auto b = station("B", "");
    auto personal = withFeeds({a, b, a});

    EXPECT_TRUE(personal->containsFeed(a));
    EXPECT_FALSE(personal->containsFeed(twinOfA));
    EXPECT_EQ(personal->getFeedCount(), 3);

    // One call takes out both occurrences of a, leaving 1 feed of 3.
    personal->removeFeed(a);
    EXPECT_FALSE(personal->containsFeed(a));
    EXPECT_EQ(personal->getFeedCount(), 1);
    personal->removeFeed(b);
    EXPECT_FALSE(personal->hasFeeds());
}

TEST(OVPersonalRadioTest, JsonGivesTheFeedsInOrder)
{
    auto json = juce::JSON::parse(R"({"t": 4, "tx": "Mix", "id": 77, "st": "Rock",
        "feeds": [{"id": 1, "tx": "One"}, {"id": 2, "tx": "Two"}]})");
    auto personal = oc::OVPersonalRadio::New(json);
    EXPECT_EQ(personal->getKind(), 4);
    EXPECT_EQ(personal->getName(), "Mix");
    // The "id" in the JSON is the server's ID, not the local database key.
    EXPECT_EQ(personal->getServerID(), 77);
    ASSERT_EQ(personal->getFeedCount(), 2);
    EXPECT_EQ(personal->getFeeds()[0]->getName(), "One");
    EXPECT_EQ(personal->getFeeds()[1]->getName(), "Two");
}

TEST(OVPersonalRadioTest, MergeServerStateTakesChangedDirectoryTextsOnly)
{
    auto local = withFeeds({station("A", "Rock")});
    local->setName("Old");
    local->setGenres("Rock");
    local->setFavorite(true);

    // Has no feeds and was never marked as a favorite, yet the merge reports no change: only the
    // texts are compared.
    auto same = oc::OVPersonalRadio::New();
    same->setName("Old");
    same->setGenres("Rock");
    EXPECT_FALSE(local->mergeServerState(same));

    auto server = oc::OVPersonalRadio::New();
    server->setName("New");
    server->setGenres("Jazz");
    server->setIcon("icon.png");
    server->setAccessibilityLabel("label");
    EXPECT_TRUE(local->mergeServerState(server));
    EXPECT_EQ(local->getName(), "New");
    EXPECT_EQ(local->getGenres(), "Jazz");
    EXPECT_EQ(local->getIcon(), "icon.png");
    EXPECT_EQ(local->getAccessibilityLabel(), "label");
    // The favorite mark and the feed list are local state and survive the merge.
    EXPECT_TRUE(local->getFavorite());
    EXPECT_EQ(local->getFeedCount(), 1);
}

namespace
{
class OVPersonalRadioRepositoryTest : public LibraryDbFixture
{
protected:
    void SetUp() override
    {
        // The base class opens the database, so it must run before the repositories are given it.
        LibraryDbFixture::SetUp();
        radios.Init(db);
        repository.Init(db);
        repository.setRadioRepository(&radios);
    }

    // The insert gives the station its ID, which later lookups and feed rows rely on.
    oc::Radio::Ptr storedStation(const juce::String& name)
    {
        auto radio = station(name, name + "Genre");
        radios.Insert(radio);
        return radio;
    }

    // The activity is in seconds since the epoch. Anything a test sets after this call needs an
    // update() to reach the database.
    oc::OVPersonalRadio::Ptr stored(const juce::String& name, bool started, bool favorite,
                                    juce::int64 activity)
    {
        auto personal = oc::OVPersonalRadio::New();
        personal->setName(name);
        personal->setUserStarted(started);
        personal->setFavorite(favorite);
        personal->setLastFeedActivity(oc::Database::FromEpochTime(activity));
        repository.insert(personal);
        return personal;
    }

    static juce::StringArray names(const oc::OVPersonalRadioRepository::PersonalRadioList& list)
    {
        juce::StringArray result;
        for (auto& item : list)
            result.add(item->getName());
        return result;
    }

    // Declared before the repository that keeps a pointer to it, so it is destroyed after it.
    oc::RadioRepository radios;
    oc::OVPersonalRadioRepository repository;
};
} // namespace

TEST_F(OVPersonalRadioRepositoryTest, RoundTripWithFeedsThroughFreshRepositories)
{
    auto one = storedStation("One");
    auto two = storedStation("Two");
    auto gone = storedStation("Gone");
    auto personal = stored("Mine", true, true, 1700000000);
    personal->setServerID(4242);
    personal->setGenres("Rock Pop");
    // The server ID and genres were set after the insert, so they are written here.
    repository.update(personal);
    for (auto& feed : {one, two, gone})
    {
        // The object's feed list and the database row are separate, so both are changed.
        personal->addFeed(feed);
        repository.addFeed(personal, feed);
    }
    // A deleted station must drop out on loading: 3 feeds were added, 2 come back.
    radios.Delete(gone);

    // The repository hands out the object it already knows instead of building a second one.
    EXPECT_EQ(repository.getPersonalRadioByID(personal->getID()).get(), personal.get());

    // Both caches start empty, so everything checked below was read from the database.
    oc::RadioRepository freshRadios;
    freshRadios.Init(db);
    oc::OVPersonalRadioRepository fresh(db);
    fresh.setRadioRepository(&freshRadios);
    auto loaded = fresh.getByServerID(4242);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getID(), personal->getID());
    EXPECT_EQ(loaded->getName(), "Mine");
    EXPECT_EQ(loaded->getGenres(), "Rock Pop");
    EXPECT_TRUE(loaded->getUserStarted());
    EXPECT_TRUE(loaded->getFavorite());
    EXPECT_EQ(loaded->getLastFeedActivity(), oc::Database::FromEpochTime(1700000000));
    ASSERT_EQ(loaded->getFeedCount(), 2);
    // Feeds are compared as objects, so this passes only if the loaded radio shares its stations
    // with freshRadios.
    EXPECT_TRUE(loaded->containsFeed(freshRadios.getByID(one->getID())));
    EXPECT_TRUE(loaded->containsFeed(freshRadios.getByID(two->getID())));
    EXPECT_EQ(fresh.getByServerID(999), nullptr);
    EXPECT_EQ(fresh.getPersonalRadioByID(personal->getID() + 50), nullptr);

    repository.removeFeed(personal, two);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonalRadioFeed WHERE FeedID = " + juce::String(two->getID())),
              0);
}

TEST_F(OVPersonalRadioRepositoryTest, InsertWritesNoFeedsAndDeleteRemovesFeedRows)
{
    auto personal = withFeeds({storedStation("One")});
    repository.insert(personal);
    // The feed is in the object's list, but insert() stores only the radio itself.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonalRadioFeed"), 0);

    auto other = stored("Other", true, false, 1);
    repository.addFeed(personal, personal->getFeeds()[0]);
    // The same station sits in two radios, so the delete below must pick rows by radio: 2 feed
    // rows become 1.
    repository.addFeed(other, personal->getFeeds()[0]);

    repository.deletePersonalRadio(personal);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonalRadio"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonalRadioFeed"), 1);
    // The cached object must go too, or the lookup would still find it.
    EXPECT_EQ(repository.getPersonalRadioByID(personal->getID()), nullptr);
}

TEST_F(OVPersonalRadioRepositoryTest, ListsFilterAndOrder)
{
    stored("Charlie", true, false, 300);
    stored("Alpha", true, true, 100);
    stored("Bravo", true, true, 200);
    // Not started by the user, so it is missing from all three lists although it is a favorite
    // with the latest activity.
    stored("Hidden", false, true, 400);
    auto never = stored("Never", true, false, 0);
    // Set by SQL behind the first repository's back, which is why the lists are read through a
    // fresh one.
    db->ExecNonQuery("UPDATE PersonalRadio SET LastFeedActivity = NULL WHERE PersonalRadioID = " +
                     juce::String(never->getID()));

    oc::OVPersonalRadioRepository fresh(db);
    fresh.setRadioRepository(&radios);
    oc::OVPersonalRadioRepository::PersonalRadioList all, favorites, recents;
    fresh.getAll(all);
    fresh.getFavorites(favorites);
    fresh.getRecents(recents);
    EXPECT_EQ(names(all), juce::StringArray({"Alpha", "Bravo", "Charlie", "Never"}));
    EXPECT_EQ(names(favorites), juce::StringArray({"Alpha", "Bravo"}));
    // Latest activity first: 300, 200, 100. A radio without an activity time is left out.
    EXPECT_EQ(names(recents), juce::StringArray({"Charlie", "Bravo", "Alpha"}));
    // "Bravo" is second in both lists and must be one shared object, so a change made through one
    // list shows in the other.
    EXPECT_EQ(all[1].get(), favorites[1].get());
}
