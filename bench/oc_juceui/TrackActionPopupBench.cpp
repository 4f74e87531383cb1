// The track action popup on the message thread: from the right click on a track to the popup's first paint
// (goal: 50 ms), and the library's action list for 1,000 selected tracks (goal: 5 ms). Runs on a real X
// display (xvfb-run -a) with the core and library in a temp data folder; the popup's rows are made on the
// message loop, so the figure to read is the CPU column.
#include <common/GuiTestSupport.h>
#include "BenchCoreView.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/NavigationListEntry.h>
#include <oc_juceui/library/TrackActionPanel.h>

#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/TrackRef.h>

#include <benchmark/benchmark.h>

namespace
{
using PopupBenchCore = orvane_bench::BenchCoreView;

/** Tracks of a list whose recordings are being written. */
std::vector<oc::ITrackRef::Ptr> selection(int count)
{
    std::vector<oc::ITrackRef::Ptr> refs;
    oc::Artist::Ptr artist = new oc::Artist();
    artist->Name("Artist");
    for (int i = 0; i < count; ++i)
    {
        oc::Track::Ptr track = new oc::Track();
        track->setTitle("Title " + juce::String(i));
        track->setArtist(artist);
        refs.push_back(new oc::TrackRef(nullptr, track,
                                        oc::TrackMedia::New(oc::Radio::New(), "medias/t.mp3", "audio/mpeg")));
    }
    return refs;
}

/** A track row that opens the popup on a right click, as the track list does. */
class TrackRow : public juce::Component
{
public:
    TrackRow(oc::CoreView& v, std::vector<oc::ITrackRef::Ptr> r) : view(v), refs(std::move(r)) {}
    void mouseDown(const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu())
            oc::TrackActionPanel::launchAsync(view, refs, nullptr, *this);
    }

private:
    oc::CoreView& view;
    std::vector<oc::ITrackRef::Ptr> refs;
};

int rowsShown(juce::Component& c)
{
    int rows = 0;
    for (auto* child : c.getChildren())
        rows += (dynamic_cast<oc::NavigationListEntry*>(child) != nullptr && child->isShowing() ? 1 : 0) +
                rowsShown(*child);
    return rows;
}

void BM_RightClickToFirstPaintOfTheTrackActionPopup(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PopupBenchCore core;
    juce::Component host;
    orvane_test::OnScreen screen(host, 600, 600);
    TrackRow row(core.view(), selection(1));
    row.setBounds(20, 20, 300, 30);
    host.addAndMakeVisible(row);
    for (auto _ : state)
    {
        screen.rightClick(row);
        juce::CallOutBox* box = nullptr;
        orvane_test::pumpUntil([&] { return (box = orvane_test::findShown<juce::CallOutBox>()) != nullptr; });
        orvane_test::pumpUntil([&] { return rowsShown(*box) > 0; });
        juce::Image image(juce::Image::ARGB, box->getWidth(), box->getHeight(), true);
        juce::Graphics g(image);
        box->paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));

        state.PauseTiming();
        box->exitModalState(0);
        orvane_test::pumpUntil([] { return orvane_test::findShown<juce::CallOutBox>() == nullptr; });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RightClickToFirstPaintOfTheTrackActionPopup)->Unit(benchmark::kMillisecond);

void BM_TrackActionsFor1000SelectedTracks(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PopupBenchCore core;
    auto refs = selection(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(core.lib->getTrackActions(refs));
}
BENCHMARK(BM_TrackActionsFor1000SelectedTracks)->Unit(benchmark::kMillisecond);
} // namespace
