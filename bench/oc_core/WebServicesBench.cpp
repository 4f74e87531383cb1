// MusicBrainz answer parsing (a recording search answer of 100 releases) and the analytics bulk request
// built from 1,000 queued events.
#include <oc_core/webservices/musicbrainz/MusicBrainzSearch.h>
#include <oc_core/webservices/piwiktracker/PiwikTracker.h>

#include <benchmark/benchmark.h>

namespace
{
// Builds one recording per release, so 100 releases also means 100 recordings. Title and artist
// are the same throughout, while IDs, release titles, scores and dates vary. Even entries carry a
// full date and odd ones a year alone, over a cycle of 30 years: entry 0 has 1990-02-22, entry 1
// has 1991, entry 30 has 1990-02-22 again.
juce::String recordingAnswer(int releases)
{
    juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><metadata xmlns=\"http://musicbrainz.org/ns/mmd-2.0#\" "
                       "xmlns:ns2=\"http://musicbrainz.org/ns/ext#-2.0\"><recording-list count=\"" +
                       juce::String(releases) + "\" offset=\"0\">";
    for (int i = 0; i < releases; ++i)
    {
        const auto n = juce::String(i);
        // Scores cycle through 100, 99 and 98, so many recordings tie for the highest and the
        // score alone cannot decide between them.
        xml << "<recording id=\"rec-" << n << "\" ns2:score=\"" << juce::String(100 - i % 3)
            << "\"><title>Frozen</title><length>372000</length><artist-credit><name-credit><artist id=\"a-madonna\">"
               "<name>Madonna</name><sort-name>Madonna</sort-name></artist></name-credit></artist-credit>"
               "<release-list count=\"1\"><release id=\"rel-" << n << "\"><title>Ray of Light &amp;amp; More " << n
            << "</title><status>Official</status><artist-credit><name-credit><artist id=\"a-madonna\"><name>Madonna"
               "</name></artist></name-credit></artist-credit><date>"
            << juce::String(1990 + i % 30) << (i % 2 == 0 ? "-02-22" : "")
            << "</date><country>GB</country><medium-list count=\"1\"><medium><position>1</position><format>CD"
               "</format><track-list offset=\"3\" count=\"13\"><track id=\"t-" << n
            << "\"><number>4</number><title>Frozen</title></track></track-list></medium></medium-list></release>"
               "</release-list></recording>";
    }
    return xml << "</recording-list></metadata>";
}

// The answer text is built once, before the timed loop. Each iteration then parses the whole text
// and chooses one recording from what the parser accepted, so both steps are in the reported time.
void BM_MusicBrainzRecordingAnswer100Releases(benchmark::State& state)
{
    const auto xml = recordingAnswer(100);
    // Artist ID and title equal those of every recording in the answer, so neither tells one
    // recording from another.
    oc::MusicBrainzMetadata candidate;
    candidate.artistMBID = "a-madonna";
    candidate.title = "Frozen";
    for (auto _ : state)
    {
        const auto accepted = oc::MusicBrainzSearch::parseRecordings(xml, candidate, "Frozen");
        auto chosen = oc::MusicBrainzSearch::chooseRecording(candidate, accepted);
        benchmark::DoNotOptimize(chosen);
    }
    // An item here is a whole answer, not a release; the byte figure uses the UTF-8 length of the
    // text.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * (int64_t) xml.getNumBytesAsUTF8());
    state.counters["answers/s"] = benchmark::Counter((double) state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MusicBrainzRecordingAnswer100Releases);

// Both halves are timed: turning the parameters into 1,000 query strings, and joining the stored
// events into one request body.
void BM_AnalyticsBulkRequest1000Events(benchmark::State& state)
{
    // Events as the tracker stores them: the full query string of a page view.
    oc::PiwikTracker::Parameters p{{"rec", "1"},        {"apiv", "1"},           {"idsite", "3"},
                                   {"_id", "0123456789abcdef"}, {"cid", "0123456789abcdef"},
                                   {"_idts", "1700000000"},     {"_viewts", "1700000500"}, {"_idvc", "12"},
                                   {"h", "7"},          {"m", "5"},              {"s", "9"},
                                   {"res", "1920x1080"}, {"lang", "de"},
                                   {"_cvar", "{\"1\":[\"Device\",\"Linux PC\"],\"2\":[\"OS\",\"Debian GNU/Linux 12\"]}"},
                                   {"url", "http://orvane.test/desktop/stations"}};
    // Allocated once and reused; each iteration overwrites the data of the same 1,000 events.
    std::vector<oc::Activity> events(1000);
    for (auto _ : state)
    {
        for (size_t i = 0; i < events.size(); ++i)
        {
            // Only this parameter changes, from "Station 0" to "Station 999", so the strings
            // differ while the rest of the map is reused.
            p["action_name"] = "Station " + juce::String((int) i);
            events[i].setData(oc::PiwikTracker::queryString(p));
        }
        // Built afresh in each iteration and handed to DoNotOptimize, so that the compiler cannot
        // drop the work as unused.
        auto body = oc::PiwikTracker::bulkBody(events, "0123456789abcdef0123456789abcdef");
        benchmark::DoNotOptimize(body);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t) events.size());
}
BENCHMARK(BM_AnalyticsBulkRequest1000Events);
} // namespace
