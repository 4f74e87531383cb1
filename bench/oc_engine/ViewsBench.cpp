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
            artists.back()->Name("Artist " + juce::String((a * 7919) % 200));
        }
        for (int i = 0; i < 10000; ++i)
        {
            oc::Track::Ptr track(new oc::Track());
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
    oc::TrackViewSnapshot::Settings settings{"1", false, (int) state.range(0), true};
    int rows = 0;
    for (auto _ : state)
    {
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
