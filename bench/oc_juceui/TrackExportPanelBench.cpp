// Exporting 100 recorded tracks through the export progress panel (its worker, its 100 ms timer and the
// finish view) against the exporter driven directly, as the command-line exporter does. Goal: the panel
// adds less than 5 %. Runs without a window; the message loop is pumped by the benchmark.

#include <oc_juceui/export/TrackExportPanel.h>
#include <oc_juceui/general/OVLookAndFeelLight.h>

#include <oc_basics/settings/Options.h>
#include <oc_data/library/Artist.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/Track.h>
#include <oc_data/tracks/TrackRef.h>

#include <benchmark/benchmark.h>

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

void BM_ExportThroughPanel(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    oc::OVLookAndFeelLight theme; // the program's palette, as the application installs it
    juce::LookAndFeel::setDefaultLookAndFeel(&theme);
    auto& r = recordings();
    oc::Options::ExportDirectory(exportFolder());
    for (auto _ : state)
    {
        oc::TrackExportPanel panel(r.refs, "Bench");
        panel.startExportThread(true, false, false);
        while (panel.getFinishText().isEmpty())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        state.PauseTiming();
        exportFolder().deleteRecursively();
        state.ResumeTiming();
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    state.SetItemsProcessed(state.iterations() * trackCount);
}
BENCHMARK(BM_ExportThroughPanel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ExportDirectly(benchmark::State& state)
{
    auto& r = recordings();
    for (auto _ : state)
    {
        auto exporter = oc::TrackExport::New(r.refs, true, "Bench", true, exportFolder(), 5, true, false);
        for (bool more = true; more; more = exporter->next())
            if (exporter->exportTrack(true, false, false) != oc::TrackExport::done)
                state.SkipWithError("export failed");
        state.PauseTiming();
        exportFolder().deleteRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * trackCount);
}
BENCHMARK(BM_ExportDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
} // namespace
