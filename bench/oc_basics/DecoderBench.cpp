// Decoding throughput of our MP3 and AAC decoders against the reference command-line decoders on the same
// 10-minute files, in the same run: "audio_s" is seconds of audio decoded per second of wall time.
#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/FFmpegCommon.h>
#include <oc_basics/files/FileReader.h>

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

namespace
{
// The length is both the argument sox gets for the synthesised tone and the numerator of the tool
// benchmarks' rate. decodeWithTool reports it without counting samples, so the files and the rate
// have to keep using this one value.
constexpr double durationSeconds = 600.0;

bool run(const juce::StringArray& args)
{
    juce::ChildProcess process;
    if (!process.start(args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    // Draining the output comes before the wait: a child that filled its pipe would otherwise
    // block and never exit. The read lasts until the child closes its output, so the ten-minute
    // limit below only starts counting after that.
    process.readAllProcessOutput();
    return process.waitForProcessToFinish(600000) && process.getExitCode() == 0;
}

struct Files
{
    // Supplies just a unique path. The constructor creates a directory there rather than a file,
    // and both encoded files live inside it.
    juce::TemporaryFile folderName;
    juce::File folder, mp3, aac;
    bool ok = false;

    Files()
    {
        folder = folderName.getFile();
        folder.createDirectory();
        const auto wav = folder.getChildFile("ten-minutes.wav");
        mp3 = folder.getChildFile("ten-minutes.mp3");
        aac = folder.getChildFile("ten-minutes.aac");
        // The chain stops at the first failure, and the order matters because lame and ffmpeg both
        // read the WAV that sox writes. ok is true only if all three tools exit with 0.
        ok = run({"/usr/bin/sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav.getFullPathName(), "synth",
                  juce::String(durationSeconds), "sine", "220", "sine", "1760", "pinknoise", "vol", "0.4"}) &&
             run({"/usr/bin/lame", "--quiet", "-b", "128", wav.getFullPathName(), mp3.getFullPathName()}) &&
             run({"/usr/bin/ffmpeg", "-y", "-loglevel", "error", "-i", wav.getFullPathName(), "-c:a", "aac",
                  "-b:a", "128k", "-f", "adts", aac.getFullPathName()});
        // Only the encoded files are read later, so the large WAV goes at once, whether or not the
        // encoders succeeded.
        wav.deleteFile();
    }
    ~Files() { folder.deleteRecursively(); }
};

Files& files()
{
    // Built on the first call, which each benchmark makes before its timed loop, so encoding is
    // never part of a measurement. The folder is removed when the process exits.
    static Files f;
    return f;
}

void decodeWithOurs(benchmark::State& state, const juce::File& file, const char* contentType)
{
    if (!files().ok)
    {
        state.SkipWithError("could not make the test files");
        return;
    }
    oc::FFmpegCommon::Init();
    juce::int64 frames = 0;
    for (auto _ : state)
    {
        // Creating and setting up the decoder is timed on purpose of comparison: the tool
        // benchmarks likewise pay for starting a process in each iteration.
        auto decoder = oc::Decoder::Create(contentType, oc::FileReader::Create(file).get());
        decoder->setup();
        juce::uint8* data = nullptr;
        size_t bytes = 0;
        // Reset for each iteration, so that after the loop it holds the frames of one pass and not
        // the sum of all passes.
        frames = 0;
        // A frame is counted as 8 bytes, which fits two channels of 4 bytes each: a block of 4096
        // bytes adds 512 frames.
        while (decoder->Decode(&data, &bytes))
            frames += (juce::int64)(bytes / 8);
        benchmark::DoNotOptimize(frames);
    }
    // The invariant-rate flag multiplies the value by the iteration count and divides by elapsed
    // time. With 600 s of audio, 3 iterations and 6 s in total, the result is 600 * 3 / 6 = 300.
    state.counters["audio_s"] =
        benchmark::Counter((double) frames / 44100.0, benchmark::Counter::kIsIterationInvariantRate);
}

void decodeWithTool(benchmark::State& state, const juce::StringArray& args)
{
    if (!files().ok)
    {
        state.SkipWithError("could not make the test files");
        return;
    }
    for (auto _ : state)
        if (!run(args))
            state.SkipWithError("the reference decoder failed");
    state.counters["audio_s"] =
        benchmark::Counter(durationSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Mp3_Mpg123Decoder(benchmark::State& state)
{
    decodeWithOurs(state, files().mp3, "audio/mpeg");
}

void BM_Mp3_mpg123_tool(benchmark::State& state)
{
    // Test mode (-t) decodes without playing or writing the audio, so no output device or disk
    // slows the tool down.
    decodeWithTool(state, {"/usr/bin/mpg123", "-t", "-q", files().mp3.getFullPathName()});
}

void BM_Mp3_ffmpeg_tool(benchmark::State& state)
{
    // The null muxer discards the decoded samples, which leaves demuxing, decoding and process
    // start as the measured work.
    decodeWithTool(
        state, {"/usr/bin/ffmpeg", "-v", "error", "-i", files().mp3.getFullPathName(), "-f", "null", "-"});
}

void BM_Aac_FFmpegDecoder(benchmark::State& state)
{
    decodeWithOurs(state, files().aac, "audio/aac");
}

void BM_Aac_ffmpeg_tool(benchmark::State& state)
{
    decodeWithTool(
        state, {"/usr/bin/ffmpeg", "-v", "error", "-i", files().aac.getFullPathName(), "-f", "null", "-"});
}
} // namespace

// Wall time is needed because the tools work in child processes, whose CPU time is not charged to
// the benchmark thread. Our decoders use the same clock so that the rates compare.
BENCHMARK(BM_Mp3_Mpg123Decoder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Mp3_mpg123_tool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Mp3_ffmpeg_tool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Aac_FFmpegDecoder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Aac_ffmpeg_tool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
