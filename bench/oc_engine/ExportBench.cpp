// Exporting recorded tracks (copy of the recorded range + ID3v2 tags + playlist entry) against a plain
// `cp` of the same files, 100 tracks of 30 s at 128 kbit/s each.

#include <oc_basics/settings/Options.h>
#include <oc_data/library/Artist.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/Track.h>
#include <oc_data/tracks/TrackRef.h>
#include <oc_engine/export/TrackExport.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr int trackCount = 100;

// Returns the program's exit code, or -1 if it could not be started. The flags of 0 ask for no
// output to be captured, so there is no pipe to read, and the wait ends after two minutes at the
// latest.
int run(const juce::StringArray& args)
{
    juce::ChildProcess process;
    if (!process.start(args, 0))
        return -1;
    process.waitForProcessToFinish(120000);
    return (int) process.getExitCode();
}

struct Library
{
    juce::File root = juce::File::createTempFile("orvane-export-bench");
    juce::File storage = root.getChildFile("storage");
    oc::TrackExport::TrackRefs refs;
    juce::StringArray files;

    Library()
    {
        // Creates the missing parent folders as well, so root and storage come into being here.
        storage.getChildFile("medias").createDirectory();
        oc::Options::StorageDirectory(storage);
        const auto wav = root.getChildFile("tone.wav").getFullPathName();
        const auto mp3 = root.getChildFile("tone.mp3");
        // Needs sox and lame on the machine. Thirty seconds at 128 kbit/s come to roughly 480,000
        // bytes per track.
        run({"sox", "-n", "-r", "44100", "-c", "2", wav, "synth", "30", "sine", "440"});
        run({"lame", "--quiet", "-b", "128", wav, mp3.getFullPathName()});
        auto radio = oc::Radio::New();
        radio->setName("Bench FM");
        for (int i = 0; i < trackCount; ++i)
        {
            const auto name = "medias/" + juce::String(i) + ".mp3";
            mp3.copyFileTo(storage.getChildFile(name));
            files.add(storage.getChildFile(name).getFullPathName());
            auto media = oc::TrackMedia::New(radio, name, "audio/mpeg");
            // Both calls get the size of the whole file, so the recording counts as finished and
            // spans all of it.
            media->bytesWritten((size_t) mp3.getSize());
            media->finishWriting(mp3.getSize());
            oc::Track::Ptr track = new oc::Track();
            oc::Artist::Ptr artist = new oc::Artist();
            // Ten names in rotation: tracks 0, 10 and 20 share "Artist 0", though each has an
            // Artist object of its own.
            artist->Name("Artist " + juce::String(i % 10));
            track->setArtist(artist);
            track->setTitle("Title " + juce::String(i));
            refs.push_back(new oc::TrackRef(nullptr, track, media));
        }
    }
    ~Library() { root.deleteRecursively(); }
};

// Both benchmarks call this before their timed loops, so the files are generated once, untimed,
// and the two work on the same tracks.
Library& library()
{
    static Library instance;
    return instance;
}

void BM_ExportTracks(benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state)
    {
        const auto out = lib.root.getChildFile("export");
        auto exporter = oc::TrackExport::New(lib.refs, true, "Bench", true, out, 5, true, false);
        // The exporter starts out on the first track, so more begins as true. exportTrack handles
        // the current track and next() moves on, returning false after the last.
        for (bool more = true; more; more = exporter->next())
            if (exporter->exportTrack(true, false, false) != oc::TrackExport::done)
                state.SkipWithError("export failed");
        // The target is removed with the clock stopped, so each iteration writes into a new
        // folder.
        state.PauseTiming();
        out.deleteRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * trackCount);
}
BENCHMARK(BM_ExportTracks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCopy(benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state)
    {
        const auto out = lib.root.getChildFile("copy");
        // With several sources, cp needs a target folder that already exists.
        out.createDirectory();
        juce::StringArray args{"cp"};
        args.addArray(lib.files);
        args.add(out.getFullPathName());
        // A single cp process copies all the files, and the time includes starting it.
        if (run(args) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        out.deleteRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * trackCount);
}
// Elapsed time is needed here, since the CPU time of the cp child does not count towards this
// process. The export uses it too, which makes the two figures comparable.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
