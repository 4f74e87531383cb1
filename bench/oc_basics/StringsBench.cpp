// Cost of the text normalisation that runs for every title change and every library comparison.
#include <oc_basics/strings/StringUtils.h>

#include <benchmark/benchmark.h>

namespace
{
// The inputs mix brackets, an HTML entity, a "feat." credit and hyphens, so that one round covers
// varied text.
const char* const titles[] = {
    "Song (Live) [HD].mp3",
    "The Beatles - Let It Be (Remastered 2009)",
    "Rock &amp; Roll Ain't Noise Pollution",
    "Daft Punk feat. Pharrell Williams - Get Lucky {Radio Edit}",
    "AC-DC - Highway to Hell",
};

void CleanString(benchmark::State& state)
{
    // Converted to juce::String ahead of the loop, which keeps that cost out of the timing.
    std::vector<juce::String> inputs(std::begin(titles), std::end(titles));
    size_t i = 0;
    // The index wraps round the five titles (0 to 4, then 0 again), so the reported time is an
    // average over them and not the cost of a single title.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            oc::StringUtils::CleanString(inputs[i++ % inputs.size()], false, true, true));
    state.SetItemsProcessed(state.iterations());
}

void CleanedArtistTitleString(benchmark::State& state)
{
    std::vector<juce::String> inputs(std::begin(titles), std::end(titles));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(oc::StringUtils::CleanedArtistTitleString(inputs[i++ % inputs.size()]));
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(CleanString);
BENCHMARK(CleanedArtistTitleString);
