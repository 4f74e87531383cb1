/*
 * Measures what it takes to turn library data into the rows a view shows. Two benchmarks build
 * snapshots of one in-memory list, with and without a filter. The third takes a directory page
 * from JSON text to nodes, has the library synchronise them on its own thread, and builds a list
 * view from the result. A listener on a further thread fulfils a promise when the library answers,
 * and the benchmark thread blocks on its future before it reads the page.
 */
#include <oc_data/personal/OVPlaylist.h>
#include <oc_engine/views/TrackViewSnapshot.h>

#include <benchmark/benchmark.h>

namespace
{
/** A list of 10,000 entries over 200 artists, built once in memory. */
oc::TrackList::Ptr benchList()
{
    static oc::TrackList::Ptr list = [] {
        oc::TrackList::Ptr made = new oc::TrackList(oc::OVPlaylist::New().get());
        std::vector<oc::Artist::Ptr> artists;
        for (int a = 0; a < 200; ++a)
        {
            artists.push_back(new oc::Artist());
            // 7919 shares no factor with 200, so every name occurs once but out of order: 0, 119,
            // 38 and so on. Sorting therefore has real work to do.
            artists.back()->Name("Artist " + juce::String((a * 7919) % 200));
        }
        for (int i = 0; i < 10000; ++i)
        {
            oc::Track::Ptr track(new oc::Track());
            // The same scheme gives 10,000 different titles: 0, 4729, 9458, 4187. The largest
            // product, 9999 * 104729, is about 1.05 billion and still fits an int.
            track->setTitle("Song " + juce::String((i * 104729) % 10000));
            track->setArtist(artists[(size_t) (i % 200)]);
            made->addTrack(track, nullptr);
        }
        return made;
    }();
    return list;
}

// The rows a track table gets after a filter or sort change, built on one core. Goal: under 50 ms.
void TrackViewSnapshotFilteredSorted(benchmark::State& state)
{
    auto list = benchList();
    // The third value is the benchmark's argument, so the three registered runs differ in that
    // setting alone.
    oc::TrackViewSnapshot::Settings settings{"1", false, (int) state.range(0), true};
    int rows = 0;
    for (auto _ : state)
    {
        // Built anew in each pass, so its construction and destruction are both timed.
        oc::TrackViewSnapshot snapshot(*list, settings, nullptr);
        rows = snapshot.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(TrackViewSnapshotFilteredSorted)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void TrackViewSnapshotAllSorted(benchmark::State& state)
{
    auto list = benchList();
    oc::TrackViewSnapshot::Settings settings{{}, false, 2, false};
    for (auto _ : state)
    {
        oc::TrackViewSnapshot snapshot(*list, settings, nullptr);
        benchmark::DoNotOptimize(snapshot.size());
    }
}
BENCHMARK(TrackViewSnapshotAllSorted)->Unit(benchmark::kMillisecond);
} // namespace

#include <oc_basics/formats/GuardedJson.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_engine/library/LibraryImp.h>
#include <oc_engine/views/OVListViewImp.h>

#include <future>

namespace
{
class Answers : public oc::ILibrary::Listener
{
public:
    // A promise can be fulfilled only once, so a new one must be in place before each request that
    // leads to this event.
    void onLibraryNodePrepared(void*, oc::IOVNode::Ptr, oc::IOVNode::Ptr) override { done->set_value(); }
    void onLibraryLoaded() override { loaded.set_value(); }
    std::unique_ptr<std::promise<void>> done;
    std::promise<void> loaded;
};

/** The views' GUI queue; the benchmark never runs the message loop, so nothing drains it by itself. */
using NoGui = kt::GuiCallQueue;

/** The text of a directory page of 100 stations, as the web API answers it. */
juce::String directoryPage()
{
    juce::Array<juce::var> stations;
    const char* genres[] = {"Pop", "Rock", "Jazz", "Classical"};
    for (int i = 1; i <= 100; ++i)
    {
        auto* station = new juce::DynamicObject();
        station->setProperty("t", 1);
        station->setProperty("id", 50000 + i);
        station->setProperty("tx", "Station " + juce::String(i));
        // Each genre gets 25 stations; the first one is "Rock", as i starts at 1.
        station->setProperty("st", genres[i % 4]);
        station->setProperty("ac", true);
        station->setProperty("fo", 1);
        station->setProperty("br", 128);
        station->setProperty("ho", "http://127.0.0.1/" + juce::String(i));
        // The var takes a counted reference to the object, which from here on is released with the
        // array.
        stations.add(juce::var(station));
    }
    auto* answer = new juce::DynamicObject();
    answer->setProperty("s", true);
    answer->setProperty("r", stations);
    return juce::JSON::toString(juce::var(answer), true);
}

// One directory page: parsed, turned into nodes, synchronised onto the stored stations by the library
// (after the first pass every station is known) and made into list rows.
void DirectoryPageToRows(benchmark::State& state)
{
    auto folder = juce::File::createTempFile("orvane-views-bench");
    folder.createDirectory();
    juce::ReferenceCountedObjectPtr<oc::VoteProvider> vote = new oc::VoteProvider();
    juce::ReferenceCountedObjectPtr<oc::LibraryImp> library =
        new oc::LibraryImp(folder.getChildFile("library.db").getFullPathName(), *vote, {});
    kt::ThreadWithCallQueue answerThread("bench answers");
    answerThread.start(nullptr);
    Answers answers;
    auto loaded = answers.loaded.get_future();
    library->addListener(&answers, answerThread);
    // Waits without a time limit, and before the loop, so that opening the database is not timed.
    loaded.wait();
    NoGui gui;
    const auto text = directoryPage();

    int rows = 0;
    for (auto _ : state)
    {
        const auto json = oc::GuardedJson::parse(text).value;
        oc::OVNode::Ptr page = oc::OVNode::New(oc::OVNodeData::New(0, {}, {}, {}, {}));
        for (const auto& entry : *json["r"].getArray())
            page->addChild(oc::OVNode::New(entry));
        // Replaced before the request goes out, because the answer arrives on another thread and
        // may come before syncRadioState() returns.
        answers.done = std::make_unique<std::promise<void>>();
        auto synced = answers.done->get_future();
        library->syncRadioState(nullptr, nullptr, page.get());
        // The view below reads the same page, so it has to wait until the library has answered.
        synced.wait();
        juce::ReferenceCountedObjectPtr<oc::OVListViewImp> view = new oc::OVListViewImp(nullptr, gui, page.get(), false);
        rows = view->getEntryCount();
        view->aboutToClose();
    }
    state.counters["rows"] = rows;
    // The order matters: the listener is a local object and is removed while the library still
    // exists, the library is released before the thread that carried its events stops, and the
    // folder with the database goes last.
    library->removeListener(&answers);
    library = nullptr;
    answerThread.stop(true);
    folder.deleteRecursively();
}
// The CPU column covers the benchmark thread alone; the library thread's share shows only in the
// wall time.
BENCHMARK(DirectoryPageToRows)->Unit(benchmark::kMillisecond);
} // namespace
