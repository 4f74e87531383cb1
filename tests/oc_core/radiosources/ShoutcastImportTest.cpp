/*
 * Imports a station directory from a local fixture server and checks what ends up in the database,
 * what was announced and what was requested. importFrom points the directory option at a server
 * and drives a provider from Start to Stop; stored then reads the table back through a repository.
 * Announcements reach the test through a queue, so the recorded texts are complete only once that
 * queue has been drained. The last test needs neither server nor database and checks parsing
 * alone.
 */
#include "../entities/MobileDatabase.h"
#include "common/Eventually.h"
#include "common/FixtureServer.h"

#include <oc_core/radiosources/ShoutcastRadioProvider.h>

#include <gtest/gtest.h>

namespace
{
using orvane_test::FixtureServer;

class ShoutcastImportTest : public ::testing::Test, public oc::IShoutcastRadioProvider::Listener
{
protected:
    void OnShoutcastRadioImportProgress(int done, int total, const juce::String& text) override
    {
        // The steps are told apart by their text alone; the two counts are expected to add up to
        // zero.
        EXPECT_EQ(done + total, 0);
        events.add(text);
    }

    /** Runs one import against the server until it made its requests and stored its stations (stopping
        earlier could cut the last answer short). */
    void importFrom(FixtureServer& server, int expectedRequests, int expectedStations)
    {
        oc::Options::ShoutcastDirectoryUrl(server.url(""));
        auto provider = oc::IShoutcastRadioProvider::New();
        provider->AddListener(this, &queue);
        // Taken before Start, because the server counts requests over its whole life and the wait
        // below is for those of this run.
        const auto before = server.requests().size();
        provider->Start();
        EXPECT_TRUE(orvane_test::eventually(
            [&] { return server.requests().size() >= before + expectedRequests; }, 60000));
        // This counts the whole table, not the rows this run added: 0 is met at once, and so is 4
        // when an earlier import already filled the table.
        EXPECT_TRUE(orvane_test::eventually(
            [&]
            { return mobile.db->ExecGetCount("SELECT COUNT(*) FROM ShoutcastRadio") >= expectedStations; },
            60000));
        provider->Stop();
        // Drained after Stop and before the listener goes, so announcements still queued reach
        // events.
        queue.synchronize();
        provider->RemoveListener(this);
    }

    std::map<int, oc::ShoutcastRadio> stored()
    {
        oc::ShoutcastRadioRepository repository;
        repository.Init(mobile.db);
        std::vector<oc::ShoutcastRadio> all;
        repository.Get(all);
        std::map<int, oc::ShoutcastRadio> byID;
        // Two rows with the same YpID would collapse into one here, so a duplicate can only be
        // seen by counting rows in SQL.
        for (const auto& s : all)
            byID[s.YpID()] = s;
        EXPECT_EQ((int) all.size(), repository.GetCount());
        return byID;
    }

    static juce::StringArray serverArgs()
    {
        return {"--data",
                orvane_test::fixturesDir().getChildFile("shoutcast/directory.json").getFullPathName()};
    }

    orvane_test::MobileDatabase mobile;
    orvane_test::TestQueue queue;
    juce::StringArray events;
};

TEST_F(ShoutcastImportTest, StoresEachMp3StationOfEnoughBitrateOnceAndSurvivesABrokenGenre)
{
    FixtureServer server("shoutcast/shoutcast_server.py", serverArgs());
    ASSERT_TRUE(server.isRunning());
    // One request for the genre list and one for each of its four genres make five.
    importFrom(server, 5, 4);

    const auto stations = stored();
    EXPECT_EQ(stations.size(), 4u);
    for (const auto id : {501, 504, 601, 701})
        EXPECT_EQ(stations.count(id), 1u) << id;
    const auto& nebula = stations.at(501);
    EXPECT_EQ(nebula.Name(), "Nebula Hits");
    EXPECT_EQ(nebula.Url(), server.url("/sbin/tunein-station.pls?id=501"));
    EXPECT_EQ(nebula.Genre(), "Cosmic Pop");
    EXPECT_EQ(nebula.ListenerCount(), 40); // its second genre did not overwrite it
    EXPECT_EQ(nebula.Bitrate(), 128);

    // All four genres are announced in order, so a genre with a bad answer does not end the run.
    EXPECT_EQ(events.joinIntoString("|"), "Downloading Genres|Downloading radios of genre Cosmic Pop|"
                                          "Downloading radios of genre Harbour Jazz|"
                                          "Downloading radios of genre Static|"
                                          "Downloading radios of genre Lowlands Folk");
    const auto requests = server.requests();
    // The first request asks for the genre list and so carries no genre.
    EXPECT_EQ(requests[0]["genre"], juce::var());
    EXPECT_EQ(requests[1]["genre"].toString(), "Cosmic Pop");
    EXPECT_EQ(requests[1]["agent"].toString(), "WinampMPEG/5.58");
}

TEST_F(ShoutcastImportTest, AnotherDirectoryAddressAddsNoStationTwice)
{
    {
        FixtureServer first("shoutcast/shoutcast_server.py", serverArgs());
        ASSERT_TRUE(first.isRunning());
        importFrom(first, 5, 4);
    }
    const auto before = stored();
    FixtureServer second("shoutcast/shoutcast_server.py", serverArgs());
    ASSERT_TRUE(second.isRunning());
    importFrom(second, 5, 4);
    const auto after = stored();
    EXPECT_EQ(after.size(), before.size());
    // The second import leaves 601 with the address it got from the first one.
    EXPECT_EQ(after.at(601).Url(), before.at(601).Url());

    oc::ShoutcastRadioRepository repository;
    repository.Init(mobile.db);
    auto changed = after.at(601);
    changed.Name("Pier Sessions Late");
    changed.ListenerCount(70);
    repository.Update(changed);
    EXPECT_EQ(repository.GetByYpID(601).Name(), "Pier Sessions Late");
    EXPECT_EQ(repository.GetByYpID(601).ListenerCount(), 70);
    EXPECT_EQ(repository.GetByUrl(changed.Url()).YpID(), 601);
    // An unknown id yields a station whose YpID is 0.
    EXPECT_EQ(repository.GetByYpID(999).YpID(), 0);
    // Shows that Update changed the existing row instead of adding another.
    EXPECT_EQ(mobile.db->ExecGetCount("SELECT COUNT(*) FROM ShoutcastRadio WHERE YpID = 601"), 1);
    repository.Close();
}

TEST_F(ShoutcastImportTest, AGenreListThatIsNotXmlOrAnEmptyAddressStoresNothing)
{
    const auto data = mobile.settings.folder().getChild("broken.json");
    data.replaceWithText(R"({"genre_list_raw": "<<< not a directory"})");
    FixtureServer server("shoutcast/shoutcast_server.py", {"--data", data.getFullPathName()});
    ASSERT_TRUE(server.isRunning());
    // With no genre to read from the answer, the run ends after its single request.
    importFrom(server, 1, 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(events.joinIntoString("|"), "Downloading Genres");

    // No address configured: no request at all, and the listeners hear why.
    events.clear();
    oc::Options::ShoutcastDirectoryUrl("");
    auto provider = oc::IShoutcastRadioProvider::New();
    provider->AddListener(this, &queue);
    provider->Start();
    EXPECT_TRUE(orvane_test::eventually(
        [&]
        {
            // The announcement only arrives through the queue, so each poll has to drain it before
            // looking.
            queue.synchronize();
            return !events.isEmpty();
        }));
    provider->Stop();
    EXPECT_EQ(events[0], oc::ShoutcastRadioProvider::notConfiguredText);
    // Still the one request of the first run, so the empty address caused none.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(ShoutcastRadioValues, FromJsonReadsTheShortKeys)
{
    const auto radio =
        oc::ShoutcastRadio::FromJson(juce::JSON::parse(R"({"yp": 42, "na": "Dune FM", "br": 128})"));
    EXPECT_EQ(radio.YpID(), 42);
    EXPECT_EQ(radio.Name(), "Dune FM");
    EXPECT_EQ(radio.Bitrate(), 128);
    // The joined text is empty only if each of the five is, so keys missing from the JSON leave
    // empty texts.
    EXPECT_EQ(radio.Url() + radio.Genre() + radio.ContentType() + radio.Homepage() + radio.SongHistoryUrl(),
              "");
    EXPECT_EQ(radio.ListenerCount(), 0);
}
} // namespace
