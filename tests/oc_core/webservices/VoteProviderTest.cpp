/*
 * Tests the log of user activities and the VoteProvider, whose worker stores activities, tracking
 * requests and votes in the database and uploads the first two. The first tests use the log's
 * repository directly. The others run a real provider on a database file, with two local servers
 * and a reachability object that the test switches. They set a schedule, start the provider, and
 * then compare the servers' request logs with the rows left in the tables. As the worker runs on
 * its own thread, results are awaited with eventually(), and settle() makes sure that the worker
 * has caught up.
 */
#include "WebServiceSettings.h"
#include "common/Eventually.h"
#include "common/FixtureServer.h"
#include "../radiosources/TraceCapture.h"

#include <oc_basics/http/OCHttpRequest.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_basics/db/ScopedStatement.h>
#include <oc_core/webservices/UserActivityRepository.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/ITrackList.h>
#include <oc_data/tracks/ITrackRef.h>
#include <oc_data/tracks/Track.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{
using oc::Options;
using oc::UserActivityType;
using orvane_test::eventually;
using orvane_test::FixtureServer;

// The analytics server is started with this token and the options hold the same one. Tests also
// search the stored data for it.
const char* const token = "0123456789abcdef0123456789abcdef";

/** Reachability as the test says it is, announced on each listener's queue like the real provider. */
class FakeReachability : public oc::INetworkReachabilityProvider
{
public:
    // Nothing to start or stop: the state changes through set() alone.
    void Start() override {}
    void Stop() override {}
    void Close() override {}
    // Reports the current wifi state; the second kind of connection is never available here.
    void GetReachability(bool& w, bool& m) override
    {
        w = wifi;
        m = false;
    }
    // A new listener is told the current state at once. Registering and announcing happen under
    // one lock, so a set() on another thread cannot fall between them and be missed or delivered
    // out of order.
    void AddListener(NetworkListener* listener, kt::CallQueue* queue) override
    {
        const juce::ScopedLock guard(lock);
        listeners.push_back({listener, queue});
        announce(listener, queue);
    }
    // Calls already queued are not withdrawn, so a listener has to live until its queue has run
    // them.
    void RemoveListener(NetworkListener* listener) override
    {
        const juce::ScopedLock guard(lock);
        listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                       [listener](auto& l) { return l.first == listener; }),
                        listeners.end());
    }
    // Tells the listeners even when the value stays the same.
    void set(bool value)
    {
        const juce::ScopedLock guard(lock);
        wifi = value;
        for (auto& [listener, queue] : listeners)
            announce(listener, queue);
    }

private:
    // Called with the lock held. The value is copied when the call is queued, so set(true)
    // followed at once by set(false) delivers true and then false, not false twice.
    void announce(NetworkListener* listener, kt::CallQueue* queue)
    {
        const bool w = wifi;
        queue->queuef([listener, w] { listener->OnNetworkStatusChanged(w, false); });
    }

    juce::CriticalSection lock;
    // Atomic because GetReachability() reads it without taking the lock.
    std::atomic<bool> wifi{false};
    std::vector<std::pair<NetworkListener*, kt::CallQueue*>> listeners;
};

/** A finished recording of a given length, enough for the activity log. */
class FakeMedia : public oc::ITrackMedia
{
public:
    // Length and station are the two things that vary; the remaining getters return fixed values.
    FakeMedia(double s, oc::Radio::Ptr f) : seconds(s), feed(std::move(f)) {}
    void addListener(Listener*, kt::CallQueue&) override {}
    void removeListener(Listener*) override {}
    juce::int64 getTrackMediaID() const override { return 1; }
    juce::File getFile() const override { return {}; }
    juce::String getFilename() const override { return {}; }
    juce::String getContentType() const override { return "audio/mpeg"; }
    juce::int64 getStreamTag() const override { return 0; }
    juce::int64 getStreamInOffset() const override { return 0; }
    juce::int64 getPrimeOffset() const override { return 0; }
    juce::int64 getInOffset() const override { return 0; }
    juce::int64 getOutOffset() const override { return 0; }
    juce::int64 getInSample() const override { return 0; }
    juce::int64 getOutSample() const override { return 0; }
    juce::int64 getLengthInFrames() const override { return 0; }
    juce::int64 getFileSize() const override { return 0; }
    bool getTrimmed() const override { return false; }
    int getPlayStatus() const override { return 0; }
    juce::String getComments() const override { return {}; }
    bool getAddedToPlaylist() const override { return false; }
    juce::Time getCreated() const override { return {}; }
    bool getWritingHasFinished() const override { return true; }
    double getLengthInSeconds() const override { return seconds; }
    bool getIsLiveStreaming() override { return false; }
    bool markedForDeletion() override { return false; }
    bool shouldBeDeleted() override { return false; }
    juce::ReferenceCountedObjectPtr<oc::Radio> getFeed() const override { return feed; }
    oc::ITrack* getITrack() const override { return nullptr; }
    juce::ReferenceCountedObjectPtr<oc::IFileReader> createReader() override { return nullptr; }
    juce::ReferenceCountedObjectPtr<oc::IFileWriter> createWriter() override { return nullptr; }

private:
    double seconds;
    oc::Radio::Ptr feed;
};

// Joins a recording and its track, and supplies the title and artist as column texts. Column 1 is
// the title and column 3 the artist; any other column is empty.
class FakeRef : public oc::ITrackRef
{
public:
    FakeRef(oc::ITrackMedia::Ptr m, oc::Track::Ptr t) : media(std::move(m)), track(std::move(t)) {}
    juce::int64 getTrackRefID() const override { return 1; }
    oc::ITrackMedia::Ptr getITrackMedia() const override { return media; }
    oc::ITrack::Ptr getITrack() const override { return track.get(); }
    juce::ReferenceCountedObjectPtr<oc::ITrackList> getITrackList() const override { return nullptr; }
    int getPos() const override { return 0; }
    bool getPinned() const override { return false; }
    juce::String getColumnString(int column) const override
    {
        return column == 1 ? "Frozen" : column == 3 ? "Madonna" : juce::String();
    }

private:
    oc::ITrackMedia::Ptr media;
    oc::Track::Ptr track;
};

oc::Radio::Ptr station(juce::int64 serverID)
{
    auto radio = oc::Radio::New();
    radio->setServerID(serverID);
    return radio;
}

// A recording of the given length from station 4711. The artist gets an MBID but no name, so the
// name "Madonna" in the log can only come from the column text.
juce::ReferenceCountedObjectPtr<oc::ITrackRef> recording(double seconds)
{
    oc::Artist::Ptr artist = new oc::Artist();
    artist->MBID("mbid-madonna");
    oc::Track::Ptr track = new oc::Track();
    track->setArtist(artist);
    return new FakeRef(new FakeMedia(seconds, station(4711)), track);
}

//==================================================================================================
TEST(UserActivityLog, FinishedRecordingsCountFromSixtySeconds)
{
    orvane_test::WebServiceSettings settings;
    oc::UserActivityRepository repository(oc::Database::Init(Options::DatabaseFile()));
    // The temporary pointer keeps the recording alive until Insert() has returned. At 59.9 seconds
    // it is just too short and must not be rounded up to 60.
    repository.Insert(UserActivityType::TrackFinished, *recording(59.9));
    EXPECT_EQ(repository.GetCount(), 0);
    repository.Insert(UserActivityType::TrackFinished, *recording(60.0));
    repository.Insert(UserActivityType::FeedAdded, *recording(12.5)); // other types have no minimum
    std::vector<oc::UserActivity::Ptr> rows;
    repository.Get(rows);
    // The two rows are the recording of 60.0 seconds and the added feed, in the order of
    // insertion.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->ActivityTypeID(), 22);
    EXPECT_EQ(rows[0]->TitleLengthInSeconds(), 60);
    EXPECT_EQ(rows[0]->TitleName(), "Frozen");
    EXPECT_EQ(rows[0]->TitleArtist(), "Madonna");
    EXPECT_EQ(rows[0]->TitleMBID(), "mbid-madonna");
    EXPECT_EQ(rows[0]->FeedID(), 4711);
    EXPECT_EQ(rows[0]->FeedTypeID(), oc::Radio::nodeKind);
    // The fraction is cut off: 12.5 seconds are stored as 12.
    EXPECT_EQ(rows[1]->TitleLengthInSeconds(), 12);
}

TEST(UserActivityLog, OneUnsentConnectionFailurePerStation)
{
    orvane_test::WebServiceSettings settings;
    oc::UserActivityRepository repository(oc::Database::Init(Options::DatabaseFile()));
    const auto radio = station(101);
    repository.Insert(UserActivityType::StreamConnectFailed, *radio);
    repository.Insert(UserActivityType::StreamConnectFailed, *radio);
    repository.Insert(UserActivityType::StreamConnectFailed, *station(102));
    repository.Insert(UserActivityType::FavoriteAdded, *radio);
    repository.Insert(UserActivityType::FavoriteAdded, *radio);
    // One failure for station 101, one for station 102 and two favourites. The repeated failure is
    // left out, but a repeated favourite is a row of its own.
    EXPECT_EQ(repository.GetCount(), 4);

    const auto stored = repository.getByActivityTypeRadio(UserActivityType::StreamConnectFailed, *radio);
    // The lookup returns an object even when there is no such row; an ID of 0 then means "not
    // found".
    ASSERT_NE(stored->UserActivityID(), 0);
    EXPECT_EQ(stored->FeedTypeID(), 1);
    repository.Delete(*stored);
    EXPECT_EQ(repository.getByActivityTypeRadio(UserActivityType::StreamConnectFailed, *radio)->UserActivityID(), 0);
    // Once the earlier failure is gone, a new one for the same station is accepted again, which
    // brings the count from 3 back to 4.
    repository.Insert(UserActivityType::StreamConnectFailed, *radio);
    EXPECT_EQ(repository.GetCount(), 4);

    stored->FeedID(999);
    repository.Update(*repository.getByActivityTypeRadio(UserActivityType::FavoriteAdded, *radio));
    repository.Clear();
    EXPECT_EQ(repository.GetCount(), 0);
}

//==================================================================================================
/** A vote provider on a real database file, with the web API and analytics stand-ins. */
class VoteProviderTest : public ::testing::Test
{
protected:
    // Both servers are started while the members are initialized. A constructor cannot use ASSERT,
    // so SetUp() checks that they run.
    VoteProviderTest()
        : webapi("webapi/webapi_server.py",
                 {"--data", orvane_test::fixturesDir().getChildFile("webapi/stations.json").getFullPathName()}),
          analytics("analytics/analytics_server.py", {"--token", token})
    {
    }

    // The options are filled from the running servers, since their addresses are not known
    // earlier. All of this, and the reachability service, is in place before a test starts the
    // provider.
    void SetUp() override
    {
        ASSERT_TRUE(webapi.isRunning());
        ASSERT_TRUE(analytics.isRunning());
        Options::HomePageUrl(webapi.url(""));
        Options::PiwikUrl(analytics.url("/piwik.php"));
        Options::PiwikDevelopmentToken(token);
        Options::PiwikDevelopmentPageBase("http://orvane.test/desktop/");
        db = oc::Database::Init(Options::DatabaseFile());
        provider->SetNetworkReachabilityService(reachability);
    }

    // Also runs after tests that have closed and stopped the provider themselves, so both calls
    // must bear being repeated.
    void TearDown() override
    {
        provider->Close();
        provider->Stop();
    }

    /** A schedule far in the future: only SyncVotes uploads. */
    void start(bool wifi, int firstSyncMs = 3600 * 1000)
    {
        // Set before Start(), so the provider does not begin with a state the test did not choose.
        reachability->set(wifi);
        oc::VoteProvider::Schedule schedule;
        // An hour by default, far longer than a test runs, while the short poll time below keeps
        // the worker quick to notice work.
        schedule.firstSyncDelayMs = firstSyncMs;
        schedule.syncIntervalMs = 3600 * 1000;
        schedule.pollMs = 10;
        provider->setSchedule(schedule);
        provider->Start();
    }

    // "UserActivity" holds the logged activities and "Activity" the queued tracking requests. The
    // name is pasted into the SQL, so pass just fixed table names.
    int count(const char* table) { return db->ExecGetCount(juce::String("SELECT COUNT(*) FROM ") + table); }

    // Switches a server to another behaviour. The request is finished when this returns, so the
    // next upload already meets the new mode.
    static void control(const juce::String& url, const juce::String& json)
    {
        oc::OCHttpRequest request;
        request.SetUrl(url);
        request.SetRequestMethod(oc::OCHttp::ePOST);
        request.SetPostFields(json);
        request.Perform();
        ASSERT_TRUE(request.Success());
    }

    // Picks the activity uploads out of the log by their path, so other requests to the same
    // server do not disturb the counts.
    juce::Array<juce::var> activityUploads()
    {
        juce::Array<juce::var> result;
        for (const auto& r : webapi.requests())
            if (r["path"].toString() == "/api/useractivity/log")
                result.add(r);
        return result;
    }

    /** Lets the worker run whatever it would do by now: a call queued behind it has run. */
    void settle()
    {
        // The flag is captured by reference, which works because this function waits for the call
        // before it returns.
        std::atomic<bool> ran{false};
        provider->getWorker().queuef([&ran] { ran = true; });
        ASSERT_TRUE(eventually([&] { return ran.load(); }));
    }

    // The order matters at the end: members are destroyed from the last to the first, so the
    // provider goes before the reachability object and the servers it works with.
    orvane_test::WebServiceSettings settings;
    FixtureServer webapi;
    FixtureServer analytics;
    juce::ReferenceCountedObjectPtr<FakeReachability> reachability{new FakeReachability()};
    oc::VoteProvider::Ptr provider{new oc::VoteProvider()};
    oc::Database::Ptr db;
};

TEST_F(VoteProviderTest, ScheduledSyncUploadsActivitiesAndAnalyticsAndDeletesTheRows)
{
    // Logged before the provider is started. These calls have to be kept and carried out once the
    // worker runs.
    provider->LogActivity(UserActivityType::FavoriteAdded, station(101), false);
    provider->LogActivity(UserActivityType::TrackFinished, recording(61.5), false);
    provider->trackPageView("home", "");
    start(true, 300);

    ASSERT_TRUE(eventually([&] { return analytics.requests().size() == 1; }));
    // Waited for separately, because the server can log the request before the worker has dealt
    // with the answer and deleted the rows.
    ASSERT_TRUE(eventually([&] { return count("UserActivity") == 0 && count("Activity") == 0; }));

    const auto uploads = activityUploads();
    ASSERT_EQ(uploads.size(), 1);
    const auto fields = uploads[0]["fields"];
    // Both activities travel in one request, with the row number in brackets after the field name.
    // The length of 61.5 seconds arrives as 61.
    EXPECT_EQ(fields["activitytypeID[0]"].toString(), "3");
    EXPECT_EQ(fields["feedID[0]"].toString(), "101");
    EXPECT_EQ(fields["activitytypeID[1]"].toString(), "22");
    EXPECT_EQ(fields["titlelengthinseconds[1]"].toString(), "61");

    const auto bulk = analytics.requests()[0];
    EXPECT_EQ((int) bulk["status"], 200);
    EXPECT_EQ(bulk["body"]["token_auth"].toString(), token);
    // One page view was tracked, so the bulk request has one entry. The token belongs to the body
    // as a whole and must not appear in the entry.
    ASSERT_EQ(bulk["params"].size(), 1);
    const auto view = bulk["params"][0];
    EXPECT_EQ(view["action_name"].toString(), "view");
    EXPECT_EQ(view["url"].toString(), "http://orvane.test/desktop/home");
    EXPECT_EQ(view["idsite"].toString(), "3");
    EXPECT_FALSE(view.hasProperty("token_auth"));
}

TEST_F(VoteProviderTest, TheAccessTokenIsNeverStoredWithTheQueuedRequests)
{
    // Started offline so that the rows stay in the table, where they can be examined.
    start(false);
    provider->trackPageView("stations", "Stations");
    provider->trackGoal(4, 2.5);
    ASSERT_TRUE(eventually([&] { return count("Activity") == 2; }));
    // The worker is ended first, so nothing is written while the table and the file are read.
    provider->Close();
    provider->Stop();

    oc::ScopedStatement st(*db, "SELECT Data FROM Activity");
    while (st.step())
        EXPECT_FALSE(oc::Database::ColumnText(st.get(), 0).contains("token_auth"));
    Options::Save();
    juce::MemoryBlock bytes;
    // The whole file is searched as well, since the token could have been stored outside the Data
    // column.
    ASSERT_TRUE(Options::DatabaseFile().loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString().indexOf(token), -1);
    EXPECT_EQ(juce::String::createStringFromData(bytes.getData(), (int) bytes.getSize()).indexOf(token), -1);
}

TEST_F(VoteProviderTest, WithoutANetworkNothingIsUploadedAtTheDueTime)
{
    provider->LogActivity(UserActivityType::FavoriteAdded, station(101), false);
    start(false, 50);
    // Seeing the row proves that the worker is running, so a missing upload is not just due to a
    // late start.
    ASSERT_TRUE(eventually([&] { return count("UserActivity") == 1; }));
    // The due time passes while offline; coming online later does not start a sync before the next one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    reachability->set(true);
    // The change of state travels through a queue; this gives the worker the time to take it in
    // before the final wait.
    settle();
    // There is no event to wait for when nothing should happen, so an upload started by mistake
    // gets a fixed time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(activityUploads().size(), 0);
    EXPECT_EQ(analytics.requests().size(), 0);
    EXPECT_EQ(count("UserActivity"), 1);
}

TEST_F(VoteProviderTest, ARefusedActivityUploadKeepsEveryRowAndAnalyticsStillGo)
{
    // Makes the server answer the activity upload with a refusal ("s": false) instead of accepting
    // it.
    control(webapi.url("/_control"), "{\"path\": \"/api/useractivity/log\", \"mode\": \"message\", \"s\": false, \"m\": \"no\"}");
    provider->LogActivity(UserActivityType::FavoriteAdded, station(101), false);
    provider->LogActivity(UserActivityType::FavoriteRemoved, station(102), false);
    provider->trackPageView("home", "Home");
    start(true);
    // The next scheduled sync is an hour away, so what the servers see comes from this call.
    provider->SyncVotes();
    ASSERT_TRUE(eventually([&] { return analytics.requests().size() == 1; }));
    ASSERT_TRUE(eventually([&] { return count("Activity") == 0; }));
    // One request for two rows: they are sent together, and the refused upload is not repeated
    // within the sync.
    EXPECT_EQ(activityUploads().size(), 1);
    EXPECT_EQ(count("UserActivity"), 2);
}

TEST_F(VoteProviderTest, BulkUploadSendsTheOldestHundredAndAFailedOneKeepsThemAll)
{
    // Started with the default schedule, so no sync can take rows away while the 250 page views
    // are being stored.
    start(true);
    for (int i = 0; i < 250; ++i)
        provider->trackPageView("page" + juce::String(i), "Page");
    // All rows must be stored before the sync, or the counts below would depend on how far the
    // worker had got.
    ASSERT_TRUE(eventually([&] { return count("Activity") == 250; }));

    control(analytics.url("/_control"), "{\"mode\": \"fail\"}");
    provider->SyncVotes();
    ASSERT_TRUE(eventually([&] { return analytics.requests().size() == 1; }));
    // The server has seen the request, but the worker may still be handling the failure. A call
    // queued behind it shows that this is over, so the count is final.
    settle();
    EXPECT_EQ(count("Activity"), 250);

    control(analytics.url("/_control"), "{\"mode\": \"ok\"}");
    // Each successful sync removes one batch of at most 100: 250 - 100 = 150, then 50, then 0.
    const int expected[] = {150, 50, 0};
    for (int i = 0; i < 3; ++i)
    {
        provider->SyncVotes();
        ASSERT_TRUE(eventually([&] { return count("Activity") == expected[i]; })) << "sync " << i;
    }
    const auto all = analytics.requests();
    // One failed upload and three successful ones. Index 0 is the failed one, so the batches are
    // at 1 to 3.
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[1]["body"]["requests"].size(), 100);
    EXPECT_EQ(all[2]["body"]["requests"].size(), 100);
    EXPECT_EQ(all[3]["body"]["requests"].size(), 50);
    // Oldest first: the first batch begins with the first page view.
    EXPECT_EQ(all[1]["params"][0]["url"].toString(), "http://orvane.test/desktop/page0");
    // The last batch holds page200 to page249, so its entry 49 is the newest page view.
    EXPECT_EQ(all[3]["params"][49]["url"].toString(), "http://orvane.test/desktop/page249");
}

TEST_F(VoteProviderTest, StopEndsTheWorkerInTheMiddleOfAnUpload)
{
    // The answer would take 30 seconds, far longer than the limit checked below, so Stop() passes
    // only if it breaks off the running upload.
    control(analytics.url("/_control"), "{\"mode\": \"slow\", \"seconds\": 30}");
    start(true);
    provider->trackPageView("home", "Home");
    provider->SyncVotes();
    // Makes sure that the upload has reached the server; stopping earlier would not test an
    // interruption.
    ASSERT_TRUE(eventually([&] { return analytics.requests().size() == 1; }));
    const auto before = juce::Time::getMillisecondCounter();
    provider->Close();
    provider->Stop();
    // Both values are unsigned 32-bit counts, so the difference is right even if the counter wraps
    // around in between.
    EXPECT_LT(juce::Time::getMillisecondCounter() - before, 5000u);
    // An interrupted upload does not count as sent, so its row waits for the next sync.
    EXPECT_EQ(count("Activity"), 1);
}

TEST_F(VoteProviderTest, AfterCloseActivitiesAreStillLoggedButNoSyncStarts)
{
    // The first sync would be due after 200 ms, and the provider is closed before that.
    start(true, 200);
    provider->Close();
    provider->LogActivity(UserActivityType::FeedAdded, station(5), false);
    ASSERT_TRUE(eventually([&] { return count("UserActivity") == 1; }));
    // Waits well past the due time. The settle() below works because Close() leaves the worker
    // running; ending it is the task of Stop().
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    settle();
    EXPECT_EQ(activityUploads().size(), 0);
}

TEST_F(VoteProviderTest, AFailingSyncBacksOffInsteadOfRetryingAtOnce)
{
    orvane_test::TraceCapture trace;
    // Without its table the sync fails at the database, with "no such table" in the trace, before
    // the network matters.
    db->ExecNonQuery("DROP TABLE UserActivity");
    oc::VoteProvider::Schedule schedule;
    schedule.firstSyncDelayMs = 0;
    schedule.syncIntervalMs = 100;
    schedule.pollMs = 5;
    // Much longer than the 400 ms of the test. With just the 100 ms interval several failures
    // would fit in, so a single one shows that the backoff is used.
    schedule.failureBackoffMs = 60000;
    provider->setSchedule(schedule);
    reachability->set(true);
    provider->Start();
    // Reading the trace closes its file for a moment, so it is read once, after a window in which a sync
    // retried at once would have failed dozens of times.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    settle();
    EXPECT_EQ(trace.count("no such table"), 1);
}

/** Receives votes on the test's queue. */
struct VoteListener : oc::VoteProvider::Listener
{
    // Both callbacks raise the same counter, so a test can wait for the next answer whichever kind
    // it is.
    void onVoteProviderVotes(std::vector<oc::VoteTrack> v) override
    {
        all = std::move(v);
        ++calls;
    }
    void onVoteProviderVote(juce::String artist, juce::String title, oc::VoteTrack v) override
    {
        one = v;
        asked = artist + " - " + title;
        ++calls;
    }
    std::vector<oc::VoteTrack> all;
    oc::VoteTrack one;
    juce::String asked;
    int calls = 0;
};

TEST_F(VoteProviderTest, VotesAreDeliveredOnTheListenersQueueAndClearEmptiesTheStore)
{
    {
        // The votes are written through a separate repository, which is closed before the provider
        // starts its own work on the file.
        oc::VoteTrackRepository votes;
        votes.Init(db);
        votes.InsertOrUpdate("Madonna", "Frozen", true, false);
        votes.InsertOrUpdate("Low", "Words", false, true);
        votes.Close();
    }
    VoteListener listener;
    orvane_test::TestQueue queue;
    provider->AddListener(&listener, &queue);
    start(false);
    // Waits until n answers have arrived since the start of the test, not since the last wait,
    // which is why the numbers below go up from 1 to 4.
    const auto waitCalls = [&](int n)
    {
        return eventually(
            [&]
            {
                queue.synchronize();
                return listener.calls >= n;
            });
    };
    provider->GetVotes();
    ASSERT_TRUE(waitCalls(1));
    EXPECT_EQ(listener.all.size(), 2u);
    provider->GetVote("Madonna", "Frozen");
    ASSERT_TRUE(waitCalls(2));
    EXPECT_EQ(listener.asked, "Madonna - Frozen");
    EXPECT_TRUE(listener.one.Loved());
    provider->GetVote("Madonna", "");
    ASSERT_TRUE(waitCalls(3));
    // A vote that does not exist is still answered, with an empty entry whose ID is 0, so a
    // listener does not wait in vain.
    EXPECT_EQ(listener.one.VoteTrackID(), 0);
    provider->ClearVotes();
    // ClearVotes() gives no answer of its own. The list asked for afterwards is the fourth call
    // and must already be empty.
    provider->GetVotes();
    ASSERT_TRUE(waitCalls(4));
    EXPECT_TRUE(listener.all.empty());
    // The listener and its queue are local, so they are taken out before they go out of scope;
    // TearDown() closes the provider only later.
    provider->RemoveListener(&listener);
}

TEST_F(VoteProviderTest, SyncsFollowTheScheduleFromTheEndOfTheLastOne)
{
    // The defaults, in milliseconds, are 2 minutes to the first sync and 30 minutes between syncs.
    const oc::VoteProvider::Schedule defaults;
    EXPECT_EQ(defaults.firstSyncDelayMs, 2 * 60 * 1000);
    EXPECT_EQ(defaults.syncIntervalMs, 30 * 60 * 1000);

    reachability->set(true);
    oc::VoteProvider::Schedule schedule;
    schedule.firstSyncDelayMs = 800;
    schedule.syncIntervalMs = 1500;
    schedule.pollMs = 10;
    provider->setSchedule(schedule);
    provider->trackPageView("first", "First");
    provider->Start();
    // Proves that the worker is already running, so the missing request is due to the delay of 800
    // ms and not to a slow start.
    settle();
    EXPECT_EQ(analytics.requests().size(), 0) << "the first sync waits for its delay";
    ASSERT_TRUE(eventually([&] { return analytics.requests().size() == 1; }));
    // Queued during the upload, the page view would interrupt it and the sync would run again at once.
    ASSERT_TRUE(eventually([&] { return count("Activity") == 0; }));
    provider->trackPageView("second", "Second");
    ASSERT_TRUE(eventually([&] { return analytics.requests().size() == 2; }));
    const auto all = analytics.requests();
    // The interval is 1500 ms; 100 ms are allowed for inexact timing, as the server notes its
    // times on its own.
    EXPECT_GE((int) all[1]["ms"] - (int) all[0]["ms"], 1400);
    EXPECT_EQ(all[1]["params"][0]["url"].toString(), "http://orvane.test/desktop/second");
}

TEST_F(VoteProviderTest, ADatabaseThatCannotBeOpenedIsReportedNotACrash)
{
    orvane_test::TraceCapture trace;
    const auto blocker = settings.folder().getChild("plain-file");
    // A plain file stands where the database path needs a folder, so nothing can be opened or
    // created below it.
    blocker.replaceWithText("not a folder");
    const auto real = Options::DatabaseFile();
    // Changed before Start(), because the provider must meet the bad path when it opens its
    // database.
    Options::DatabaseFile(blocker.getChildFile("Orvane.db"));
    start(true, 0);
    // Four kinds of call that use the database. Each has to cope without it, and settle() then
    // shows that the worker still answers.
    provider->LogActivity(UserActivityType::FavoriteAdded, station(1), false);
    provider->trackPageView("home", "Home");
    provider->GetVotes();
    provider->SyncVotes();
    settle();
    provider->Close();
    provider->Stop();
    // The real path is put back once the provider has stopped, so it cannot reopen a database in
    // the middle of the test.
    Options::DatabaseFile(real);
    // A lower bound, because the test does not fix how many of the calls and scheduled syncs
    // report the problem.
    EXPECT_GE(trace.count("the database is not open"), 3);
    EXPECT_EQ(activityUploads().size(), 0);
}
} // namespace

