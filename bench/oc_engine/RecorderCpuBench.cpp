// CPU time of the recorder per hour of a 128 kbit/s stream, end-point detection included: a programme
// of songs is served by the ICY fixture server at full speed and recorded into a medium per song, as
// one connection. Reported as the counter "cpu_s_per_stream_hour" (user and system time of this
// process, which does all the recorder's work; the server is another process). Goal: under 7 s.
#include "../../tests/oc_engine/recording/RecordingLibrary.h"

#include <common/IcyTestServer.h>
#include <common/TempFolder.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/Options.h>
#include <oc_engine/recording/OCHttpShoutcastRecorder.h>

#include <benchmark/benchmark.h>
#include <kt_concurrent/threads/ManualCallQueue.h>

#include <sys/resource.h>

namespace
{
constexpr int songs = 5;
constexpr int songSeconds = 180;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + (double) usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

/** Five three-minute songs (tones with a beat, each its own) back to back as 128 kbit/s CBR MP3, made once. */
juce::File programme(const orvane_test::TempFolder& folder)
{
    const auto out = folder.getChild("programme.mp3");
    juce::StringArray args{"ffmpeg", "-v", "error", "-y"};
    juce::String graph;
    for (int i = 0; i < songs; ++i)
    {
        args.addArray({"-f", "lavfi", "-i",
                       "aevalsrc=0.3*sin(2*PI*" + juce::String(220 + 55 * i) + "*t)*(0.6+0.4*sin(2*PI*2*t)):s=44100:d=" +
                           juce::String(songSeconds)});
        graph << "[" << i << ":a]";
    }
    graph << "concat=n=" << songs << ":v=0:a=1,aformat=sample_rates=44100:channel_layouts=stereo[out]";
    args.addArray({"-filter_complex", graph, "-map", "[out]", "-c:a", "libmp3lame", "-b:a", "128k", "-write_xing",
                   "0", out.getFullPathName()});
    return orvane_test::runProcess(args, nullptr, 600000) == 0 ? out : juce::File();
}

void RecorderCpuPerStreamHour(benchmark::State& state)
{
    orvane_test::TempFolder folder;
    const auto audio = programme(folder);
    if (!audio.existsAsFile())
    {
        state.SkipWithError("could not encode the programme with ffmpeg");
        return;
    }
    oc::OCHttp::Init();
    const auto oldStorage = oc::Options::StorageDirectory();
    oc::Options::StorageDirectory(folder.getFile());

    // A title change 2 s after each song starts.
    juce::Array<juce::var> titles;
    for (int i = 0; i < songs; ++i)
    {
        auto* t = new juce::DynamicObject();
        t->setProperty("at", (juce::int64) ((i * songSeconds + (i > 0 ? 2 : 0)) * 16000));
        t->setProperty("text", "StreamTitle='Artist " + juce::String(i) + " - Song " + juce::String(i) + "';");
        titles.add(t);
    }
    auto* source = new juce::DynamicObject();
    source->setProperty("file", audio.getFullPathName());
    auto* route = new juce::DynamicObject();
    route->setProperty("audio", source);
    route->setProperty("metaint", 16000);
    route->setProperty("titles", titles);
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", route);
    auto* config = new juce::DynamicObject();
    config->setProperty("routes", routes);
    orvane_test::IcyTestServer server(juce::var(config), 600.0);

    double cpu = 0.0;
    size_t cuts = 0;
    for (auto _ : state)
    {
        juce::ReferenceCountedObjectPtr<orvane_test::RecordingLibrary> library = new orvane_test::RecordingLibrary();
        kt::ManualCallQueue queue("bench");
        oc::OCHttpShoutcastRecorder::StreamerListeners listeners;
        auto radio = oc::Radio::New();
        oc::OCHttpShoutcastRecorder::Ptr recorder = new oc::OCHttpShoutcastRecorder(
            nullptr, library, radio, new oc::TrackList(radio), {}, true, false, listeners);
        recorder->SetUrl(server.url("/stream"));
        const double before = cpuSeconds();
        recorder->Perform();
        cpu += cpuSeconds() - before;
        cuts = library->callsOf("finish").size();
        queue.synchronize();
    }
    const double streamHours = (double) audio.getSize() / 16000.0 / 3600.0;
    state.counters["cpu_s_per_stream_hour"] = cpu / (double) state.iterations() / streamHours;
    state.counters["media_finished"] = (double) cuts;
    oc::Options::StorageDirectory(oldStorage);
}
BENCHMARK(RecorderCpuPerStreamHour)->Unit(benchmark::kSecond)->Iterations(2);
} // namespace
