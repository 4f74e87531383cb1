// Cost of the mixer's device callback for a 512-frame block while two streams crossfade, both resampled from
// 44.1 kHz to the device's 48 kHz, as a share of the block's real-time budget (10.7 ms). Blocks are asked for
// at four times real time, so the streams' decode-ahead keeps up as with a sound card. The benchmark's thread
// renders at the priority the mixer gives a device thread (real time where the system allows). Beside each
// callback's wall time it takes the thread's processor time, involuntary context switches and page faults:
// a slow callback with little processor time was preempted; the fixed-work benchmark shows the machine's
// own tail at the same cadence.
#include "../../tests/oc_core/audio/AllocationCounter.h"

#include <kt_core/memory/GlobalPagedFreeStore.h>
#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/audio/detail/AudioMixerImpl.h>
#include <oc_core/audio/detail/AudioStream2Impl.h>
#include <oc_core/audio/detail/CurrentThreadPriority.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/TrackRef.h>

#include <oc_basics/audio/AudioBufferPoolTemplate.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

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

void reportAudible(benchmark::State& state, const juce::AudioBuffer<float>& out)
{
    state.counters["audible"] = std::abs(out.getSample(0, frames - 1)) > 0.0f ? 1 : 0;
}

/** One callback's wall time and the processor time its thread spent in it, with the involuntary context
    switches and page faults across it: a slow callback with little processor time was preempted. */
struct CallbackCost
{
    double wall = 0.0, cpu = 0.0;
    long preemptions = 0, pageFaults = 0;
};

template <typename Callback>
CallbackCost timeCallback(Callback&& callback)
{
    rusage usage0{}, usage1{};
    timespec cpu0{}, cpu1{};
    getrusage(RUSAGE_THREAD, &usage0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const auto t0 = std::chrono::steady_clock::now();
    callback();
    const auto t1 = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    getrusage(RUSAGE_THREAD, &usage1);
    CallbackCost cost;
    cost.wall = std::chrono::duration<double>(t1 - t0).count();
    cost.cpu = (double) (cpu1.tv_sec - cpu0.tv_sec) + 1e-9 * (double) (cpu1.tv_nsec - cpu0.tv_nsec);
    cost.preemptions = usage1.ru_nivcsw - usage0.ru_nivcsw;
    cost.pageFaults = (usage1.ru_minflt - usage0.ru_minflt) + (usage1.ru_majflt - usage0.ru_majflt);
    return cost;
}

/** The callbacks' wall and processor times as shares of the block's real-time budget: median, 99.9th
    percentile and maximum, the callbacks that were preempted, and the three slowest with their processor
    time, preemptions and page faults. Counter names start with prefix. */
void reportBudgetShares(benchmark::State& state, const std::string& prefix, std::vector<CallbackCost> costs)
{
    if (costs.empty())
        return;
    const double budget = frames / rate;
    const auto percentile = [&](auto member, size_t index)
    {
        std::vector<double> values;
        for (const auto& c : costs)
            values.push_back(c.*member);
        std::sort(values.begin(), values.end());
        return 100.0 * values[std::min(values.size() - 1, index)] / budget;
    };
    const size_t p999 = costs.size() * 999 / 1000;
    state.counters[prefix + "median_budget_pct"] = percentile(&CallbackCost::wall, costs.size() / 2);
    state.counters[prefix + "p99.9_budget_pct"] = percentile(&CallbackCost::wall, p999);
    state.counters[prefix + "max_budget_pct"] = percentile(&CallbackCost::wall, costs.size() - 1);
    state.counters[prefix + "p99.9_cpu_budget_pct"] = percentile(&CallbackCost::cpu, p999);
    state.counters[prefix + "preempted_callbacks"] = (double) std::count_if(
        costs.begin(), costs.end(), [](const CallbackCost& c) { return c.preemptions > 0; });
    std::sort(costs.begin(), costs.end(), [](const auto& x, const auto& y) { return x.wall > y.wall; });
    for (size_t i = 0; i < std::min<size_t>(3, costs.size()); ++i)
    {
        const auto name = prefix + "worst" + std::to_string(i + 1) + "_";
        state.counters[name + "wall_pct"] = 100.0 * costs[i].wall / budget;
        state.counters[name + "cpu_pct"] = 100.0 * costs[i].cpu / budget;
        state.counters[name + "preempted"] = (double) costs[i].preemptions;
        state.counters[name + "faults"] = (double) costs[i].pageFaults;
    }
}

/** The calling thread's scheduling, put back when the benchmark ends: the mixer raises whichever thread
    calls its device callback as it raises a device's, so the benchmark's thread renders at the priority a
    user's device thread gets. */
struct ScopedThreadScheduling
{
    ScopedThreadScheduling() { pthread_getschedparam(pthread_self(), &policy, &param); }
    ~ScopedThreadScheduling()
    {
        pthread_setschedparam(pthread_self(), policy, &param);
        setpriority(PRIO_PROCESS, (id_t) gettid(), nice);
    }
    int policy = SCHED_OTHER;
    sched_param param{};
    int nice = getpriority(PRIO_PROCESS, (id_t) gettid());
};

void reportDeviceThread(benchmark::State& state, const oc::AudioMixerImpl& mixer)
{
    state.counters["device_thread_realtime"] =
        mixer.getCallbackThreadPriority() == oc::AudioThreadPriority::realTime ? 1 : 0;
}

void MixerCallbackDuringCrossfade(benchmark::State& state)
{
    const auto a = encodedTone("a.mp3", 440), b = encodedTone("b.mp3", 660);
    if (!a.existsAsFile() || !b.existsAsFile())
    {
        state.SkipWithError("could not encode the test tones with ffmpeg");
        return;
    }
    const ScopedThreadScheduling scheduling;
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
    std::vector<CallbackCost> costs;
    costs.reserve(1 << 16);
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) // let the decode-ahead fill
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto _ : state)
    {
        std::this_thread::sleep_until(next);
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
        const auto cost = timeCallback(render);
        state.SetIterationTime(cost.wall);
        costs.push_back(cost);
    }
    reportBudgetShares(state, "", std::move(costs));
    reportAudible(state, rendering.out);
    reportDeviceThread(state, *mixer);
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
    const ScopedThreadScheduling scheduling;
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

    std::vector<CallbackCost> costs, startCosts;
    costs.reserve((size_t) state.max_iterations * blocksPerStart);
    startCosts.reserve((size_t) state.max_iterations);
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
            const auto cost = timeCallback(
                [&]
                {
                    if (k == 0)
                        mixer->SetCurrentSourceImpl(source, 0.05f, 0.05f);
                    render();
                });
            allocations += count.count();
            seconds += cost.wall;
            costs.push_back(cost);
            if (k == 0)
                startCosts.push_back(cost);
        }
        state.SetIterationTime(seconds);
    }
    reportBudgetShares(state, "", std::move(costs));
    reportBudgetShares(state, "start_", std::move(startCosts));
    reportAudible(state, rendering.out);
    reportDeviceThread(state, *mixer);
    state.counters["audio_thread_allocations"] = (double) allocations;
    state.counters["listener_store_pages"] = (double) (pages->getSystemAllocations() - pagesBefore);
    mixer = nullptr;
}
/** The machine's own tail, for comparison: a fixed piece of arithmetic about as long as the mixer's median
    callback, run on a thread raised as the device thread is, at the same cadence. Its slow runs are the
    machine's (a preempted virtual processor counts as running time to the thread's clock), not the mixer's. */
void FixedWorkAtTheCallbackCadence(benchmark::State& state)
{
    const ScopedThreadScheduling scheduling;
    const bool realTime = oc::raiseCurrentAudioThread() == oc::AudioThreadPriority::realTime;
    const double budget = frames / rate;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(budget / 4.0));
    juce::AudioBuffer<float> block(2, frames);
    for (int ch = 0; ch < 2; ++ch) // not silent: a buffer marked clear skips its gain
        juce::FloatVectorOperations::fill(block.getWritePointer(ch), 0.5f, frames);
    std::vector<CallbackCost> costs;
    costs.reserve(4096);
    for (auto _ : state)
    {
        std::this_thread::sleep_for(period);
        const auto cost = timeCallback(
            [&]
            {
                for (int pass = 0; pass < 32; ++pass)
                    for (int ch = 0; ch < 2; ++ch)
                        block.applyGainRamp(ch, 0, frames, 0.999f, 1.001f);
            });
        state.SetIterationTime(cost.wall);
        costs.push_back(cost);
    }
    reportBudgetShares(state, "", std::move(costs));
    state.counters["device_thread_realtime"] = realTime ? 1 : 0;
}
} // namespace

BENCHMARK(FixedWorkAtTheCallbackCadence)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixerCallbackDuringCrossfade)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
// At most 24 starts: each leaves a finished stream among the mixer's (at most 32) sources.
BENCHMARK(MixerCallbackAtCrossfadeStarts)->UseManualTime()->Iterations(24)->Unit(benchmark::kMicrosecond);
