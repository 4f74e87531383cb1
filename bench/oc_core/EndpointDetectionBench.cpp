// Time of one end-point detection over a 30 s search window, as the recorder runs it at every title
// change: 128 kbit/s MP3 and 64 kbit/s AAC, default windows (1000 ms and 20 ms).
#include <oc_basics/files/FileReader.h>
#include <oc_core/audio/EndpointDetection.h>

#include "BenchMedia.h"

#include <benchmark/benchmark.h>

namespace
{
/** 15 s of a sine, then 15 s of a louder square wave, encoded once per format. */
juce::File encodedWindow(const juce::String& name, const juce::StringArray& codecArgs)
{
    juce::StringArray args{"-f",
                           "lavfi",
                           "-i",
                           "sine=frequency=440:sample_rate=44100:duration=15",
                           "-f",
                           "lavfi",
                           "-i",
                           "aevalsrc=0.6*sgn(sin(2*PI*330*t)):s=44100:d=15",
                           "-filter_complex",
                           "[0:a]volume=0.4[a];[a][1:a]concat=n=2:v=0:a=1,aformat=channel_layouts=stereo"};
    args.addArray(codecArgs);
    return orvane_bench::encodeOnce(orvane_bench::benchFolder("orvane-endpoint-bench").getChildFile(name),
                                    args);
}

void runDetection(benchmark::State& state, const juce::File& file, const juce::String& contentType)
{
    if (!file.existsAsFile())
    {
        state.SkipWithError("could not encode the test window with ffmpeg");
        return;
    }
    for (auto _ : state)
    {
        oc::EndpointDetection detection(1000, 20);
        detection.Init(contentType, oc::FileReader::Create(file));
        detection.Execute();
        benchmark::DoNotOptimize(detection.EndpointByteOffset());
    }
}

void BM_EndpointDetectionMp3_128k(benchmark::State& state)
{
    runDetection(state, encodedWindow("window128.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}), "audio/mpeg");
}

void BM_EndpointDetectionAac_64k(benchmark::State& state)
{
    runDetection(state, encodedWindow("window64.aac", {"-c:a", "aac", "-b:a", "64k", "-f", "adts"}),
                 "audio/aac");
}
} // namespace

BENCHMARK(BM_EndpointDetectionMp3_128k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndpointDetectionAac_64k)->Unit(benchmark::kMillisecond);
