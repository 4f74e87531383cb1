#include <common/TempFolder.h>
#include <gtest/gtest.h>
#include <oc_basics/db/Database.h>
#include <oc_data/radio/RadioRepository.h>

using oc::Radio;
using oc::RadioRepository;

namespace
{
/** A fresh library database in a temp folder. */
class RadioRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = oc::Database::Init(folder.getChild("Orvane.db"));
        repository.Init(db);
    }

    void TearDown() override
    {
        repository.Close();
        db = nullptr;
    }

    int count(const juce::String& sql) { return db->ExecGetCount(sql); }

    static Radio::Ptr station(const juce::String& name, juce::int64 serverID)
    {
        auto radio = Radio::New(juce::JSON::parse(
            R"({"t": 1, "tx": ")" + name + R"(", "id": )" + juce::String(serverID) +
            R"(, "l": "logos/x.png", "st": "Rock Pop", "de": "desc", "ho": "http://home", "ac": true,
                "di": true, "pm": true, "mi": true, "ir": true, "re": true, "rn": "notes", "oc": 5, "fo": 1,
                "br": 192,
                "gl": [{"rid": )" +
            juce::String(serverID) + R"(, "gid": 3}],
                "pl": [{"id": 7000000000001, "rid": )" +
            juce::String(serverID) + R"(, "url": "http://p/x.pls",
                        "br": 128, "ac": true}],
                "sl": [{"id": 8000000000001, "rid": )" +
            juce::String(serverID) + R"(, "url": "http://s/x",
                        "cu": false, "fmt": 2, "swl": 15000, "laws": 25, "lfws": 800}]})"));
        radio->setUserStarted(true);
        radio->setLastFeedActivity(juce::Time(1700000000123));
        return radio;
    }

    orvane_test::TempFolder folder;
    oc::Database::Ptr db;
    RadioRepository repository;
};
} // namespace

TEST_F(RadioRepositoryTest, RoundTripThroughAFreshRepositoryKeepsTheServerJson)
{
    auto radio = station("Jazz", 123456789012);
    radio->setFavorite(true);
    repository.Insert(radio);
    ASSERT_GT(radio->getID(), 0);
    EXPECT_EQ(repository.getByID(radio->getID()), radio) << "inserted radios come from the cache";
    EXPECT_TRUE(repository.isInCache(radio));

    RadioRepository fresh;
    fresh.Init(db);
    auto loaded = fresh.getByID(radio->getID());
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, radio);
    EXPECT_EQ(fresh.getByID(radio->getID()), loaded) << "one object per ID";
    EXPECT_EQ(loaded->getServerID(), 123456789012);
    EXPECT_EQ(loaded->getName(), "Jazz");
    EXPECT_EQ(loaded->getGenres(), "Rock Pop");
    EXPECT_EQ(loaded->LogoSmall(), "logos/x.png");
    EXPECT_EQ(loaded->Description(), "desc");
    EXPECT_EQ(loaded->Homepage(), "http://home");
    EXPECT_TRUE(loaded->Active());
    EXPECT_TRUE(loaded->Disabled());
    EXPECT_TRUE(loaded->ProvidesMetadata());
    EXPECT_TRUE(loaded->ArtistTitleMetadataInverted());
    EXPECT_EQ(loaded->Format(), 1);
    EXPECT_EQ(loaded->Bitrate(), 192);
    EXPECT_TRUE(loaded->getUserStarted());
    EXPECT_TRUE(loaded->getFavorite());
    EXPECT_EQ(loaded->getLastFeedActivity(), juce::Time(1700000000000)) << "stored to the second";
    EXPECT_FALSE(loaded->InReview());
    EXPECT_FALSE(loaded->Reviewed());
    EXPECT_EQ(loaded->ReviewNotes(), "");
    EXPECT_EQ(loaded->OfflineCount(), 0);
    EXPECT_EQ(loaded->getIcon(), "");

    // The children were stored under the local ID and come back carrying the server's station ID, so the
    // JSON sent to the server is the same as before, once the fields that are not stored are left out.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RadioStream WHERE RadioID = " + juce::String(radio->getID())), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio WHERE Cuttable IS NULL"), 1) << "the column is left unbound";
    radio->InReview(false);
    radio->Reviewed(false);
    radio->ReviewNotes({});
    radio->OfflineCount(0);
    EXPECT_EQ(juce::JSON::toString(loaded->ToJson()), juce::JSON::toString(radio->ToJson()));
    fresh.Close();
}

TEST_F(RadioRepositoryTest, UpdateRewritesRowAndChildrenAndDeleteRemovesThem)
{
    auto radio = station("Before", 11);
    repository.Insert(radio);
    radio->setName("After");
    radio->Bitrate(64);
    radio->Streams().push_back(radio->Streams()[0]);
    repository.InsertOrUpdate(radio);

    RadioRepository fresh;
    fresh.Init(db);
    auto loaded = fresh.getByServerID(11);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getName(), "After");
    EXPECT_EQ(loaded->Bitrate(), 64);
    EXPECT_EQ(loaded->Streams().size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio"), 1);

    repository.Delete(radio);
    EXPECT_FALSE(repository.isInCache(radio));
    for (const char* table : {"Radio", "RadioGenre", "RadioPlaylist", "RadioStream"})
        EXPECT_EQ(count(juce::String("SELECT COUNT(*) FROM ") + table), 0) << table;
    EXPECT_EQ(repository.getByID(radio->getID()), nullptr);
    EXPECT_EQ(repository.getByServerID(11), nullptr);
    fresh.Close();
}

TEST_F(RadioRepositoryTest, StoredWindowsBelowOneMillisecondLoadAsDefaults)
{
    auto radio = station("Windows", 13);
    repository.Insert(radio);
    db->ExecNonQuery("UPDATE RadioStream SET SearchWindowLength = 0, LoudnessAnalyzeWindowSize = -1, "
                     "LoudnessFrameWindowSize = 0, SearchWindowOffset = -7");
    RadioRepository fresh;
    fresh.Init(db);
    const auto& stream = fresh.getByID(radio->getID())->Streams().at(0);
    EXPECT_EQ(stream.SearchWindowLength(), 30000);
    EXPECT_EQ(stream.LoudnessAnalyzeWindowSize(), 20);
    EXPECT_EQ(stream.LoudnessFrameWindowSize(), 1000);
    EXPECT_EQ(stream.SearchWindowOffset(), -7);
    fresh.Close();
}

TEST_F(RadioRepositoryTest, FailedChildWriteLeavesNoHalfStation)
{
    auto radio = station("Broken", 12);
    db->ExecNonQuery(
        "CREATE TRIGGER failStreams BEFORE INSERT ON RadioStream BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_ANY_THROW(repository.Insert(radio));
    EXPECT_EQ(radio->getID(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RadioGenre"), 0);
}

TEST_F(RadioRepositoryTest, ListsFavouritesAndLocalState)
{
    auto b = station("B", 1), a = station("A", 2), notStarted = station("C", 3), recent = station("D", 4);
    a->setFavorite(true);
    b->setFavorite(true);
    notStarted->setUserStarted(false);
    notStarted->setFavorite(true);
    for (auto& r : {b, a, notStarted, recent})
        repository.Insert(r);

    RadioRepository::RadioList favorites, recents;
    repository.getFavorites(favorites);
    ASSERT_EQ(favorites.size(), 2u);
    EXPECT_EQ(favorites[0], a);
    EXPECT_EQ(favorites[1], b);
    repository.getRecents(recents);
    EXPECT_EQ(recents.size(), 3u);
    EXPECT_FALSE(repository.IsFavorite(recent->getID()));
    EXPECT_TRUE(repository.IsFavorite(a->getID()));

    // Only the three local fields are written.
    recent->setFavorite(true);
    recent->setName("not stored");
    recent->setLastFeedActivity(juce::Time(1800000000000));
    repository.updateLocalState(recent);
    EXPECT_TRUE(repository.IsFavorite(recent->getID()));
    RadioRepository fresh;
    fresh.Init(db);
    auto loaded = fresh.getByID(recent->getID());
    EXPECT_EQ(loaded->getName(), "D");
    EXPECT_EQ(loaded->getLastFeedActivity(), juce::Time(1800000000000));

    // The kept statement goes with Close and comes back on the next call.
    repository.Close();
    EXPECT_TRUE(repository.IsFavorite(a->getID()));
    for (int i = 0; i < 50; ++i)
        repository.Exists(a);
    repository.Close();
    fresh.Close();
    EXPECT_EQ(sqlite3_next_stmt(db->Handle(), nullptr), nullptr) << "no statement left open";

    RadioRepository::RadioList some;
    repository.getByIDs({0, a->getID(), 999, b->getID()}, some);
    EXPECT_EQ(some, (RadioRepository::RadioList{a, b}));
    repository.Close();
}

namespace
{
TEST_F(RadioRepositoryTest, AStationObjectFindsItsRowByLocalIDElseByServerID)
{
    auto stored = station("Stored FM", 4242);
    repository.Insert(stored);
    struct Case
    {
        const char* what;
        juce::int64 id, serverID;
        bool found;
    };
    const Case cases[] = {
        {"its own ID", stored->getID(), 0, true},
        {"a directory page's copy, known by its server ID", 0, 4242, true},
        {"an ID gone from the table, the server ID still known", stored->getID() + 100, 4242, true},
        {"a station never stored", 0, 777, false},
        {"nothing to go by", 0, 0, false},
    };
    for (const auto& c : cases)
    {
        auto probe = station("Probe", c.serverID);
        probe->setID(c.id);
        const auto found = repository.getStored(*probe);
        EXPECT_EQ(found, c.found ? stored : Radio::Ptr()) << c.what;
    }
}
} // namespace
