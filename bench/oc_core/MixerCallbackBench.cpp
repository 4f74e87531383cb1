// Cost of the mixer's device callback for a 512-frame block while two streams crossfade, both resampled from
// 44.1 kHz to the device's 48 kHz, as a share of the block's real-time budget (10.7 ms). Blocks are asked for
// at four times real time, so the streams' decode-ahead keeps up as with a sound card.
#include "../../tests/oc_core/audio/AllocationCounter.h"

#include <kt_core/memory/GlobalPagedFreeStore.h>
#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/audio/detail/AudioMixerImpl.h>
#include <oc_core/audio/detail/AudioStream2Impl.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/TrackRef.h>

#include <oc_basics/audio/AudioBufferPoolTemplate.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
juce::File encodedTone(const juce::String& name, int frequency)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("orvane-mixer-bench");
    folder.createDirectory();
    const auto out = folder.getChildFile(name);
    if (out.existsAsFile())
        return out;
    juce::StringArray args{"ffmpeg",
                           "-v",
                           "error",
                           "-y",
                           "-f",
                           "lavfi",
                           "-i",
                           "sine=frequency=" + juce::String(frequency) + ":sample_rate=44100:duration=60",
                           "-ac",
                           "2",
                           "-c:a",
                           "libmp3lame",
                           "-b:a",
                           "128k",
                           out.getFullPathName()};
    juce::ChildProcess p;
    if (!p.start(args) || !p.waitForProcessToFinish(120000) || p.getExitCode() != 0)
        return {};
    return out;
}

oc::IAudioSource::Ptr sourceOf(const juce::File& file, oc::AudioBufferPoolTemplate<oc::OrvaAudioBlock>& pool)
{
    auto medium = oc::TrackMedia::New(nullptr, file.getFullPathName(), "audio/mpeg");
    medium->setPinned(true);
    medium->finishWriting(file.getSize());
    auto stream = oc::IAudioStream2::New(new oc::TrackRef(nullptr, nullptr, medium), pool, 0.1f);
    return oc::IAudioSource::New(stream, nullptr);
}

constexpr int frames = 512;
constexpr double rate = 48000.0;

/** A mixer whose device callback the benchmark calls itself, 512 frames at a time, and its streams' pool. */
struct RenderingMixer
{
    void render()
    {
        mixer->audioDeviceIOCallbackWithContext(nullptr, 0, out.getArrayOfWritePointers(), 2, frames, {});
    }

    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly types{oc::VirtualAudioIODevice::Setup{}};
    oc::AudioBufferPoolTemplate<oc::OrvaAudioBlock> pool;
    juce::ReferenceCountedObjectPtr<oc::AudioMixerImpl> mixer{new oc::AudioMixerImpl()};
    juce::AudioBuffer<float> out{2, frames};
};

/** The median and 99.9th percentile of the blocks' costs, as shares of the block's real-time budget. */
void reportBudgetShares(benchmark::State& state, std::vector<double>& costs,
                        const juce::AudioBuffer<float>& out)
{
    std::sort(costs.begin(), costs.end());
    if (costs.empty())
        return;
    state.counters["median_budget_pct"] = 100.0 * costs[costs.size() / 2];
    state.counters["p99.9_budget_pct"] = 100.0 * costs[std::min(costs.size() - 1, costs.size() * 999 / 1000)];
    state.counters["max_budget_pct"] = 100.0 * costs.back();
    state.counters["audible"] = std::abs(out.getSample(0, frames - 1)) > 0.0f ? 1 : 0;
}

void MixerCallbackDuringCrossfade(benchmark::State& state)
{
    const auto a = encodedTone("a.mp3", 440), b = encodedTone("b.mp3", 660);
    if (!a.existsAsFile() || !b.existsAsFile())
    {
        state.SkipWithError("could not encode the test tones with ffmpeg");
        return;
    }
    RenderingMixer rendering;
    auto& mixer = rendering.mixer;
    auto& pool = rendering.pool;
    const auto render = [&] { rendering.render(); };

    // Paused, the sources are made current at once; playing starts the Virtual device at 48 kHz, which
    // tells the streams its rate; then the device is closed again and the benchmark is the device.
    mixer->SetCurrentSource(sourceOf(a, pool), 0.0f, 0.0f);
    mixer->SetCurrentSource(sourceOf(b, pool), 50.0f, 50.0f); // a crossfade that outlasts the measurement
    mixer->SetPlay(true);
    mixer->StopDevice();
    if (mixer->getDeviceRateImpl() != (float) rate || mixer->getNumActiveSources() != 2)
    {
        state.SkipWithError("the mixer did not start at 48 kHz with two sources");
        return;
    }

    const double budget = frames / rate;
    const auto period = std::chrono::duration<double>(budget / 4.0);
    std::vector<double> costs;
    costs.reserve(1 << 16);
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) // let the decode-ahead fill
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto _ : state)
    {
        std::this_thread::sleep_until(next);
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
        const auto t0 = std::chrono::steady_clock::now();
        render();
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        costs.push_back(seconds / budget);
    }
    reportBudgetShares(state, costs, rendering.out);
    mixer = nullptr;
}

/** The callbacks in which a crossfade starts: the new stream (a real MP3, fresh each time, made by its own
    worker for the device's rate as the mixer asks when the stream is handed to it) is made current on the
    audio thread, as the mixer's queue does, and the next blocks render both streams. Every such block's
    cost and the allocations the audio thread makes in them are counted. */
void MixerCallbackAtCrossfadeStarts(benchmark::State& state)
{
    const auto a = encodedTone("a.mp3", 440), b = encodedTone("b.mp3", 660);
    if (!a.existsAsFile() || !b.existsAsFile())
    {
        state.SkipWithError("could not encode the test tones with ffmpeg");
        return;
    }
    RenderingMixer rendering;
    auto& mixer = rendering.mixer;
    auto& pool = rendering.pool;
    const auto render = [&] { rendering.render(); };
    constexpr int blocksPerStart = 16;

    mixer->SetCurrentSource(sourceOf(a, pool), 0.0f, 0.0f);
    mixer->SetPlay(true);
    mixer->StopDevice();
    if (mixer->getDeviceRateImpl() != (float) rate)
    {
        state.SkipWithError("the mixer did not start at 48 kHz");
        return;
    }
    const double budget = frames / rate;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(budget / 4.0));
    for (int i = 0; i < 100; ++i) // the first stream plays and its registrations settle
    {
        std::this_thread::sleep_for(period);
        render();
    }

    std::vector<double> costs;
    costs.reserve((size_t) state.max_iterations * blocksPerStart);
    long allocations = 0;
    auto pages = kt::GlobalPagedFreeStore::getInstance();
    const auto pagesBefore = pages->getSystemAllocations();
    int n = 0;
    for (auto _ : state)
    {
        // Made on this thread as transport makes it, and readied as the mixer readies a new source.
        auto next = sourceOf(n++ % 2 == 0 ? b : a, pool);
        auto* stream = dynamic_cast<oc::AudioStream2Impl*>(next->getStream().get());
        auto* source = dynamic_cast<oc::AudioSource*>(next.get());
        mixer->prepareForAudioThread(source);
        while (!stream->isInitialised())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        double seconds = 0.0;
        for (int k = 0; k < blocksPerStart; ++k)
        {
            std::this_thread::sleep_for(period);
            const orvane_test::ScopedAllocationCount count;
            const auto t0 = std::chrono::steady_clock::now();
            if (k == 0)
                mixer->SetCurrentSourceImpl(source, 0.05f, 0.05f);
            render();
            const auto t1 = std::chrono::steady_clock::now();
            allocations += count.count();
            const double cost = std::chrono::duration<double>(t1 - t0).count();
            seconds += cost;
            costs.push_back(cost / budget);
        }
        state.SetIterationTime(seconds);
    }
    reportBudgetShares(state, costs, rendering.out);
    state.counters["audio_thread_allocations"] = (double) allocations;
    state.counters["listener_store_pages"] = (double) (pages->getSystemAllocations() - pagesBefore);
    mixer = nullptr;
}
} // namespace

BENCHMARK(MixerCallbackDuringCrossfade)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
// At most 24 starts: each leaves a finished stream among the mixer's (at most 32) sources.
BENCHMARK(MixerCallbackAtCrossfadeStarts)->UseManualTime()->Iterations(24)->Unit(benchmark::kMicrosecond);
