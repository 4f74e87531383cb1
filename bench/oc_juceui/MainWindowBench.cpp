// The main panel while the user drags the window from 1400 to 800 pixels wide: layout plus a full paint
// per frame (goal: under 8 ms a frame). Runs on a real X display (xvfb-run -a) with the core and library
// in a temp data folder, showing the top panel and the station directory's page.
#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/MainPanel.h>
#include <oc_juceui/general/OVLookAndFeelLight.h>

#include <benchmark/benchmark.h>

namespace
{
class WindowCore : public orvane_test::CoreViewFixture
{
public:
    WindowCore()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        SetUp();
        lib = openCore();
    }
    ~WindowCore() override
    {
        lib = nullptr;
        TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void TestBody() override {}

    oc::CoreView& view() { return *coreView; }
    oc::OVLookAndFeelLight look;
    oc::ILibrary::Ptr lib;
};
} // namespace

void BM_MainPanelResizeFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    WindowCore core;
    oc::MainPanel panel(core.view());
    orvane_test::OnScreen screen(panel, 1400, 750);
    orvane_test::pumpUntil([&] { return panel.getContent() != nullptr; }, 10000);
    int width = 1400;
    for (auto _ : state)
    {
        width = width <= 800 ? 1400 : width - 20;
        panel.setSize(width, 750);
        auto frame = panel.createComponentSnapshot(panel.getLocalBounds());
        benchmark::DoNotOptimize(frame);
    }
    state.counters["frames"] = benchmark::Counter((double) state.iterations(), benchmark::Counter::kIsRate);
    panel.aboutToClose();
}
BENCHMARK(BM_MainPanelResizeFrame)->Unit(benchmark::kMillisecond);
