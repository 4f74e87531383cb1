// The mini player on the message thread, over a real core on the Virtual device and a library of one
// playlist of 1,000 tracks in a temp data folder (xvfb-run -a). Goals: the panel built and first painted
// in under 100 ms; each opening of the popup (showCurrent and the scroll to the playing row) under 30 ms;
// while the popup is hidden, no paints and next to no message-thread time over 10 s of playback.
#include <common/GuiTestSupport.h>
#include <common/TempFolder.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/miniplayer/MiniPlayerPanel.h>

#include <oc_basics/settings/Options.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{
double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec +
           1e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

/** A panel that counts its paints (a repaint of any child paints the panel beneath it). */
class CountingPanel : public oc::MiniPlayerPanel
{
public:
    using oc::MiniPlayerPanel::MiniPlayerPanel;
    void paint(juce::Graphics& g) override
    {
        ++paints;
        oc::MiniPlayerPanel::paint(g);
    }
    int paints = 0;
};

/** The tests' core view on a library with the playlist "Thousand" active; row 500 plays a 15 s tone. */
class MiniBenchCore : public orvane_test::CoreViewFixture
{
public:
    MiniBenchCore()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        SetUp();
        playlistID = seed().addPlaylistOfTracks("Thousand", 1000);
        auto& db = *seed().db;
        const auto tone = temp.getChild("tone.mp3");
        orvane_test::runProcess({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=15", "-ac", "2", "-ar", "44100", "-c:a",
                                 "libmp3lame", tone.getFullPathName()});
        const auto playing = juce::String(db.ExecGetCount("SELECT MIN(TrackID) FROM Track") + 500);
        tone.copyFileTo(oc::Options::StorageDirectory().getChildFile("medias/bulk" + playing + ".mp3"));
        db.ExecNonQuery("UPDATE TrackMedia SET OutOffset = " + juce::String(tone.getSize()) +
                        ", FileSize = " + juce::String(tone.getSize()) +
                        ", OutSample = 661500, LengthInFrames = 661500 WHERE TrackID = " + playing);
        lib = openCore();
    }
    ~MiniBenchCore() override
    {
        lib = nullptr;
        TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void TestBody() override {}

    /** Activates the playlist and plays row 500 once the panel lists the rows. */
    bool activateAndPlay(oc::MiniPlayerPanel& panel)
    {
        lib->setActive(playlistID, 5, false, false, false);
        if (!orvane_test::pumpUntil([&] { return panel.getTrackList().getNumRows() == 1000; }, 30000))
            return false;
        auto ref = panel.getTrackView()->getEntry(500)->getITrackRef();
        coreView->getCore().getTransport()->setCurrentTrackRef(ref, 0.0f, 0.0f, true);
        return orvane_test::pumpUntil([&] { return panel.getTrackView()->getEntry(500)->getIsPlaying(); },
                                      30000);
    }

    oc::CoreView& view() { return *coreView; }
    oc::OVLookAndFeel look;
    oc::ILibrary::Ptr lib;
    juce::int64 playlistID = 0;
};

void BM_MiniPlayerBuiltAndFirstPainted(benchmark::State& state)
{
    MiniBenchCore core;
    for (auto _ : state)
    {
        CountingPanel panel(core.view(), nullptr);
        panel.setBounds(0, 0, 320, 480);
        juce::Image image(juce::Image::ARGB, 320, 480, true);
        juce::Graphics g(image);
        panel.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(panel.paints);
        panel.aboutToClose();
    }
}
BENCHMARK(BM_MiniPlayerBuiltAndFirstPainted)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_MiniPlayerOpeningScrollsToThePlayingRow(benchmark::State& state)
{
    MiniBenchCore core;
    CountingPanel panel(core.view(), nullptr);
    panel.setBounds(0, 0, 320, 480);
    orvane_test::OnScreen screen(panel, 320, 480);
    if (!core.activateAndPlay(panel))
    {
        state.SkipWithError("the playlist did not play");
        return;
    }
    core.view().getCore().getIMixer()->SetPlay(false);
    orvane_test::pumpFor(300);
    auto& viewport = *panel.getTrackList().getViewport();
    juce::Image image(juce::Image::ARGB, 320, 480, true);
    for (auto _ : state)
    {
        state.PauseTiming();
        viewport.setViewPosition(0, 0);
        state.ResumeTiming();
        panel.showCurrent();
        juce::Graphics g(image);
        panel.paintEntireComponent(g, false);
    }
    state.counters["scrolledTo"] = viewport.getViewPositionY();
    panel.aboutToClose();
}
BENCHMARK(BM_MiniPlayerOpeningScrollsToThePlayingRow)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_MiniPlayerHiddenDuringPlayback(benchmark::State& state)
{
    MiniBenchCore core;
    CountingPanel panel(core.view(), nullptr);
    panel.setBounds(0, 0, 320, 480);
    double share = 0;
    int paints = 0;
    {
        orvane_test::OnScreen screen(panel, 320, 480);
        if (!core.activateAndPlay(panel))
        {
            state.SkipWithError("the playlist did not play");
            return;
        }
        orvane_test::pumpFor(500);
        screen.getWindow().setVisible(false); // the popup closes
        orvane_test::pumpFor(300);
        for (auto _ : state)
        {
            panel.paints = 0;
            const auto cpu = threadCpuSeconds();
            const auto wall = juce::Time::getMillisecondCounterHiRes();
            orvane_test::idleFor(10000);
            share = (threadCpuSeconds() - cpu) / ((juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0);
            paints = panel.paints;
        }
    }
    state.counters["paintsIn10s"] = paints;
    state.counters["messageThreadCpuShare"] = share;
    panel.aboutToClose();
}
BENCHMARK(BM_MiniPlayerHiddenDuringPlayback)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
