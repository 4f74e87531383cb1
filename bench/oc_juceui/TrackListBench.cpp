// The track table of a 10,000-track playlist on a real X display (xvfb-run -a -s "-screen 0 1280x1024x24"),
// with the core and library in a temp data folder. Goals: a scroll step with its repaint performed
// within 8 ms median and 16 ms at the 95th percentile, with row components only for the visible rows; a
// typed key to its filtered rows painted within 100 ms (95th percentile), and the final rows of eight keys
// typed 50 ms apart within 150 ms of the last; an opened playlist from its prepared source to the first
// paint of its rows within 250 ms. The figures are the counters (milliseconds), measured on the message
// thread with the loop's own waits included.
#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/OVLookAndFeelLight.h>
#include <oc_juceui/library/TrackListBox.h>
#include <oc_juceui/library/TrackListCell.h>
#include <oc_juceui/library/TrackSourceDetailPanel.h>

#include <oc_engine/views/ViewFactory.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr int trackCount = 10000;

/** The tests' core view on a library holding one playlist of 10,000 tracks. */
class BenchCore : public orvane_test::CoreViewFixture, public oc::ILibrary::Listener
{
public:
    BenchCore()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        SetUp();
        seed().addPlaylistOfTracks("Big", trackCount);
        lib = openCore();
        lib->addListener(this, *coreView);
        // The playlist as the main panel gets it: the library answers a request for its node.
        auto probe = oc::ViewFactory::createListView(lib.get(), *coreView, lib->getFavoritesNode(), false);
        struct Prepared : oc::OVListView::Listener
        {
            void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr p) override { node = p; }
            oc::IOVNode::Ptr node;
        } heard;
        probe->addListener(&heard);
        probe->selectNode(lib->getFavoritesNode());
        orvane_test::pumpUntil([&] { return heard.node != nullptr; });
        probe->removeListener(&heard);
        probe->aboutToClose();
        auto favourites = oc::ViewFactory::createListView(lib.get(), *coreView, heard.node, false);
        if (favourites->getEntryCount() > 0)
            lib->getTrackSource(this, favourites->getEntry(0).getIOVNode());
        orvane_test::pumpUntil([&] { return list != nullptr; });
        favourites->aboutToClose();
    }
    ~BenchCore() override
    {
        lib->removeListener(this);
        lib = nullptr;
        TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void TestBody() override {}
    void onLibraryTrackSourcePrepared(void* context, oc::IOVNode::Ptr, oc::OVTrackSource::Ptr s,
                                      oc::TrackList::Ptr l) override
    {
        if (context == this)
        {
            source = s;
            list = l;
        }
    }

    oc::CoreView& view() { return *coreView; }
    oc::OVLookAndFeelLight look;
    oc::ILibrary::Ptr lib;
    oc::OVTrackSource::Ptr source;
    oc::TrackList::Ptr list;
};

/** The table on screen in a 1280 x 1024 window. */
struct ShownTable
{
    explicit ShownTable(BenchCore& core)
        : box(core.view(), core.lib, core.list),
          trackView(oc::ViewFactory::createTrackView(core.lib.get(), core.view(),
                                                     oc::IAudioMixer::Ptr(core.view().getCore().getIMixer())))
    {
        box.setTrackView(trackView);
        screen = std::make_unique<orvane_test::OnScreen>(box, 1280, 1024);
        orvane_test::pumpUntil([&] { return box.getNumRows() == trackCount; }, 20000);
    }
    ~ShownTable() { box.aboutToClose(); }

    /** Paints what is waiting to be painted, as the window's next frame would. */
    void paintNow() { screen->getPeer().performAnyPendingRepaintsNow(); }

    oc::TrackListBox box;
    oc::TrackView::Ptr trackView;
    std::unique_ptr<orvane_test::OnScreen> screen;
};

double millisecondsSince(double startTicks)
{
    return juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() -
                                                    (juce::int64) startTicks) *
           1000.0;
}

void percentiles(benchmark::State& state, std::vector<double> times, const char* prefix)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters[std::string(prefix) + "_median_ms"] = times[times.size() / 2];
    state.counters[std::string(prefix) + "_p95_ms"] =
        times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

int cellsOf(juce::Component& c)
{
    int n = 0;
    for (auto* child : c.getChildren())
        n += (dynamic_cast<oc::TrackListCell*>(child) != nullptr ? 1 : 0) + cellsOf(*child);
    return n;
}

void BM_ScrollTheTrackListOver200Positions(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchCore core;
    ShownTable table(core);
    auto* viewport = table.box.getViewport();
    const int rowHeight = table.box.getRowHeight();
    std::vector<double> frames;
    int maxCells = 0, step = 0;
    for (auto _ : state)
    {
        const auto start = (double) juce::Time::getHighResolutionTicks();
        // Steps of about a third of a page, wrapping over the whole list.
        viewport->setViewPosition(0, (step++ * 13 * rowHeight) % (trackCount * rowHeight));
        table.paintNow();
        frames.push_back(millisecondsSince(start));
        maxCells = std::max(maxCells, cellsOf(table.box));
    }
    percentiles(state, frames, "frame");
    // A list box keeps a row component for each row in view and four more (JUCE's own margin).
    const int rowsInView = viewport->getMaximumVisibleHeight() / rowHeight + 4;
    state.counters["cells_max"] = maxCells;
    state.counters["cells_bound"] = rowsInView * 4;
}
BENCHMARK(BM_ScrollTheTrackListOver200Positions)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_TypedKeyToFilteredRowsPainted(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchCore core;
    ShownTable table(core);
    table.screen->click(table.box.getTracksHeader().getSearchButton());
    auto& editor = table.box.getSearchPanel().getEditor();
    orvane_test::pumpUntil([&] { return editor.hasKeyboardFocus(false); });
    std::vector<double> keys;
    bool filtered = false;
    for (auto _ : state)
    {
        // "7" keeps the titles and bands holding a 7; Backspace brings every row back.
        const int before = table.box.getNumRows();
        const auto start = (double) juce::Time::getHighResolutionTicks();
        table.screen->key(filtered ? juce::KeyPress(juce::KeyPress::backspaceKey) : juce::KeyPress('7', {}, '7'));
        orvane_test::pumpUntil([&] { return table.box.getNumRows() != before; }, 5000);
        table.paintNow();
        keys.push_back(millisecondsSince(start));
        filtered = !filtered;
    }
    percentiles(state, keys, "key_to_rows");

    // Bursts: eight keys 50 ms apart, then the time from the last key until the final rows are painted.
    std::vector<double> bursts;
    for (int round = 0; round < 10; ++round)
    {
        table.screen->key(juce::KeyPress(juce::KeyPress::escapeKey));
        orvane_test::pumpUntil([&] { return table.box.getNumRows() == trackCount; }, 5000);
        table.screen->click(table.box.getTracksHeader().getSearchButton());
        orvane_test::pumpUntil([&] { return editor.hasKeyboardFocus(false); });
        const juce::String typed = round % 2 == 0 ? "title 09" : "band 17 ";
        double start = 0;
        for (int i = 0; i < typed.length(); ++i)
        {
            start = (double) juce::Time::getHighResolutionTicks();
            table.screen->key(juce::KeyPress(typed[i], {}, typed[i]));
            if (i + 1 < typed.length())
                orvane_test::pumpFor(50);
        }
        // Titles 09000-09999, or the tracks of band 17.
        const int expected = round % 2 == 0 ? 1000 : trackCount / 50;
        orvane_test::pumpUntil([&] { return table.box.getNumRows() == expected; }, 5000);
        table.paintNow();
        bursts.push_back(millisecondsSince(start));
    }
    percentiles(state, bursts, "burst_last_key_to_rows");
}
BENCHMARK(BM_TypedKeyToFilteredRowsPainted)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_OpenAPlaylistOf10000TracksToFirstPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchCore core;
    juce::Component host;
    orvane_test::OnScreen screen(host, 1280, 1024);
    // Opens the playlist and returns the milliseconds until its rows are painted.
    const auto open = [&]
    {
        const auto start = (double) juce::Time::getHighResolutionTicks();
        oc::PlaylistPanel panel(core.view(), core.lib,
                                oc::OVPlaylist::Ptr(dynamic_cast<oc::OVPlaylist*>(core.source.get())),
                                core.list);
        panel.setBounds(host.getLocalBounds());
        host.addAndMakeVisible(panel);
        orvane_test::pumpUntil([&] { return panel.getTrackList().getNumRows() == trackCount; }, 20000);
        screen.getPeer().performAnyPendingRepaintsNow();
        const double took = millisecondsSince(start);
        panel.aboutToClose();
        host.removeChildComponent(&panel);
        return took;
    };
    // The program has painted its window, and so loaded the fonts and paged in the drawing code, before
    // anyone opens a playlist; the first panel of this process pays for that once, outside the figures.
    open();
    std::vector<double> opens;
    for (auto _ : state)
        opens.push_back(open());
    percentiles(state, opens, "open_to_first_paint");
}
BENCHMARK(BM_OpenAPlaylistOf10000TracksToFirstPaint)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace
