/*
 * Drives the web API client against a local fixture server and checks both ends: what the client
 * reports and what the server logged. The server starts once for the suite, while each test gets
 * its own data folder and freshly loaded Options. A typical test programs the answer for a path
 * with control or send, makes the call, then compares result, reply and the last logged request.
 * Because the server is shared, its programmed answers are reset before and after each test.
 */
#include "common/Eventually.h"
#include "common/FixtureServer.h"
#include "common/TempFolder.h"

#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_basics/crypto/Crypto.h>
#include <oc_basics/formats/GuardedJson.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>
#include <oc_core/webservices/UserActivityRepository.h>
#include <oc_core/webservices/WebAPI.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/radio/RadioStream.h>

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using oc::Options;
using oc::WebAPI;
using oc::WebAPIResult;
using orvane_test::FixtureServer;
using orvane_test::ScopedEnv;
using orvane_test::TempFolder;

/** The web API stand-in with the sample stations, and settings pointing at it. */
class WebAPITest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        oc::OCHttp::Init();
        server = std::make_unique<FixtureServer>(
            "webapi/webapi_server.py",
            juce::StringArray{
                "--data", orvane_test::fixturesDir().getChildFile("webapi/stations.json").getFullPathName()},
            300.0);
        ASSERT_TRUE(server->isRunning());
    }
    static void TearDownTestSuite() { server.reset(); }

    // The environment variable is set in the constructor, so it is in place before SetUp
    // initialises Options.
    WebAPITest() : dataEnv("ORVANE_DATA_DIR", temp.getChild("data").getFullPathName()) {}

    void SetUp() override
    {
        // Options is global, so any earlier state is closed before the credential store and this
        // test's settings are put in place.
        Options::Close();
        Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
        Options::Init("Orvane for Linux", "1.2", "34");
        Options::UpgradeDB(11);
        Options::Load();
        Options::Lang("de");
        Options::HomePageUrl(server->url(""));
        control({{"reset", true}});
    }

    void TearDown() override
    {
        control({{"reset", true}});
        Options::Close();
    }

    /** Tells the stand-in how to answer a path. */
    static void control(std::initializer_list<std::pair<const char*, juce::var>> settings)
    {
        // The juce::var made in the last line takes shared ownership of this reference-counted
        // object, so it needs no delete.
        auto* object = new juce::DynamicObject();
        for (const auto& [name, value] : settings)
            object->setProperty(name, value);
        send(juce::var(object));
    }

    // Posts the command as JSON and waits for the answer, so the new behaviour is in force when
    // this returns. A failed ASSERT leaves just this function: the failure is recorded, but the
    // calling test goes on.
    static void send(const juce::var& command)
    {
        oc::OCHttpRequest request;
        request.SetUrl(server->url("/_control"));
        request.SetRequestMethod(oc::OCHttp::ePOST);
        request.SetPostFields(juce::JSON::toString(command));
        request.Perform();
        ASSERT_TRUE(request.Success());
    }

    /** The last request the stand-in logged for a path. */
    static juce::var lastRequest(const juce::String& path)
    {
        // Takes the log once and walks it backwards, so the newest match wins. Without a match the
        // result is a void var, whose properties read as empty strings.
        const auto all = server->requests();
        for (int i = all.size(); --i >= 0;)
            if (all[i]["path"].toString() == path)
                return all[i];
        return {};
    }

    static inline std::unique_ptr<FixtureServer> server;
    // Must be declared before dataEnv, because members are built in this order and dataEnv is
    // initialised with a path inside this folder.
    TempFolder temp;
    ScopedEnv dataEnv;
};

TEST_F(WebAPITest, ApiPathsAreSentInTheClearWithTheAppFields)
{
    WebAPIResult result;
    juce::var reply;
    // RESTCall returns whether the call was interrupted, not whether it worked; success is
    // reported through result.
    EXPECT_FALSE(WebAPI::RESTCall("/API/streams/getbystationid",
                                  {{"id", "101"}, {"lang", "fr"}, {"aid", "x"}}, nullptr, result, reply));
    EXPECT_TRUE(result.Success()) << result.Message();
    const auto logged = lastRequest("/API/streams/getbystationid");
    EXPECT_EQ(logged["content_type"].toString(), "application/x-www-form-urlencoded");
    // The caller's lang "fr" and aid "x" are replaced by the app's own "de" and name. Fields come
    // out sorted by name, with spaces written as %20.
    EXPECT_EQ(logged["body"].toString(), "aid=Orvane%20for%20Linux&avr=1.2&id=101&lang=de");
    EXPECT_EQ(reply["streams"].size(), 2);
}

TEST_F(WebAPITest, OtherPathsAreSealedInOneFieldTheServerCanOpen)
{
    // The literal is split before the "d" because a hex escape takes in every hex digit that
    // follows, and "\xbcd" would be read as one number.
    const WebAPI::Fields fields{{"tx", juce::String::fromUTF8("K\xc3\xb6ln & S\xc3\xbc"
                                                              "d")},
                                {"st", "3"},
                                {"mr", "10"}};
    WebAPIResult result;
    juce::var reply;
    EXPECT_FALSE(WebAPI::RESTCall("/radios/get", fields, nullptr, result, reply));
    EXPECT_TRUE(result.Success()) << result.Message();
    EXPECT_TRUE(reply["r"]["entries"].isArray());

    const auto logged = lastRequest("/radios/get");
    const auto body = logged["body"].toString();
    EXPECT_TRUE(body.startsWith("p="));
    EXPECT_TRUE(body.endsWith("%0A"));
    // A plain plus sign decodes to a space in form data, so any in the sealed text has to be
    // percent-encoded.
    EXPECT_FALSE(body.containsChar('+'));
    EXPECT_EQ(logged["fields"].getDynamicObject()->getProperties().size(), 1);

    // RESTCall adds the app fields itself, so the expected plain text is built from a copy that
    // has them too.
    auto all = fields;
    all["aid"] = "Orvane for Linux";
    all["avr"] = "1.2";
    all["lang"] = "de";
    EXPECT_EQ(logged["plain"].toString(), WebAPI::FormText(all));
    EXPECT_EQ(logged["decrypted_fields"]["tx"].toString(), juce::String::fromUTF8("K\xc3\xb6ln & S\xc3\xbc"
                                                                                  "d"));
    EXPECT_EQ(body, WebAPI::RequestBody("/radios/get", all));

    // Same fields, same key and IV: byte-identical bodies.
    WebAPI::RESTCall("/radios/get", fields, nullptr, result, reply);
    EXPECT_EQ(lastRequest("/radios/get")["body"].toString(), body);
}

TEST_F(WebAPITest, FailuresNameTheUrl)
{
    const auto url = server->url("/api/stations/get");
    // One programmed server answer and the success flag and message it must lead to.
    struct Case
    {
        juce::var behaviour;
        bool success;
        juce::String message;
    };
    const auto make = [](std::initializer_list<std::pair<const char*, juce::var>> props)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty("path", "/api/stations/get");
        for (const auto& [name, value] : props)
            o->setProperty(name, value);
        return juce::var(o);
    };
    // A message sent by the server is passed on as it is; failures found by the client start with
    // the URL. A missing "s" counts as failure, so {"m": "x"} fails with "x", while {"s": 1}
    // succeeds with an empty message. The body 42 is valid JSON but no object, so it is reported
    // as a parsing failure.
    const Case cases[] = {
        {make({{"mode", "empty"}}), false, url + " failed: empty reply received"},
        {make({{"mode", "html404"}}), false, url + " failed: Parsing failed."},
        {make({{"mode", "raw"}, {"body", "42"}}), false, url + " failed: Parsing failed."},
        {make({{"mode", "raw"}, {"body", "{\"m\": \"x\"}"}}), false, "x"},
        {make({{"mode", "raw"}, {"body", "{\"s\": 1}"}}), true, ""},
        {make({{"mode", "message"}, {"s", false}, {"m", "Server says no"}}), false, "Server says no"},
        {make({{"mode", "drop"}}), false, url + " failed with response code 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::JSON::toString(c.behaviour, true));
        send(c.behaviour);
        // Starts as a success with a text, so each case shows that the call overwrites both, even
        // where the expected message is empty.
        WebAPIResult result(true, "before");
        juce::var reply;
        EXPECT_FALSE(WebAPI::RESTCall("/api/stations/get", {}, nullptr, result, reply));
        EXPECT_EQ(result.Success(), c.success);
        EXPECT_EQ(result.Message(), c.message);
    }
}

// Bodies that would crash JUCE's reader or overflow inside it fail like any local failure.
TEST_F(WebAPITest, HostileBodiesFailWithoutReachingTheReader)
{
    const auto url = server->url("/api/stations/get");
    // Each body breaks one limit: 50000 open brackets against 256 levels, an integer of about 1e20
    // against the 64-bit maximum of about 9.2e18, and an exponent far beyond the range of a
    // double. The number errors quote the value as it was written.
    const std::pair<juce::String, juce::String> cases[] = {
        {juce::String::repeatedString("[", 50000), url + " failed: JSON nested deeper than 256 levels"},
        {"{\"s\": 1, \"n\": [99999999999999999999]}",
         url + " failed: JSON number out of range: 99999999999999999999"},
        {"{\"s\": 1, \"n\": [1e9999999999]}", url + " failed: JSON number out of range: 1e9999999999"},
    };
    for (const auto& [body, message] : cases)
    {
        SCOPED_TRACE(message);
        control({{"path", "/api/stations/get"}, {"mode", "raw"}, {"body", body}});
        WebAPIResult result(true, "before");
        juce::var reply;
        EXPECT_FALSE(WebAPI::RESTCall("/api/stations/get", {}, nullptr, result, reply));
        EXPECT_FALSE(result.Success());
        EXPECT_EQ(result.Message(), message);
        EXPECT_TRUE(reply.isVoid());
    }
}

TEST_F(WebAPITest, AnAnswerLargerThanTheJsonLimitStopsDownloadingThere)
{
    // The expected message contains this number, so it is taken from GuardedJson and follows a
    // change of the limit there.
    const auto limit = (juce::int64) oc::GuardedJson::maxBytes;
    const auto total = 300 * 1024 * 1024;
    control({{"path", "/api/stations/get"}, {"mode", "flood"}, {"bytes", total}});
    WebAPIResult result(true, "before");
    juce::var reply;
    EXPECT_FALSE(WebAPI::RESTCall("/api/stations/get", {}, nullptr, result, reply));
    EXPECT_FALSE(result.Success());
    EXPECT_EQ(result.Message(), server->url("/api/stations/get") + " failed: the answer is larger than " +
                                    juce::String(limit) + " bytes");

    // The server saw the client hang up soon after the limit, long before the whole answer.
    juce::int64 sent = -1;
    ASSERT_TRUE(orvane_test::eventually(
        [&]
        {
            for (const auto& entry : server->requests())
                if (entry.hasProperty("flood_sent"))
                    sent = (juce::int64) entry["flood_sent"];
            return sent >= 0;
        }));
    // The server can hand over more data before it notices the closed connection, hence the
    // allowance of 16 MiB above the limit.
    EXPECT_LT(sent, limit + 16 * 1024 * 1024);
}

TEST_F(WebAPITest, NoServerGivesResponseCodeZero)
{
    // Nothing is expected to listen on this port, so no HTTP status arrives and the code stays 0.
    // The next SetUp puts the server's URL back.
    Options::HomePageUrl("http://127.0.0.1:1");
    WebAPIResult result(true, "");
    juce::var reply;
    EXPECT_FALSE(WebAPI::RESTCall("/api/stations/get", {}, nullptr, result, reply));
    EXPECT_FALSE(result.Success());
    EXPECT_EQ(result.Message(), "http://127.0.0.1:1/api/stations/get failed with response code 0");
}

TEST_F(WebAPITest, InterruptionLeavesResultAndReplyAlone)
{
    // The answer is held back for 10 seconds, longer than the waits below, so an early return has
    // to come from the interruption.
    control({{"path", "/api/stations/get"}, {"mode", "delay"}, {"seconds", 10}});
    kt::ThreadWithCallQueue worker("WebAPI test worker");
    worker.start(nullptr);

    // Written on the worker and read here, hence atomic. done is set last, so once it reads true,
    // interrupted, result and reply have their final values.
    std::atomic<bool> done{false}, interrupted{false};
    WebAPIResult result(true, "kept");
    juce::var reply("untouched");
    worker.queuef(
        [&]
        {
            interrupted = WebAPI::RESTCall("/api/stations/get", {}, &worker, result, reply);
            done = true;
        });
    juce::Thread::sleep(300); // the request is on its way
    EXPECT_FALSE(done);
    const auto start = juce::Time::getMillisecondCounter();
    worker.queuef([] {}); // any queued work interrupts the transfer
    // The 5 second cap keeps the test from hanging if the transfer is not interrupted; the checks
    // below then fail instead.
    while (!done && juce::Time::getMillisecondCounter() - start < 5000)
        juce::Thread::sleep(5);
    worker.stop(true);

    EXPECT_TRUE(done);
    EXPECT_TRUE(interrupted);
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 3000u);
    // An interrupted call is neither success nor failure: the values from before the call must
    // survive, unlike in the failure tests, where "before" is overwritten.
    EXPECT_TRUE(result.Success());
    EXPECT_EQ(result.Message(), "kept");
    EXPECT_EQ(reply.toString(), "untouched");
}

TEST_F(WebAPITest, FeedbackAndSuggestionsPassTheServersComplaints)
{
    juce::String errors;
    auto result = WebAPI::GiveFeedback(
        R"({"name": "Ann", "email": "ann@example.org", "remarks": "Sch\u00f6n"})", errors);
    EXPECT_TRUE(result.Success()) << result.Message();
    EXPECT_EQ(errors, "");
    const auto sent = lastRequest("/api/users/givefeedback")["fields"];
    EXPECT_EQ(sent["remarks"].toString(), juce::String::fromUTF8("Sch\xc3\xb6n"));

    result = WebAPI::SuggestStation(R"({"radioname": "New FM", "name": "Ann"})", errors);
    EXPECT_FALSE(result.Success());
    EXPECT_EQ(result.Message(), "Please check your input");
    // On a refusal, errors holds JSON text that maps field names to complaints. The stream URL was
    // left out of the input, so it is reported as required.
    EXPECT_TRUE(juce::JSON::parse(errors)["radiostreamurl"].toString() == "required");
    const auto suggested = lastRequest("/api/users/suggeststation")["fields"];
    EXPECT_EQ(suggested["radiohomepage"].toString(), ""); // a missing key gives an empty field
    EXPECT_TRUE(suggested.hasProperty("remarks"));

    // Input that is not JSON still leads to a request, but one without the form's fields. A JSON
    // object that merely lacks a key sends that field empty, as seen above.
    result = WebAPI::GiveFeedback("not json", errors);
    const auto bare = lastRequest("/api/users/givefeedback")["fields"];
    EXPECT_FALSE(bare.hasProperty("name"));
    EXPECT_TRUE(bare.hasProperty("aid"));
}
} // namespace

namespace
{
TEST_F(WebAPITest, GetRadioStreamsAppendsToTheList)
{
    kt::ThreadWithCallQueue worker("Streams test worker");
    worker.start(nullptr);
    // Runs the call on the worker thread and blocks until it is finished. interrupted starts as
    // true, so a call that does not finish within 20 seconds fails the caller's EXPECT_FALSE.
    const auto onWorker = [&worker](std::function<bool()> call)
    {
        juce::WaitableEvent finished;
        bool interrupted = true;
        worker.queuef(
            [&]
            {
                interrupted = call();
                finished.signal();
            });
        finished.wait(20000);
        return interrupted;
    };
    // The list starts with one entry, which must stay in front: 1 kept plus 2 received makes 3.
    std::vector<oc::RadioStream> streams(1);
    streams[0].Url("http://kept.example/");
    WebAPIResult result;
    EXPECT_FALSE(onWorker([&] { return WebAPI::GetRadioStreams(worker, 101, result, streams); }));
    EXPECT_TRUE(result.Success()) << result.Message();
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[0].Url(), "http://kept.example/");
    EXPECT_EQ(streams[1].Url(), "http://127.0.0.1:1/stream");
    EXPECT_EQ(streams[2].RadioStreamID(), 1002);
    EXPECT_EQ(lastRequest("/api/streams/getbystationid")["fields"]["id"].toString(), "101");

    // Elements that are not stream objects with an http(s) URL are left out.
    std::vector<oc::RadioStream> usable;
    EXPECT_FALSE(onWorker([&] { return WebAPI::GetRadioStreams(worker, 103, result, usable); }));
    EXPECT_TRUE(result.Success()) << result.Message();
    ASSERT_EQ(usable.size(), 1u);
    EXPECT_EQ(usable[0].RadioStreamID(), 1036);

    // A refused request adds nothing to the list, and the server's own message reaches the result.
    std::vector<oc::RadioStream> none;
    EXPECT_FALSE(onWorker([&] { return WebAPI::GetRadioStreams(worker, 999, result, none); }));
    EXPECT_FALSE(result.Success());
    EXPECT_EQ(result.Message(), "Unknown station 999");
    EXPECT_TRUE(none.empty());
    worker.stop(true);
}
} // namespace
namespace
{
TEST_F(WebAPITest, StationLookupAndUpload)
{
    juce::ReferenceCountedObjectPtr<oc::Radio> radio;
    auto result = WebAPI::GetRadioByServerID(101, radio);
    EXPECT_TRUE(result.Success()) << result.Message();
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->getName(), "Fixture FM");

    // Starts out null and must stay null when the lookup fails.
    juce::ReferenceCountedObjectPtr<oc::Radio> unknown;
    result = WebAPI::GetRadioByServerID(5, unknown);
    EXPECT_FALSE(result.Success());
    EXPECT_EQ(unknown, nullptr);

    juce::var reply;
    result = WebAPI::InsertOrUpdateRadio(radio, reply);
    EXPECT_TRUE(result.Success()) << result.Message();
    const auto sent = lastRequest("/api/stations/insertorupdate")["fields"]["r"].toString();
    // The station travels inside a single form field, whose value must hold no line breaks.
    EXPECT_FALSE(sent.containsAnyOf("\r\n"));
    EXPECT_EQ(reply["radio"]["tx"].toString(), "Fixture FM");
}
} // namespace
namespace
{
TEST_F(WebAPITest, UserActivityUploadDeletesOnlyAcceptedRows)
{
    auto db = oc::Database::Init(temp.getChild("data/Orvane.db"));
    oc::UserActivityRepository repository(db);
    // Counts the logged requests for a path. A count of 0 is how the test proves that nothing was
    // sent, since LogUserActivity returns false in those cases as well.
    const auto requestsFor = [](const juce::String& path)
    {
        int count = 0;
        for (const auto& entry : server->requests())
            count += entry["path"].toString() == path ? 1 : 0;
        return count;
    };
    const juce::String path = "/api/useractivity/log";

    WebAPIResult result(true, "");
    EXPECT_FALSE(WebAPI::LogUserActivity(nullptr, result, repository)); // empty table: nothing sent
    EXPECT_EQ(requestsFor(path), 0);

    oc::UserActivity favourite;
    favourite.ActivityTypeID(oc::UserActivityType::FavoriteAdded);
    favourite.Timestamp(oc::Database::FromEpochTime(1700000100));
    favourite.FeedTypeID(1);
    favourite.FeedID(101);
    // No activity type is set here, so the default goes out, expected as 22 below.
    oc::UserActivity track;
    track.Timestamp(oc::Database::FromEpochTime(1700000000)); // older, so it goes first
    track.FeedTypeID(1);
    track.FeedID(7);
    track.TitleName(juce::String::fromUTF8("S\xc3\xbc\xc3\x9f & Co"));
    track.TitleArtist("Ann");
    track.TitleMBID("0f6a4e1c-mbid");
    track.TitleLengthInSeconds(245);
    track.SharedTypeID(2);
    repository.Insert(favourite);
    repository.Insert(track);
    // Insert writes the new row's ID back into the object passed to it.
    ASSERT_NE(favourite.UserActivityID(), 0);

    result = WebAPIResult(false, "earlier failure");
    EXPECT_FALSE(WebAPI::LogUserActivity(nullptr, result, repository)); // only runs after a success
    EXPECT_EQ(requestsFor(path), 0);

    for (const auto& mode : {"message", "drop", "html404"})
    {
        SCOPED_TRACE(mode);
        control({{"path", path}, {"mode", mode}, {"s", false}, {"m", "Try later"}});
        // result is input as well as output. The failure left by the previous round would stop the
        // upload before it is sent, so each round needs a fresh success.
        result = WebAPIResult(true, "");
        EXPECT_FALSE(WebAPI::LogUserActivity(nullptr, result, repository));
        EXPECT_FALSE(result.Success());
        // Whether the server refuses, drops the connection or answers with an error page, both
        // rows must stay stored for a later attempt.
        EXPECT_EQ(repository.GetCount(), 2);
    }

    control({{"reset", true}});
    repository.Insert(track); // stored again under a new ID: rows are deleted by ID, not by content
    result = WebAPIResult(true, "");
    EXPECT_FALSE(WebAPI::LogUserActivity(nullptr, result, repository));
    EXPECT_TRUE(result.Success()) << result.Message();
    EXPECT_EQ(result.Message(), "3 activities logged");
    EXPECT_EQ(repository.GetCount(), 0);

    const auto sent = lastRequest(path)["fields"];
    // Rows are indexed by age: the two copies of track, at 1700000000, take 0 and 1, and
    // favourite, at 1700000100, takes 2. Values that were not set are still sent, as an empty text
    // or 0, so the entries of one index stay together.
    const std::pair<const char*, const char*> expected[] = {
        {"activitytypeID[0]", "22"},
        {"timestamp[0]", "1700000000"},
        {"feedtypeID[0]", "1"},
        {"feedID[0]", "7"},
        {"titlembid[0]", "0f6a4e1c-mbid"},
        {"titleartist[0]", "Ann"},
        {"titlename[0]", "S\xc3\xbc\xc3\x9f & Co"},
        {"titlelengthinseconds[0]", "245"},
        {"sharedtypeID[0]", "2"},
        {"activitytypeID[2]", "3"},
        {"timestamp[2]", "1700000100"},
        {"feedID[2]", "101"},
        {"titlename[2]", ""},
        {"sharedtypeID[2]", "0"},
    };
    // The expected texts are UTF-8 bytes, which juce::String must be told, as its plain char
    // constructor expects ASCII.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(sent[name].toString(), juce::String::fromUTF8(value)) << name;
    EXPECT_FALSE(sent.hasProperty("activitytypeID[3]"));
    EXPECT_EQ(sent["aid"].toString(), "Orvane for Linux");
}
} // namespace
