// The now-playing column on the message thread, on a real core with a library in a temp data folder and a
// real X display (xvfb-run -a): the first paint of the column after a playlist of 1,000 tracks is
// activated (goal: under 150 ms from the activation event), and an engine event (the mixer's play state)
// until the column has painted the change (goal: under 50 ms); and, while a track of the playlist plays, the
// message thread's CPU share under the program's own loop (goal: under 1 % of a core). Figures are counters
// in milliseconds; the wall-clock ones include what other processes on the machine take.
#include <common/GuiTestSupport.h>
#include <common/TempFolder.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/nowplaying/NowPlayingPanel.h>

#include <oc_basics/settings/Options.h>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <time.h>

namespace
{
constexpr int trackCount = 1000;

/** Notes when the library's activation event reaches the message thread. */
class ActivationClock : public oc::ILibrary::Listener
{
public:
    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr, oc::TrackList::Ptr, bool,
                                       oc::IAudioSource::Ptr, bool, bool) override
    {
        at = juce::Time::getHighResolutionTicks();
    }
    juce::int64 at = 0;
};

/** The column on screen over a library with a playlist of 1,000 tracks and one of a single track. */
class BenchColumn : public orvane_test::CoreViewFixture
{
public:
    BenchColumn()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        SetUp();
        seedLibrary();
        lib = openCore();
        panel = std::make_unique<oc::NowPlayingPanel>(*coreView);
        host.addAndMakeVisible(*panel);
        panel->setBounds(0, 0, 346, 900);
        host.setBounds(0, 0, 346, 900);
        screen = std::make_unique<orvane_test::OnScreen>(host, 346, 900);
        panel->onCoreLibraryLoaded(lib);
        lib->addListener(&clock, *coreView);
        coreView->flush();
    }
    ~BenchColumn() override
    {
        lib->removeListener(&clock);
        panel->aboutToClose();
        screen.reset();
        panel.reset();
        lib = nullptr;
        TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void TestBody() override {}

    oc::IAudioMixer& mixer() { return *coreView->getCore().getIMixer(); }

    /** Draws the column as a frame would. */
    void paintFrame()
    {
        juce::Image image(juce::Image::ARGB, host.getWidth(), host.getHeight(), true);
        juce::Graphics g(image);
        host.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }

    /** Activates a playlist and waits until the list holds its rows. */
    bool activate(juce::int64 id, int rows)
    {
        lib->setActive(id, 5, false, false, false);
        return orvane_test::pumpUntil([&] { return panel->getPlaylist().getNumRows() == rows; }, 30000);
    }

    oc::OVLookAndFeel look;
    oc::ILibrary::Ptr lib;
    juce::int64 bigID = 0, smallID = 0;
    juce::Component host;
    std::unique_ptr<oc::NowPlayingPanel> panel;
    std::unique_ptr<orvane_test::OnScreen> screen;
    ActivationClock clock;

private:
    juce::int64 addPlaylist(oc::Database& db, const juce::String& name, const juce::String& tracks)
    {
        db.ExecNonQuery("INSERT INTO Playlist (Name) VALUES ('" + name + "')");
        const auto id = sqlite3_last_insert_rowid(db.Handle());
        db.ExecNonQuery("INSERT INTO TrackList (TrackSourceID, TrackSourceKind) VALUES (" + juce::String(id) +
                        ", 5)");
        const auto listID = sqlite3_last_insert_rowid(db.Handle());
        db.ExecNonQuery("INSERT INTO TrackRef (TrackListID, TrackID, TrackMediaID, Pos, Pinned) SELECT " +
                        juce::String(listID) + ", TrackID, TrackID, TrackID, 0 FROM Track WHERE " + tracks);
        return id;
    }

    void seedLibrary()
    {
        auto& db = *seed().db;
        oc::Options::StorageDirectory().getChildFile("medias/bench.mp3").replaceWithText("x");
        db.ExecNonQuery("BEGIN");
        db.ExecNonQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                        "INSERT INTO Artist (Name) SELECT 'Artist ' || i FROM n");
        db.ExecNonQuery(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            juce::String(trackCount) +
            ") INSERT INTO Track (TrackID, Title, ArtistID) SELECT i, 'Track ' || i, (i % 20) + 1 "
            "FROM n");
        db.ExecNonQuery(
            "INSERT INTO TrackMedia (TrackMediaID, TrackID, Filename, ContentType, InOffset, InSample, "
            "OutOffset, OutSample, NumberOfChannels, SampleRate, LengthInFrames, FileSize, Created, Played) "
            "SELECT TrackID, TrackID, 'medias/bench.mp3', 'audio/mpeg', 0, 0, 1, 441000, 2, 44100, "
            "441000, 1, TrackID, 0 FROM Track");
        bigID = addPlaylist(db, "Big", "1");
        smallID = addPlaylist(db, "Small", "TrackID = 1");
        db.ExecNonQuery("COMMIT");
    }
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[(size_t) std::min<double>((double) values.size() - 1,
                                            p * (double) (values.size() - 1) + 0.5)];
}

double millisecondsSince(juce::int64 start)
{
    return juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) * 1000.0;
}

void BM_ColumnFirstPaintAfterActivatingAThousandTracks(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchColumn bench;
    std::vector<double> fromEvent, fromRequest;
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.activate(bench.smallID, 1);
        orvane_test::pumpFor(50);
        bench.clock.at = 0;
        state.ResumeTiming();

        const auto requested = juce::Time::getHighResolutionTicks();
        if (!bench.activate(bench.bigID, trackCount))
        {
            state.SkipWithError("the list never filled");
            break;
        }
        bench.paintFrame();
        fromEvent.push_back(millisecondsSince(bench.clock.at));
        fromRequest.push_back(millisecondsSince(requested));
    }
    state.counters["from_event_median_ms"] = percentile(fromEvent, 0.5);
    state.counters["from_event_max_ms"] = percentile(fromEvent, 1.0);
    state.counters["from_request_median_ms"] = percentile(fromRequest, 0.5);
}
BENCHMARK(BM_ColumnFirstPaintAfterActivatingAThousandTracks)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EngineEventToVisibleChange(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchColumn bench;
    bench.activate(bench.bigID, trackCount);
    auto& mixer = bench.mixer();
    auto& transport = bench.panel->getTransportPanel();
    std::vector<double> delays;
    bool play = true;
    for (auto _ : state)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        mixer.SetPlay(play);
        if (!orvane_test::pumpUntil([&] { return transport.isPlaying() == play; }, 5000))
        {
            state.SkipWithError("the play state never reached the column");
            break;
        }
        bench.paintFrame();
        delays.push_back(millisecondsSince(start));
        play = !play;
    }
    mixer.SetPlay(false);
    state.counters["median_ms"] = percentile(delays, 0.5);
    state.counters["p99_ms"] = percentile(delays, 0.99);
}
BENCHMARK(BM_EngineEventToVisibleChange)->Unit(benchmark::kMillisecond)->Iterations(40);

/** CPU seconds the calling thread has used. */
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

void BM_ColumnIdleWhilePlaying(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchColumn bench;
    // Every track of the playlist plays the same file: a tone long enough for the whole measurement.
    orvane_test::runProcess({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=40", "-ac", "2", "-c:a", "libmp3lame",
                             oc::Options::StorageDirectory().getChildFile("medias/bench.mp3").getFullPathName()});
    bench.lib->setActive(bench.bigID, 5, true, false, false);
    auto& transport = bench.panel->getTransportPanel();
    if (!orvane_test::pumpUntil([&] { return bench.panel->getPlaylist().getNumRows() == trackCount
                                             && transport.isPlaying(); }, 30000))
    {
        state.SkipWithError("the playlist did not play");
        return;
    }
    orvane_test::idleFor(1500);
    double share = 0;
    for (auto _ : state)
    {
        const auto cpu = threadCpuSeconds();
        const auto wall = juce::Time::getMillisecondCounterHiRes();
        orvane_test::idleFor(10000);
        share = (threadCpuSeconds() - cpu) / ((juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0);
    }
    state.counters["messageThreadCpuPercent"] = 100.0 * share;
    bench.mixer().SetPlay(false);
}
BENCHMARK(BM_ColumnIdleWhilePlaying)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
