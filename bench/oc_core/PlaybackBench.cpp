// Playback on its two threads' budgets: decode-ahead plus resampling from 44.1 to 48 kHz per second of
// audio (MP3 128 kbit/s, AAC 64 kbit/s) beside ffmpeg's own command line doing the same conversion, and
// the time of one fill call of 512 frames on the audio-device thread (median and 99.9th percentile).
#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_core/audio/AudioOutScanner2.h>
#include <oc_core/audio/DecodingAudioSource.h>
#include <oc_core/audio/FFmpegResampler.h>
#include <oc_core/audio/detail/AudioStream2Impl.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/media/VirtualFileReader2.h>
#include <oc_data/tracks/TrackRef.h>

#include <benchmark/benchmark.h>

#include "BenchMedia.h"

#include <algorithm>
#include <chrono>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr double songSeconds = 120.0;

/** A sweep with noise, encoded once per format. */
juce::File song(const juce::String& name, const juce::StringArray& codecArgs, double seconds = songSeconds)
{
    juce::StringArray args{
        "-f", "lavfi", "-i",
        "aevalsrc=0.4*sin(2*PI*(200+50*t)*t)+0.05*random(0)|0.4*sin(2*PI*(300+40*t)*t):s=44100:d=" +
            juce::String(seconds)};
    args.addArray(codecArgs);
    return orvane_bench::encodeOnce(orvane_bench::benchFolder("orvane-playback-bench").getChildFile(name),
                                    args);
}

juce::File mp3Song()
{
    return song("song128.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"});
}

juce::File aacSong()
{
    return song("song64.aac", {"-c:a", "aac", "-b:a", "64k", "-f", "adts"});
}

constexpr double shortSeconds = 3.0;

juce::File shortMp3Song()
{
    return song("short128.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, shortSeconds);
}

juce::File shortAacSong()
{
    return song("short64.aac", {"-c:a", "aac", "-b:a", "64k", "-f", "adts"}, shortSeconds);
}

double processCpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec +
           ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1e-6;
}

/** Our chain without its thread hand-over: the decoding source (parse, decode, de-interleave into blocks)
    and the resampler to 48 kHz planar float, all on the benchmark's thread. */
void runChain(benchmark::State& state, const juce::File& file, const juce::String& contentType)
{
    if (!file.existsAsFile())
    {
        state.SkipWithError("could not encode the song with ffmpeg");
        return;
    }
    oc::AudioBufferPoolTemplate<oc::OrvaAudioBlock> pool;
    juce::int64 frames = 0;
    for (auto _ : state)
    {
        auto reader = oc::VirtualFileReader2::Create(file, true);
        reader->Open();
        oc::DecodingAudioSource source(reader, contentType, 0, 0);
        source.PrimeDecoder();
        auto resampler = oc::FFmpegResampler::New(&source, pool, 2, 48000);
        oc::OrvaAudioBlock block(2, 1400);
        for (;;)
        {
            resampler->Read(block);
            if (block.Fill() == 0)
                break;
            frames += block.Fill();
            benchmark::DoNotOptimize(block.Channel(1)[block.Fill() - 1]);
        }
    }
    state.counters["cpu_per_audio_s"] = benchmark::Counter(
        (double) frames / 48000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["audio_s"] = (double) frames / 48000.0 / (double) state.iterations();
}

double ffmpegCpuSeconds(const juce::File& file)
{
    const std::string path = file.getFullPathName().toStdString();
    const double before = processCpuSeconds(RUSAGE_CHILDREN);
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (freopen("/dev/null", "w", stdout) == nullptr)
            _exit(126);
        execlp("ffmpeg", "ffmpeg", "-v", "error", "-threads", "1", "-i", path.c_str(), "-ar", "48000", "-f",
               "f32le", "-", (char*) nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return processCpuSeconds(RUSAGE_CHILDREN) - before;
}

/** ffmpeg's command line on the same song to the same format, timed by the child's own CPU time. Its
    start-up (probing, codec tables) is taken out by also running it on a 3 s cut: the iteration time is
    the marginal cost of the whole song. */
void runFfmpeg(benchmark::State& state, const juce::File& file, const juce::File& shortFile)
{
    if (!file.existsAsFile() || !shortFile.existsAsFile())
    {
        state.SkipWithError("could not encode the song with ffmpeg");
        return;
    }
    double whole = 0.0;
    for (auto _ : state)
    {
        const double full = ffmpegCpuSeconds(file);
        const double cut = ffmpegCpuSeconds(shortFile);
        whole += full;
        state.SetIterationTime(std::max(0.0, (full - cut) * songSeconds / (songSeconds - shortSeconds)));
    }
    state.counters["cpu_per_audio_s"] = benchmark::Counter(
        songSeconds * (double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["with_startup_ms"] = whole * 1000.0 / (double) state.iterations();
}

void BM_DecodeAheadResampleMp3_128k(benchmark::State& state)
{
    runChain(state, mp3Song(), "audio/mpeg");
}

void BM_DecodeAheadResampleAac_64k(benchmark::State& state)
{
    runChain(state, aacSong(), "audio/aac");
}

void BM_FfmpegCliMp3_128k(benchmark::State& state)
{
    runFfmpeg(state, mp3Song(), shortMp3Song());
}

void BM_FfmpegCliAac_64k(benchmark::State& state)
{
    runFfmpeg(state, aacSong(), shortAacSong());
}

/** The fill operation as the device callback calls it, 512 frames at 48 kHz from an MP3 at 44.1 kHz, with
    the decode-ahead running on its worker. The wait for decoded blocks is not timed: only the call. */
void BM_FillBuffer512(benchmark::State& state)
{
    const auto file = mp3Song();
    if (!file.existsAsFile())
    {
        state.SkipWithError("could not encode the song with ffmpeg");
        return;
    }
    auto medium = oc::TrackMedia::New(nullptr, file.getFullPathName(), "audio/mpeg");
    medium->setPinned(true);
    file.withFileExtension("sei").deleteFile(); // a fresh recording, indexed now
    medium->finishWriting(file.getSize());
    oc::AudioBufferPoolTemplate<oc::OrvaAudioBlock> pool;
    oc::AudioOutScanner2 scanner;
    scanner.Start();
    std::vector<double> nanos;
    nanos.reserve(1 << 20);
    juce::AudioSampleBuffer buffer(2, 512);
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto made = oc::IAudioStream2::New(new oc::TrackRef(nullptr, nullptr, medium), pool, 1.0f);
        auto* stream = dynamic_cast<oc::AudioStream2Impl*>(made.get());
        stream->PrepareToPlayImpl(48000.0f, 0.0f, &scanner, true);
        state.ResumeTiming();
        while (!stream->EOS())
        {
            // Give the worker a moment when nothing is decoded yet, as a device's period would.
            const auto patience = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
            while ((!stream->isInitialised() ||
                    (stream->CurrentBufferFill() < 512 && stream->getThreadedSource().getNumFilled() == 0)) &&
                   std::chrono::steady_clock::now() < patience)
                std::this_thread::yield();
            const auto start = std::chrono::steady_clock::now();
            const int n = stream->FillBufferImpl(buffer, true);
            const auto end = std::chrono::steady_clock::now();
            nanos.push_back(
                (double) std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
            benchmark::DoNotOptimize(n);
        }
        state.PauseTiming();
        stream->StopListeningToMediaChanges();
        state.ResumeTiming();
    }
    std::sort(nanos.begin(), nanos.end());
    if (!nanos.empty())
    {
        state.counters["calls"] = (double) nanos.size();
        state.counters["median_us"] = nanos[nanos.size() / 2] / 1000.0;
        state.counters["p999_us"] = nanos[std::min(nanos.size() - 1, nanos.size() * 999 / 1000)] / 1000.0;
        state.counters["max_us"] = nanos.back() / 1000.0;
    }
}
} // namespace

BENCHMARK(BM_DecodeAheadResampleMp3_128k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegCliMp3_128k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecodeAheadResampleAac_64k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegCliAac_64k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FillBuffer512)->Unit(benchmark::kMillisecond)->Iterations(3);
