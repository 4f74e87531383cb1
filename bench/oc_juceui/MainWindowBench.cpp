// The main panel while the user drags the window from 1400 to 800 pixels wide: layout plus a full paint
// per frame (goal: under 8 ms a frame). Runs on a real X display (xvfb-run -a) with the core and library
// in a temp data folder, showing the top panel and the station directory's page with a page of stations
// from the web API stand-in on 127.0.0.1. Without a directory behind it the page would show its error box
// instead, and that box, still modal when JUCE shuts down, crashes the teardown.
#include "StationDirectoryFile.h"

#include <common/FixtureServer.h>
#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/MainPanel.h>
#include <oc_juceui/general/OVLookAndFeelLight.h>
#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsPanel.h>

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/Options.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr int directorySize = 200;

class WindowCore : public orvane_test::CoreViewFixture
{
public:
    WindowCore()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        SetUp();
        oc::OCHttp::Init();
        const auto file = orvane_bench::writeStationDirectory(temp.getChild("directory.json"), directorySize);
        server = std::make_unique<orvane_test::FixtureServer>(
            "webapi/webapi_server.py", juce::StringArray{"--data", file.getFullPathName()}, 3600.0);
        oc::Options::HomePageUrl(server->url(""));
        lib = openCore();
    }
    ~WindowCore() override
    {
        lib = nullptr;
        TearDown();
        server.reset();
        oc::OCHttp::Cleanup();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void TestBody() override {}

    oc::CoreView& view() { return *coreView; }
    oc::OVLookAndFeelLight look;
    oc::ILibrary::Ptr lib;
    std::unique_ptr<orvane_test::FixtureServer> server;
};
} // namespace

void BM_MainPanelResizeFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    WindowCore core;
    oc::MainPanel panel(core.view());
    orvane_test::OnScreen screen(panel, 1400, 750);
    orvane_test::pumpUntil([&] { return panel.getContent() != nullptr; }, 10000);
    // The directory's first page in, so the frames are those of the page a user sees.
    const auto stationsShown = [&]
    {
        auto* page = dynamic_cast<oc::BrowseRadioStationsPanel*>(panel.getContent());
        auto view = page != nullptr ? page->getDetailsPanel().getListView() : nullptr;
        return view != nullptr && view->getEntryCount() > 1;
    };
    if (!orvane_test::pumpUntil(stationsShown, 10000) || juce::Component::getNumCurrentlyModalComponents() > 0)
        state.SkipWithError("the directory page shows no stations");
    int width = 1400;
    for (auto _ : state)
    {
        width = width <= 800 ? 1400 : width - 20;
        panel.setSize(width, 750);
        auto frame = panel.createComponentSnapshot(panel.getLocalBounds());
        benchmark::DoNotOptimize(frame);
    }
    state.counters["frames"] = benchmark::Counter((double) state.iterations(), benchmark::Counter::kIsRate);
    // Nothing modal may outlive the panels: JUCE's shutdown would delete it after its timer thread.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    orvane_test::pumpFor(100);
    panel.aboutToClose();
}
BENCHMARK(BM_MainPanelResizeFrame)->Unit(benchmark::kMillisecond);
