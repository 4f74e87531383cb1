/*
 * Tests the MusicBrainz lookup at two levels. The parsing tests feed literal XML and hand-built
 * metadata to static functions of MusicBrainzSearch, with no network. The service tests run
 * against a local HTTP server with a catalogue: they either call findMetadata directly or queue
 * tracks on a MusicBrainzProvider, whose answers travel through a test queue into the fixture's
 * list. The server's request log then shows which searches were sent, in what order and how far
 * apart. Provider tests register the listener before start() and stop the provider before checking
 * the contents of the answers.
 */
#include "WebServiceSettings.h"
#include "common/Eventually.h"
#include "common/FixtureServer.h"
#include <oc_basics/http/OCHttpRequest.h>

#include <oc_core/webservices/musicbrainz/MusicBrainzProvider.h>
#include <oc_core/webservices/musicbrainz/MusicBrainzSearch.h>

#include <gtest/gtest.h>

#include <mutex>

namespace
{
using oc::MusicBrainzMetadata;
using oc::MusicBrainzSearch;
using orvane_test::eventually;
using orvane_test::FixtureServer;

// Wraps a body in a metadata root that binds the given prefix to the extension namespace. The body
// must use that same prefix on its score attributes, or the score is not in the namespace the
// parser looks for.
juce::String metadataXml(const juce::String& prefix, const juce::String& body)
{
    return "<?xml version=\"1.0\"?><metadata xmlns=\"http://musicbrainz.org/ns/mmd-2.0#\" xmlns:" + prefix +
           "=\"http://musicbrainz.org/ns/ext#-2.0\">" + body + "</metadata>";
}

// Builds an already accepted recording for the tie-break test. A date of exactly four characters
// counts as year only: "2001" sets the flag, "2001-05-04" and "" do not.
MusicBrainzMetadata recording(int score, const juce::String& date, const juce::String& id)
{
    MusicBrainzMetadata m;
    m.titleScore = score;
    m.titleMBID = id;
    m.success = true;
    m.releaseDate = MusicBrainzSearch::parseReleaseDate(date);
    m.releaseDateIsYearOnly = date.length() == 4;
    return m;
}

//==================================================================================================
TEST(MusicBrainzParsing, ScoreIsReadByItsNamespaceWhateverThePrefix)
{
    for (const juce::String prefix : {"ext", "ns2", "x"})
    {
        // The ampersand is escaped twice, so the XML parser alone yields "Simon &amp; Garfunkel";
        // the expected plain "&" needs a second decoding. The third artist has a sort-name but no
        // name and must be dropped, which leaves two.
        const auto artists = MusicBrainzSearch::parseArtists(metadataXml(
            prefix, "<artist-list><artist id=\"a1\" " + prefix +
                        ":score=\"71\"><name>Low</name></artist>"
                        "<artist id=\"a2\" " +
                        prefix +
                        ":score=\"100\"><name>Simon &amp;amp; Garfunkel</name></artist>"
                        "<artist id=\"a3\"><sort-name>no name</sort-name></artist></artist-list>"));
        // Fatal on purpose: the checks below index the result. They also pin the order, since a2
        // with score 100 comes second in the XML but first in the result.
        ASSERT_EQ(artists.size(), 2u) << prefix;
        EXPECT_EQ(artists[0].artistMBID, "a2");
        EXPECT_EQ(artists[0].artistScore, 100);
        EXPECT_EQ(artists[0].artistName, "Simon & Garfunkel");
        EXPECT_EQ(artists[1].artistScore, 71);
    }
    // An attribute named "score" in another namespace is not the search score.
    const auto other = MusicBrainzSearch::parseArtists(
        metadataXml("ext", "<artist-list xmlns:y=\"urn:other\"><artist id=\"a\" "
                           "y:score=\"99\"><name>N</name></artist></artist-list>"));
    // An artist without a usable score is kept with score 0, not discarded.
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].artistScore, 0);
}

TEST(MusicBrainzParsing, CandidatesAreExactNamesThenCloseNamesThenPerfectScores)
{
    // After sorting, the list is Madonna 100, Other 100, Madonna & Friends 95, Madonna Tribute 80.
    // The selection then moves the close name at 95 ahead of the unrelated name at 100, and leaves
    // out the Tribute at 80.
    std::vector<MusicBrainzMetadata> sorted;
    for (auto [name, score] : std::initializer_list<std::pair<const char*, int>>{
             {"Madonna & Friends", 95}, {"Madonna Tribute", 80}, {"Madonna", 100}, {"Other", 100}})
    {
        MusicBrainzMetadata m;
        m.artistName = name;
        m.artistScore = score;
        sorted.push_back(m);
    }
    // The stable sort keeps Madonna before Other, as both score 100, so the input order is the
    // same on each run.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto& a, auto& b) { return a.artistScore > b.artistScore; });
    const auto chosen = MusicBrainzSearch::selectArtistCandidates(sorted, "madonna");
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0].artistName, "Madonna");
    EXPECT_EQ(chosen[1].artistName, "Madonna & Friends");
    EXPECT_EQ(chosen[2].artistName, "Other");

    // A leading article on either side still counts as the same name.
    std::vector<MusicBrainzMetadata> beatles(1);
    beatles[0].artistName = "The Beatles";
    // A score of 60 is below the 80 that was refused above, so this entry can get in by its name
    // alone.
    beatles[0].artistScore = 60;
    EXPECT_EQ(MusicBrainzSearch::selectArtistCandidates(beatles, "Beatles").size(), 1u);
}

TEST(MusicBrainzParsing, TieBreakPrefersTheEarliestAndAFullDateOverAYearOfTheSameYear)
{
    struct Case
    {
        std::vector<MusicBrainzMetadata> accepted;
        const char* expected;
    };
    // Most pairs appear in both orders, so a choice that merely takes the first or last entry
    // fails. The undated pairs matter because an empty date parses to time 0, in 1970, which a
    // plain "earliest wins" comparison would put before 2003. The last pair shows that score
    // outranks date: 100 from 2010 beats 90 from 1950.
    const Case cases[] = {
        {{recording(100, "2001", "year"), recording(100, "2001-05-04", "full")}, "full"},
        {{recording(100, "2001-05-04", "full"), recording(100, "2001", "year")}, "full"},
        {{recording(100, "1999-01-01", "early"), recording(100, "2003-07-02", "late")}, "early"},
        {{recording(100, "2003-07-02", "late"), recording(100, "1999-01-01", "early")}, "early"},
        {{recording(100, "2003", "year"), recording(100, "2001-05-04", "earlier year")}, "earlier year"},
        {{recording(100, "2003-07-02", "dated"), recording(100, "", "undated")}, "dated"},
        {{recording(100, "", "undated"), recording(100, "2003-07-02", "dated")}, "dated"},
        {{recording(90, "1950", "old"), recording(100, "2010", "better")}, "better"},
    };
    for (const auto& c : cases)
    {
        // Starts as unsuccessful, so a true success flag afterwards shows that the result was
        // taken from an accepted recording.
        MusicBrainzMetadata candidate;
        candidate.success = false;
        const auto chosen = MusicBrainzSearch::chooseRecording(candidate, c.accepted);
        EXPECT_TRUE(chosen.success);
        EXPECT_EQ(chosen.titleMBID, c.expected)
            << c.accepted[0].titleMBID << " / " << c.accepted[1].titleMBID;
    }
}

TEST(MusicBrainzParsing, ReleaseDates)
{
    struct Case
    {
        const char* text;
        // Months count from 0 as in juce::Time, so March is 2 and December is 11, while days count
        // from 1.
        int year, month, day; // year 0: no date
    };
    // Two forms are accepted: a bare year, which becomes 1 January, and a full date with two-digit
    // month and day. A year with a month, a one-digit month and month 13 all give no date, with no
    // fallback to the year.
    const Case cases[] = {{"", 0, 0, 0},          {"2010", 2010, 0, 1},        {"2010-03-15", 2010, 2, 15},
                          {"2010-3-15", 0, 0, 0}, {"abcd", 0, 0, 0},           {"2010-13-01", 0, 0, 0},
                          {"2010-03", 0, 0, 0},   {"1976-12-31", 1976, 11, 31}};
    for (const auto& c : cases)
    {
        const auto t = MusicBrainzSearch::parseReleaseDate(c.text);
        if (c.year == 0)
        {
            // Time 0 is the marker for "no date", so callers have to test for it before they
            // compare or show a date.
            EXPECT_EQ(t.toMilliseconds(), 0) << c.text;
            continue;
        }
        EXPECT_EQ(t.getYear(), c.year) << c.text;
        EXPECT_EQ(t.getMonth(), c.month) << c.text;
        EXPECT_EQ(t.getDayOfMonth(), c.day) << c.text;
        EXPECT_EQ(t.getHours(), 0) << c.text;
    }
}

TEST(MusicBrainzParsing, LuceneSpecialCharactersAreEscaped)
{
    // Each character is escaped by itself, so "&&" becomes "\&\&" and not "\&&". The backslash is
    // escaped too, while apostrophes and spaces stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"AC/DC", "AC\\/DC"},
        {"Guns N' Roses", "Guns N' Roses"},
        {"(What's the Story)", "\\(What's the Story\\)"},
        {"a+b-c&&d||e!f{g}h[i]j^k\"l~m*n?o:p\\q",
         "a\\+b\\-c\\&\\&d\\|\\|e\\!f\\{g\\}h\\[i\\]j\\^k\\\"l\\~m\\*n\\?o\\:p\\\\q"},
        {"", ""}};
    for (auto [in, out] : cases)
        EXPECT_EQ(MusicBrainzSearch::escapeLucene(in), out) << in;
}

TEST(MusicBrainzParsing, RecordingsNeedAReleaseOfTheCandidateWithTitleAndMedium)
{
    // The lookup is for artist a1, so a release credited to another artist id must not be accepted
    // for it.
    MusicBrainzMetadata candidate;
    candidate.artistMBID = "a1";
    candidate.title = "Song";
    const auto credit = [](const char* id)
    {
        return juce::String("<artist-credit><name-credit><artist id=\"") + id +
               "\"><name>Band</name></artist></name-credit></artist-credit>";
    };
    // Each recording is credited to a1 at its own level. A release can carry a credit of its own
    // inside the release argument, which is how the other-artist case differs.
    const auto rec = [&](const char* id, const char* title, const juce::String& release)
    {
        return juce::String("<recording id=\"") + id + "\" ext:score=\"100\"><title>" + title + "</title>" +
               credit("a1") + "<release-list>" + release + "</release-list></recording>";
    };
    const juce::String medium =
        "<medium-list><medium><track-list offset=\"4\" count=\"11\"/></medium></medium-list>";
    // The first recording meets every condition, and each of the other four breaks just one:
    // release credited to a2, release without title, release without medium, different recording
    // title. If one condition stops being checked, the count below rises above 1.
    const auto xml = metadataXml(
        "ext",
        "<recording-list>" +
            rec("ok", "Song (Remastered)",
                "<release id=\"r1\"><title>Album &amp;amp; More</title><date>2001-02-03</date>" + medium +
                    "</release>") +
            rec("other-artist", "Song",
                "<release id=\"r2\">" + credit("a2") + "<title>X</title>" + medium + "</release>") +
            rec("no-title", "Song", "<release id=\"r3\">" + medium + "</release>") +
            rec("no-medium", "Song", "<release id=\"r4\"><title>Y</title></release>") +
            rec("wrong-title", "Another", "<release id=\"r5\"><title>Z</title>" + medium + "</release>") +
            "</recording-list>");
    const auto accepted = MusicBrainzSearch::parseRecordings(xml, candidate, "Song");
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].titleMBID, "ok");
    // The suffix in brackets is ignored when titles are matched, but the accepted entry keeps the
    // title as the service wrote it.
    EXPECT_EQ(accepted[0].title, "Song (Remastered)");
    EXPECT_EQ(accepted[0].albumMBID, "r1");
    EXPECT_EQ(accepted[0].albumTitle, "Album & More");
    // Offset and count are taken from the track-list attributes unchanged; no 1 is added to the
    // offset.
    EXPECT_EQ(accepted[0].trackOffset, 4);
    EXPECT_EQ(accepted[0].trackCount, 11);
    EXPECT_EQ(accepted[0].releaseDate.getYear(), 2001);
    EXPECT_TRUE(accepted[0].success);

    // Malformed and empty text both give an empty list, so the parsers alone do not tell a broken
    // answer from one without matches.
    EXPECT_TRUE(MusicBrainzSearch::parseRecordings("not xml <", candidate, "Song").empty());
    EXPECT_TRUE(MusicBrainzSearch::parseArtists("").empty());
}

//==================================================================================================
/** The MusicBrainz stand-in with the sample catalogue, and the settings pointing at it. */
class MusicBrainzServiceTest : public ::testing::Test, public oc::MusicBrainzProvider::Listener
{
protected:
    MusicBrainzServiceTest()
        : server("musicbrainz/musicbrainz_server.py",
                 {"--data",
                  orvane_test::fixturesDir().getChildFile("musicbrainz/catalogue.json").getFullPathName()})
    {
    }

    // A fatal failure here makes gtest skip the test body, so no test runs its lookups without the
    // server. The URL option is set again for each test because every test gets a new fixture and
    // server.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        oc::Options::MusicBrainzUrl(server.url("/ws/2/"));
    }

    // Changes how the server answers later requests, for example with "busy" or "fail" counts, so
    // call it before the lookup it should affect. The assertion at the end leaves only this
    // helper: the test is marked as failed but goes on.
    void control(const juce::String& json)
    {
        oc::OCHttpRequest request;
        request.SetUrl(server.url("/_control"));
        request.SetRequestMethod(oc::OCHttp::ePOST);
        request.SetPostFields(json);
        request.Perform();
        ASSERT_TRUE(request.Success());
    }

    // Called once per finished track, whether or not a recording was found. Answers are stored in
    // order of arrival, which the tests compare with the order of appending.
    void onMusicBrainzSearchFinished(oc::Track::Ptr track, MusicBrainzMetadata metadata) override
    {
        answers.emplace_back(track, metadata);
    }

    /** Drains the listener queue until n answers arrived. */
    bool waitForAnswers(size_t n, int ms = 20000)
    {
        // Passes as soon as at least n answers are there, so it does not rule out extra ones; a
        // test that needs an exact number checks the size afterwards.
        return eventually(
            [&]
            {
                queue.synchronize();
                return answers.size() >= n;
            },
            ms);
    }

    // Each artist gets the same id 7, so the tracks of a test differ by artist name and title, not
    // by artist id.
    static oc::Track::Ptr track(const juce::String& artistName, const juce::String& title)
    {
        oc::Artist::Ptr artist = new oc::Artist();
        artist->ArtistID(7);
        artist->Name(artistName);
        oc::Track::Ptr t = new oc::Track();
        t->setArtist(artist);
        t->setTitle(title);
        return t;
    }

    // Returns the server's request log in order, limited to one resource such as "artist" or
    // "recording", or complete when the argument is empty.
    juce::Array<juce::var> searches(const juce::String& resource = {})
    {
        juce::Array<juce::var> result;
        for (const auto& r : server.requests())
            if (resource.isEmpty() || r["resource"].toString() == resource)
                result.add(r);
        return result;
    }

    // Members are destroyed in reverse order, so the settings outlive the server and the queue.
    // Providers are locals of the test bodies and are gone before any of these members.
    orvane_test::WebServiceSettings settings;
    FixtureServer server;
    orvane_test::TestQueue queue;
    std::vector<std::pair<oc::Track::Ptr, MusicBrainzMetadata>> answers;
};

TEST_F(MusicBrainzServiceTest, AnArtistNameWithLuceneWordsIsSearchedAsOnePhrase)
{
    for (const juce::String name : {"Salt AND Pepper Trio", "AC/DC"})
    {
        SCOPED_TRACE(name);
        MusicBrainzSearch search;
        search.setRequestSpacing(0);
        MusicBrainzMetadata metadata;
        // The return value is true even though nothing is found; the outcome has to be read from
        // the metadata.
        EXPECT_TRUE(search.findMetadata(name, "No Such Song", nullptr, metadata));
        EXPECT_FALSE(metadata.found());
        // The artist was found; only the title is unknown.
        EXPECT_FALSE(metadata.error.contains("artist search") || metadata.error.contains("no artist"))
            << metadata.error;
    }
    for (const auto& r : searches("artist"))
        EXPECT_EQ((int) r["status"], 200) << r["query"].toString();
}

TEST_F(MusicBrainzServiceTest, AnUnreachableServiceIsAFailureNotAMissingArtist)
{
    // Replaces the address from SetUp with a local port where no service is expected, so the
    // connection itself fails.
    oc::Options::MusicBrainzUrl("http://127.0.0.1:1/ws/2/");
    MusicBrainzSearch search;
    search.setRequestSpacing(0);
    MusicBrainzMetadata metadata;
    EXPECT_TRUE(search.findMetadata("Madonna", "Frozen", nullptr, metadata));
    EXPECT_FALSE(metadata.found());
    // The text must differ from the "no artist candidates found" message, so that an outage is not
    // taken for an unknown artist.
    EXPECT_EQ(metadata.error, "MusicBrainz, the artist search for Madonna failed: the service could not be "
                              "reached or answered with an error");
}

TEST_F(MusicBrainzServiceTest, TracksAreAnsweredInQueueOrderWithAlbumYearAndIds)
{
    // A pool of one thread leaves the lookups a single worker.
    oc::OnDemandThreadPool pool(1, juce::Thread::Priority::background);
    oc::MusicBrainzProvider provider(pool);
    provider.getSearch().setRequestSpacing(0);
    provider.addListener(this, &queue);
    const auto frozen = track("Madonna", "Frozen (Live)");
    const auto quiet = track("Quiet Band", "Silence");
    const auto acdc = track("AC/DC", "T.N.T.");
    // Appended before the start: the work waits in the queue.
    provider.appendWork(frozen);
    provider.appendWork(quiet);
    provider.start();
    // Appended after the start, so both ways of queueing work are covered and must still give one
    // common order.
    provider.appendWork(acdc);
    ASSERT_TRUE(waitForAnswers(3));
    provider.stop();

    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].first, frozen);
    EXPECT_EQ(answers[1].first, quiet);
    EXPECT_EQ(answers[2].first, acdc);

    const auto& a = answers[0].second;
    EXPECT_TRUE(a.found()) << a.error;
    EXPECT_EQ(a.artistName, "Madonna");
    EXPECT_EQ(a.artistMBID, "a-madonna");
    // The track was queued as "Frozen (Live)"; the search works with the cleaned title and the
    // answer carries the title of the recording found.
    EXPECT_EQ(a.title, "Frozen");
    EXPECT_EQ(a.titleMBID, "r-frozen");
    EXPECT_EQ(a.albumTitle, "Ray of Light");
    EXPECT_EQ(a.albumMBID, "rel-ray");
    EXPECT_EQ(a.year, 1998);
    EXPECT_EQ(a.asin, "B000002L99");
    EXPECT_EQ(a.trackOffset, 3);
    EXPECT_EQ(a.trackCount, 13);

    // No recording at all: still answered, successful, nothing found.
    EXPECT_TRUE(answers[1].second.success);
    EXPECT_FALSE(answers[1].second.found());
    EXPECT_TRUE(answers[1].second.albumMBID.isEmpty());
    EXPECT_EQ(answers[1].second.year, 0);

    // Lucene characters in the name reach the service escaped (it refuses them raw with 400).
    EXPECT_TRUE(answers[2].second.found()) << answers[2].second.error;
    EXPECT_EQ(answers[2].second.albumTitle, "High Voltage");
    EXPECT_EQ(answers[2].second.year, 1976);
    for (const auto& r : searches())
        EXPECT_EQ((int) r["status"], 200) << r["query"].toString() << " " << r["error"].toString();
}

TEST_F(MusicBrainzServiceTest, SingleTypesAreTriedAfterAlbumsAndOtherArtistsReleasesAreRefused)
{
    MusicBrainzSearch search;
    search.setRequestSpacing(0);
    MusicBrainzMetadata single;
    ASSERT_TRUE(search.findMetadata("Madonna", "Only A Single", nullptr, single));
    EXPECT_TRUE(single.found());
    EXPECT_EQ(single.albumMBID, "rel-single");
    EXPECT_EQ(single.year, 2005);

    MusicBrainzMetadata borrowed;
    // The artist is known but no acceptable release exists, which counts as a successful lookup
    // with nothing found, not as an error.
    ASSERT_TRUE(search.findMetadata("Madonna", "Borrowed", nullptr, borrowed));
    EXPECT_TRUE(borrowed.success);
    EXPECT_FALSE(borrowed.found());

    MusicBrainzMetadata music;
    ASSERT_TRUE(search.findMetadata("Madonna", "Music", nullptr, music));
    // Id, ASIN and year are checked together, so fields mixed from two different releases would
    // show up.
    EXPECT_EQ(music.albumMBID, "rel-music-full");
    EXPECT_EQ(music.asin, "B00004Y6O9");
    EXPECT_EQ(music.year, 2000);
}

TEST_F(MusicBrainzServiceTest, OnlyTheFirstCandidatesAreTriedInOrder)
{
    MusicBrainzSearch search;
    search.setRequestSpacing(0);
    MusicBrainzMetadata m;
    ASSERT_TRUE(search.findMetadata("Madonna", "Nothing Like This", nullptr, m));
    EXPECT_TRUE(m.success);
    EXPECT_FALSE(m.found());
    // One artist may be searched several times for recordings, so repeated ids are collapsed. What
    // remains is the order in which the candidates were first tried.
    juce::StringArray order;
    for (const auto& r : searches("recording"))
        order.addIfNotAlreadyThere(r["terms"]["arid"].toString());
    EXPECT_EQ(order.joinIntoString(","), "a-madonna,a-madonna-friends");

    MusicBrainzMetadata bracket;
    ASSERT_TRUE(search.findMetadata("Madonna", "(Intro)", nullptr, bracket));
    // Cleaning removes the bracketed part, which here is the whole title. The message quotes the
    // original title, as the cleaned one is empty.
    EXPECT_EQ(bracket.error, "Cleaned title for (Intro) is empty");

    MusicBrainzMetadata unknown;
    ASSERT_TRUE(search.findMetadata("Nobody At All", "Song", nullptr, unknown));
    // Unlike a missing recording, a missing artist clears success, although findMetadata itself
    // still returns true.
    EXPECT_FALSE(unknown.success);
    EXPECT_EQ(unknown.error, "MusicBrainz, no artist candidates found for Nobody At All");
}

TEST_F(MusicBrainzServiceTest, RateLimitedAnswersAreRetriedAfterTheSpacingWithoutLosingTheTrack)
{
    oc::OnDemandThreadPool pool(1, juce::Thread::Priority::background);
    oc::MusicBrainzProvider provider(pool);
    provider.getSearch().setRequestSpacing(150);
    provider.addListener(this, &queue);
    // Makes the server answer the next two requests with 503. It is sent before the start so that
    // the first artist search meets them.
    control("{\"busy\": 2}");
    provider.start();
    provider.appendWork(track("Madonna", "Frozen"));
    ASSERT_TRUE(waitForAnswers(1));
    provider.stop();
    EXPECT_TRUE(answers[0].second.found()) << answers[0].second.error;

    const auto all = searches();
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ((int) all[0]["status"], 503);
    EXPECT_EQ((int) all[1]["status"], 503);
    EXPECT_EQ((int) all[2]["status"], 200);
    // The third request is still the artist search: the refused step is repeated, not skipped.
    EXPECT_EQ(all[2]["resource"].toString(), "artist");
    // Compares the server's own timestamps and allows 10 ms of jitter below the 150 ms spacing.
    // The spacing holds for retries and for normal follow-up requests alike.
    for (int i = 1; i < all.size(); ++i)
        EXPECT_GE((int) all[i]["ms"] - (int) all[i - 1]["ms"], 140) << "request " << i;
}

TEST_F(MusicBrainzServiceTest, AFailingServiceIsNotHammered)
{
    control("{\"fail\": 100}");
    MusicBrainzSearch search;
    // One search object serves all three artists, so the spacing has to hold between separate
    // lookups too, not just within one.
    search.setRequestSpacing(200);
    for (const char* artist : {"Madonna", "AC/DC", "Quiet Band"})
    {
        MusicBrainzMetadata m;
        ASSERT_TRUE(search.findMetadata(artist, "Song", nullptr, m));
        EXPECT_FALSE(m.success);
    }
    const auto all = searches();
    // Three lookups make exactly three requests: a 500 ends the lookup at its first search,
    // whereas a 503 is retried.
    ASSERT_EQ(all.size(), 3);
    for (int i = 1; i < all.size(); ++i)
    {
        EXPECT_EQ((int) all[i]["status"], 500);
        EXPECT_GE((int) all[i]["ms"] - (int) all[i - 1]["ms"], 190) << "request " << i;
    }
}

TEST_F(MusicBrainzServiceTest, StopEndsAWaitingLookupPromptly)
{
    oc::OnDemandThreadPool pool(1, juce::Thread::Priority::background);
    oc::MusicBrainzProvider provider(pool);
    // With a spacing of one minute, a stop that waited for it to pass would go far beyond the 5
    // second limit below.
    provider.getSearch().setRequestSpacing(60000);
    provider.addListener(this, &queue);
    provider.start();
    provider.appendWork(track("Madonna", "Frozen"));
    const auto started = juce::Time::getMillisecondCounter();
    provider.stop();
    // The unsigned subtraction gives the right duration even if the millisecond counter wraps
    // around between the two readings.
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 5000u);
}

TEST_F(MusicBrainzServiceTest, AppendingWhileDrainingDoesNotRestartTheLookupInFlight)
{
    oc::OnDemandThreadPool pool(1, juce::Thread::Priority::background);
    oc::MusicBrainzProvider provider(pool);
    provider.getSearch().setRequestSpacing(100);
    provider.addListener(this, &queue);
    provider.start();
    provider.appendWork(track("Madonna", "Frozen"));
    // Two logged requests mean the first lookup is already past its artist search, so the next
    // append arrives after work on Madonna has begun.
    ASSERT_TRUE(eventually([&] { return searches().size() >= 2; }));
    provider.appendWork(track("AC/DC", "T.N.T."));
    ASSERT_TRUE(waitForAnswers(2));
    provider.stop();
    EXPECT_TRUE(answers[0].second.found());
    EXPECT_TRUE(answers[1].second.found());
    int madonnaArtistSearches = 0;
    for (const auto& r : searches("artist"))
        madonnaArtistSearches += r["query"].toString() == "artist:\"Madonna\"" ? 1 : 0;
    // A restarted lookup would send the artist search for Madonna again and raise this count to 2,
    // even if both answers came out right.
    EXPECT_EQ(madonnaArtistSearches, 1);
}
} // namespace
