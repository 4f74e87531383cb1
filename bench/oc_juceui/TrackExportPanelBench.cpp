// Exporting 100 recorded tracks through the export progress panel (its worker, its 100 ms timer and the
// finish view) against the exporter driven directly, as the command-line exporter does. Goal: the panel
// adds less than 5 %. Runs without a window; the message loop is pumped by the benchmark.
// BM_PanelOverheadPaired gives the figure (overhead_pct); the other two time each way alone.

#include <oc_juceui/export/TrackExportPanel.h>
#include <oc_juceui/general/OVLookAndFeelLight.h>

#include <oc_basics/settings/Options.h>
#include <oc_data/library/Artist.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/Track.h>
#include <oc_data/tracks/TrackRef.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace juce
{
// One step of the program's own loop (MessageManager::runDispatchLoop): asleep until a message comes.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int trackCount = 100;

/** 100 finished recordings of 30 s at 128 kbit/s, one MP3 made by sox and lame. */
struct Recordings
{
    juce::File root = juce::File::createTempFile("orvane-export-panel-bench");
    oc::TrackExport::TrackRefs refs;

    Recordings()
    {
        const auto storage = root.getChildFile("storage");
        storage.getChildFile("medias").createDirectory();
        oc::Options::StorageDirectory(storage);
        const auto wav = root.getChildFile("tone.wav").getFullPathName();
        const auto mp3 = root.getChildFile("tone.mp3");
        juce::ChildProcess sox, lame;
        sox.start(
            juce::StringArray{"sox", "-n", "-r", "44100", "-c", "2", wav, "synth", "30", "sine", "440"});
        sox.waitForProcessToFinish(60000);
        lame.start(juce::StringArray{"lame", "--quiet", "-b", "128", wav, mp3.getFullPathName()});
        lame.waitForProcessToFinish(60000);
        auto radio = oc::Radio::New();
        for (int i = 0; i < trackCount; ++i)
        {
            const auto name = "medias/" + juce::String(i) + ".mp3";
            mp3.copyFileTo(storage.getChildFile(name));
            auto media = oc::TrackMedia::New(radio, name, "audio/mpeg");
            media->bytesWritten((size_t) mp3.getSize());
            media->finishWriting(mp3.getSize());
            oc::Track::Ptr track = new oc::Track();
            oc::Artist::Ptr artist = new oc::Artist();
            artist->Name("Artist " + juce::String(i % 10));
            track->setArtist(artist);
            track->setTitle("Title " + juce::String(i));
            refs.push_back(new oc::TrackRef(nullptr, track, media));
        }
        oc::Options::ExportToiTunes(true);
        oc::Options::ExportFilenameTemplate(5);
        oc::Options::AddID3Tag(true);
        oc::Options::AddAlbumCoverToID3Tag(false);
    }
    ~Recordings() { root.deleteRecursively(); }
};

Recordings& recordings()
{
    static Recordings instance;
    return instance;
}

juce::File exportFolder()
{
    return recordings().root.getChildFile("export");
}

double millisecondsNow()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** One export through the panel, as the dialog runs it, until its finish view; milliseconds. The message
    loop sleeps between messages as the program's does: runDispatchLoopUntil would wake it every
    millisecond, a load the program does not have, taken from the export's core on a busy machine. */
double exportThroughPanel()
{
    const auto start = millisecondsNow();
    {
        oc::TrackExportPanel panel(recordings().refs, "Bench");
        panel.startExportThread(true, false, false);
        while (panel.getFinishText().isEmpty())
            juce::dispatchNextMessageOnSystemQueue(false);
    }
    const auto elapsed = millisecondsNow() - start;
    exportFolder().deleteRecursively();
    return elapsed;
}

/** One export driven directly, as the command-line exporter does; milliseconds, or -1 on a failure. */
double exportDirectly()
{
    const auto start = millisecondsNow();
    bool ok = true;
    auto exporter =
        oc::TrackExport::New(recordings().refs, true, "Bench", true, exportFolder(), 5, true, false);
    for (bool more = true; more; more = exporter->next())
        ok = exporter->exportTrack(true, false, false) == oc::TrackExport::done && ok;
    const auto elapsed = millisecondsNow() - start;
    exportFolder().deleteRecursively();
    return ok ? elapsed : -1.0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
}

/** The program's palette and a message thread, as the application has them. */
struct Gui
{
    juce::ScopedJuceInitialiser_GUI gui;
    oc::OVLookAndFeelLight theme;
    Gui() { juce::LookAndFeel::setDefaultLookAndFeel(&theme); }
    ~Gui() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
};

/** The exporter driven directly on a plain worker thread: what running off the message thread costs by
    itself, without the panel. */
double exportDirectlyOnAThread()
{
    double elapsed = -1.0;
    std::thread([&elapsed] { elapsed = exportDirectly(); }).join();
    return elapsed;
}

/** The goal's figure. Each iteration runs every way back to back, the order reversed every other time, so
    that all see the same load; overhead_pct is the median of the per-iteration ratios panel / direct.
    thread_pct is the same for the exporter alone on a plain thread: on a loaded machine a worker thread
    alone costs that much, which is no work of the panel's. A first untimed round warms what a running
    program has warm already (fonts, the export folder's file system, the source pages). */
void BM_PanelOverheadPaired(benchmark::State& state)
{
    Gui gui;
    oc::Options::ExportDirectory(exportFolder());
    exportThroughPanel();
    exportDirectly();
    std::vector<double> panelTimes, directTimes, ratios, threadRatios;
    for (auto _ : state)
    {
        double direct = 0, panel = 0, onThread = 0;
        if (panelTimes.size() % 2 == 0)
            direct = exportDirectly(), panel = exportThroughPanel(), onThread = exportDirectlyOnAThread();
        else
            onThread = exportDirectlyOnAThread(), panel = exportThroughPanel(), direct = exportDirectly();
        if (direct < 0 || onThread < 0)
            state.SkipWithError("export failed");
        panelTimes.push_back(panel);
        directTimes.push_back(direct);
        ratios.push_back(panel / direct);
        threadRatios.push_back(onThread / direct);
        state.SetIterationTime((panel + direct) / 1000.0);
    }
    state.counters["panel_ms"] = median(panelTimes);
    state.counters["direct_ms"] = median(directTimes);
    state.counters["overhead_pct"] = (median(ratios) - 1.0) * 100.0;
    state.counters["thread_pct"] = (median(threadRatios) - 1.0) * 100.0;
}
BENCHMARK(BM_PanelOverheadPaired)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

void BM_ExportThroughPanel(benchmark::State& state)
{
    Gui gui;
    oc::Options::ExportDirectory(exportFolder());
    exportThroughPanel();
    for (auto _ : state)
        state.SetIterationTime(exportThroughPanel() / 1000.0);
    state.SetItemsProcessed(state.iterations() * trackCount);
}
BENCHMARK(BM_ExportThroughPanel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ExportDirectly(benchmark::State& state)
{
    exportDirectly();
    for (auto _ : state)
    {
        const auto elapsed = exportDirectly();
        if (elapsed < 0)
            state.SkipWithError("export failed");
        state.SetIterationTime(juce::jmax(0.0, elapsed) / 1000.0);
    }
    state.SetItemsProcessed(state.iterations() * trackCount);
}
BENCHMARK(BM_ExportDirectly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
} // namespace
