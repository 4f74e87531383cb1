/*
 * Checks what PiwikTracker writes to its queue in the database and how queued rows become the body
 * of a bulk request. The fixture opens a database and initializes a tracker on it; a tracking call
 * then stores a query string, which stored() reads back and splits into parameters. No test here
 * uploads anything, so rows stay until the queue is cleared. The visitor ID and the visit counter
 * live in Options and are checked there.
 */
#include "WebServiceSettings.h"

#include <oc_core/general/SystemInfo.h>
#include <oc_core/webservices/piwiktracker/PiwikTracker.h>

#include <gtest/gtest.h>

namespace
{
using oc::Options;
using oc::PiwikTracker;

/** The parameters of a stored query string. */
juce::StringPairArray parse(const juce::String& data)
{
    // Splits at "&" first and unescapes afterwards. The other way round, an escaped "&" inside a
    // value such as "Stations & Lists" would cut it in two.
    juce::StringPairArray fields;
    juce::StringArray pairs;
    pairs.addTokens(data.fromFirstOccurrenceOf("?", false, false), "&", {});
    for (const auto& p : pairs)
        fields.set(p.upToFirstOccurrenceOf("=", false, false),
                   juce::URL::removeEscapeChars(p.fromFirstOccurrenceOf("=", false, false)));
    return fields;
}

class PiwikTrackerTest : public ::testing::Test
{
protected:
    // The database has to be open before the tracker is initialized with it. The screen size set
    // here comes back in the "res" parameter as "1920x1080".
    void SetUp() override
    {
        db = oc::Database::Init(Options::DatabaseFile());
        tracker.initialize(db, "http://127.0.0.1:9/piwik.php", 3, "0123456789abcdef0123456789abcdef",
                           "http://orvane.test/desktop/");
        tracker.setScreenSize(1920, 1080);
    }

    // Reads the waiting rows and checks on the way that each starts with "?" and holds no token.
    // The limit of 1000 is far above what a test stores.
    std::vector<juce::StringPairArray> stored()
    {
        std::vector<juce::StringPairArray> result;
        for (const auto& row : tracker.getActivities().get(1000))
        {
            EXPECT_TRUE(row.getData().startsWith("?"));
            EXPECT_FALSE(row.getData().contains("token_auth"));
            result.push_back(parse(row.getData()));
        }
        return result;
    }

    // Declared first, so the settings are there before the database and the tracker are made and
    // outlast both.
    orvane_test::WebServiceSettings settings;
    oc::Database::Ptr db;
    PiwikTracker tracker;
};

TEST_F(PiwikTrackerTest, PageViewsAndGoalsCarryTheCommonParametersButNoToken)
{
    tracker.trackPageView("home", "");
    tracker.trackPageView("stations", "Stations & Lists");
    // The three goals become rows 2 to 4: one without revenue, one with 0 and one with 2.5. Just
    // the last may carry a "revenue" parameter, so 0 counts as no revenue.
    tracker.trackGoal(7);
    tracker.trackGoal(8, 0);
    tracker.trackGoal(9, 2.5);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 5u);
    // An empty title is replaced by "view", while the page name still ends up in the URL.
    EXPECT_EQ(rows[0]["action_name"], "view");
    EXPECT_EQ(rows[0]["url"], "http://orvane.test/desktop/home");
    EXPECT_EQ(rows[1]["action_name"], "Stations & Lists");
    for (const auto& r : rows)
    {
        EXPECT_EQ(r["rec"], "1");
        EXPECT_EQ(r["apiv"], "1");
        EXPECT_EQ(r["idsite"], "3");
        EXPECT_EQ(r["res"], "1920x1080");
        // The visitor ID is sent under two names, which must agree.
        EXPECT_EQ(r["_id"], r["cid"]);
        EXPECT_EQ(r["_id"].length(), 16);
        EXPECT_LT(r["rand"].getIntValue(), 50000);
        EXPECT_FALSE(r.containsKey("token_auth"));
    }
    EXPECT_EQ(rows[2]["idgoal"], "7");
    EXPECT_EQ(rows[2]["url"], "http://orvane.test/desktop/goal");
    EXPECT_FALSE(rows[2].containsKey("revenue"));
    EXPECT_FALSE(rows[3].containsKey("revenue"));
    EXPECT_EQ(rows[4]["revenue"], "2.5");

    tracker.setTrackingIsActive(false);
    tracker.trackPageView("home", "Home");
    // Switching tracking off stops new rows but keeps the five that wait; removing those takes
    // clearTrackingQueue().
    EXPECT_EQ(tracker.getActivities().count(), 5);
    tracker.clearTrackingQueue();
    EXPECT_EQ(tracker.getActivities().count(), 0);
}

TEST_F(PiwikTrackerTest, WithoutAnAddressNothingIsStored)
{
    // An address of blanks counts as no address, just like an empty one.
    for (const auto* address : {"", "  "})
    {
        PiwikTracker unconfigured;
        unconfigured.initialize(db, address, 3, "token", "http://orvane.test/desktop/");
        unconfigured.trackPageView("home", "");
        unconfigured.trackGoal(7);
        EXPECT_TRUE(unconfigured.getActivities().get(1000).empty()) << "address \"" << address << "\"";
    }
    tracker.trackPageView("home", ""); // with an address the row waits for its upload
    EXPECT_EQ(tracker.getActivities().get(1000).size(), 1u);
}

TEST_F(PiwikTrackerTest, CustomVariablesAreAJsonObjectWhateverTheValues)
{
    // Quotes, a backslash, a comma, a line break and braces would each break the JSON or shift its
    // parts if they were pasted in unescaped.
    const juce::String nasty = "Mac \"Pro\" \\ 10,\n{x}";
    // customVariable() returns one member without the outer braces, such as "2":["OS","Linux"], so
    // the caller adds the braces and the commas.
    const auto text = "{" + PiwikTracker::customVariable(1, "Device", nasty) + "," +
                      PiwikTracker::customVariable(2, "OS", "Linux") + "}";
    const auto parsed = juce::JSON::parse(text);
    ASSERT_TRUE(parsed.isObject()) << text;
    EXPECT_EQ(parsed["1"][0].toString(), "Device");
    EXPECT_EQ(parsed["1"][1].toString(), nasty);
    EXPECT_EQ(parsed["2"][1].toString(), "Linux");

    tracker.trackPageView("home", "Home");
    // The variables are read back through the stored row, so they have passed URL escaping as well
    // as JSON escaping.
    const auto cvar = juce::JSON::parse(stored()[0]["_cvar"]);
    ASSERT_TRUE(cvar.isObject());
    EXPECT_EQ(cvar["3"][0].toString(), "App Version");
    EXPECT_EQ(cvar["3"][1].toString(), "1.2");
    EXPECT_EQ(cvar["4"][1].toString(), "Orvane for Linux");
}

TEST_F(PiwikTrackerTest, TheBulkBodyHasTheRequestsAndTheTokenOnly)
{
    std::vector<oc::Activity> rows(2);
    // The %22 must arrive as it is: rows are already escaped for a URL and may not be unescaped or
    // escaped again in the body.
    rows[0].setData("?a=1&b=%22x%22");
    rows[1].setData("?c=2");
    // The quote inside the token checks that the token, too, is escaped as JSON text.
    const auto body = PiwikTracker::bulkBody(rows, "tok\"en");
    EXPECT_FALSE(body.containsChar('\n'));
    const auto json = juce::JSON::parse(body);
    ASSERT_EQ(json["requests"].size(), 2);
    EXPECT_EQ(json["requests"][0].toString(), "?a=1&b=%22x%22");
    EXPECT_EQ(json["token_auth"].toString(), "tok\"en");
    EXPECT_EQ(juce::JSON::parse(PiwikTracker::bulkBody({}, ""))["token_auth"].toString(), "");
}

TEST_F(PiwikTrackerTest, TheVisitorIdIsMadeOnceAndKept)
{
    // An empty option makes the next call create an ID and store it; later calls return the stored
    // one.
    Options::TrackVisitorID("");
    const auto id = oc::SystemInfo::getUniqueDeviceID();
    EXPECT_EQ(id.length(), 16);
    EXPECT_TRUE(id.containsOnly("0123456789abcdef")) << id;
    EXPECT_EQ(Options::TrackVisitorID(), id);
    EXPECT_EQ(oc::SystemInfo::getUniqueDeviceID(), id);
    // A stored ID is returned unchanged, even when it was not made by this call.
    Options::TrackVisitorID("0000001b63aabbcc");
    EXPECT_EQ(oc::SystemInfo::getUniqueDeviceID(), "0000001b63aabbcc");
}

TEST_F(PiwikTrackerTest, EachStartCountsAVisitAndTheEndIsRecorded)
{
    // Taken as a starting value, because the fixture's own tracker has already been initialized.
    const int visits = Options::TrackTotalNumberOfVisits();
    {
        PiwikTracker another;
        another.initialize(db, "http://127.0.0.1:9/", 2, "", "http://x/");
        EXPECT_EQ(Options::TrackTotalNumberOfVisits(), visits + 1);
        // Set back to zero while the tracker lives, so a later time can only have been written
        // when it was destroyed at the end of the block.
        Options::TrackLastVisitTimestamp(juce::Time(0));
    }
    EXPECT_GT(Options::TrackLastVisitTimestamp().toMilliseconds(), 0);
}
} // namespace
