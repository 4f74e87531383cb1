// The station directory's pages on the message thread, on a real X display (xvfb-run -a):
// - a click on Next until the gathered rows are painted, against the web API stand-in on 127.0.0.1 with 50
//   stations a page: request, parse, store, rebuild and paint (goal: p95 <= 150 ms; read the "p95_ms"
//   counter, the wall time of each click);
// - rebuilding and painting 1,000 gathered rows (goal: 30 ms; read the CPU column: the benchmark's thread
//   is the message thread, and the wall time also holds the loop's idle waits).
#include "StationDirectoryFile.h"

#include <common/FixtureServer.h>
#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsPanel.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/nodes/OVNode.h>
#include <oc_data/radio/Radio.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
constexpr int directorySize = 1000, pageLength = 50;

/** The tests' core view on the stand-in's directory, used outside a test run. */
class BenchCore : public orvane_test::CoreViewFixture
{
public:
    BenchCore()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        SetUp();
        oc::OCHttp::Init();
        const auto file = orvane_bench::writeStationDirectory(temp.getChild("directory.json"), directorySize);
        server = std::make_unique<orvane_test::FixtureServer>(
            "webapi/webapi_server.py", juce::StringArray{"--data", file.getFullPathName()}, 3600.0);
        oc::Options::HomePageUrl(server->url(""));
        oc::Options::RadioListsLength(pageLength);
        lib = openCore();
    }
    ~BenchCore() override
    {
        lib = nullptr;
        TearDown();
        server.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void TestBody() override {}

    /** The option list view of "Radio Stations", as the main panel makes it. */
    oc::OVListView::Ptr optionView()
    {
        auto entry = oc::OVNode::New(oc::OVNodeData::New(8, "Radio Stations", {}, {}, {}));
        auto probe = oc::ViewFactory::createListView(lib.get(), *coreView, entry.get(), false);
        struct Prepared : oc::OVListView::Listener
        {
            void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr p) override { node = p; }
            oc::IOVNode::Ptr node;
        } heard;
        probe->addListener(&heard);
        probe->selectNode(entry.get());
        orvane_test::pumpUntil([&] { return heard.node != nullptr; });
        probe->removeListener(&heard);
        probe->aboutToClose();
        return oc::ViewFactory::createListView(lib.get(), *coreView, heard.node, false);
    }

    oc::CoreView& view() { return *coreView; }
    oc::OVLookAndFeel look;
    oc::ILibrary::Ptr lib;
    std::unique_ptr<orvane_test::FixtureServer> server;
};

int stationRows(oc::DirectoryResultsPanel& results)
{
    auto view = results.getListView();
    return view != nullptr ? juce::jmax(0, view->getEntryCount() - 1) : 0;
}

/** Runs the message loop in short slices until the condition holds. */
void pumpTightly(const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

void paint(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    benchmark::DoNotOptimize(image.getPixelAt(1, 1));
}

oc::DirectoryPagerRow* pagerOf(oc::DirectoryResultsPanel& results)
{
    auto* viewport = results.getViewport();
    viewport->setViewPosition(0, viewport->getViewedComponent()->getHeight());
    oc::DirectoryPagerRow* pager = nullptr;
    pumpTightly(
        [&]
        {
            // Each row sits inside the tree view's own item component.
            for (auto* item : viewport->getViewedComponent()->getChildren())
                for (auto* c : item->getChildren())
                    if ((pager = dynamic_cast<oc::DirectoryPagerRow*>(c)) != nullptr)
                        return true;
            return false;
        });
    return pager;
}

void BM_NextClickUntilTheGatheredRowsArePainted(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchCore core;
    oc::BrowseRadioStationsPanel panel(core.view(), core.lib, core.optionView());
    orvane_test::OnScreen screen(panel, 900, 760);
    auto& results = panel.getDetailsPanel();
    std::vector<double> millis;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (stationRows(results) >= directorySize)
        {
            // Back to the first page: a new query replaces the gathered ones.
            panel.getLookup()->setStartIndex(0);
            panel.getLookup()->paramsChanged();
        }
        pumpTightly([&] { return stationRows(results) > 0 && stationRows(results) < directorySize; });
        auto* pager = pagerOf(results);
        if (pager == nullptr)
        {
            state.SkipWithError("no pager row");
            break;
        }
        const int expected = stationRows(results) + pageLength;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        pager->getNextButton().triggerClick();
        pumpTightly([&] { return stationRows(results) == expected; });
        paint(results);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        millis.push_back(took.count());
    }
    std::sort(millis.begin(), millis.end());
    if (!millis.empty())
    {
        state.counters["p95_ms"] = millis[(size_t) ((double) (millis.size() - 1) * 0.95)];
        state.counters["median_ms"] = millis[millis.size() / 2];
    }
    panel.aboutToClose();
}
BENCHMARK(BM_NextClickUntilTheGatheredRowsArePainted)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_RebuildAndPaintOf1000GatheredRows(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchCore core;
    auto lookup = oc::RadioStationsLookup::New({}, {}, {}, {});
    juce::DynamicObject::Ptr reply = new juce::DynamicObject();
    reply->setProperty("t", oc::RadioStationsLookup::nodeKind);
    reply->setProperty("to", 2000);
    auto gathered = oc::OVNode::New(juce::var(reply.get()));
    for (int i = 0; i < 1000; ++i)
    {
        auto radio = oc::Radio::New();
        radio->setName("Station " + juce::String(i));
        gathered->addChild(oc::OVNode::New(oc::OVNodeData::Ptr(radio.get())));
    }
    gathered->addChild(oc::OVNode::New(oc::OVNodeData::New(16, {}, {}, {}, {})));
    oc::BrowseRadioStationsDetailsPanel results(core.view(), core.lib, lookup);
    orvane_test::OnScreen screen(results, 650, 700);
    results.showResults(gathered.get());
    pumpTightly([&] { return stationRows(results) == 1000; });
    // Far down the list, as after gathering twenty pages.
    results.getViewport()->setViewPosition(0, 100000);
    for (auto _ : state)
    {
        results.rebuildRows();
        paint(results);
    }
    state.counters["rows"] = stationRows(results);
    results.aboutToClose();
}
BENCHMARK(BM_RebuildAndPaintOf1000GatheredRows)->Unit(benchmark::kMillisecond);
} // namespace
