// The tray popup on the message thread, over a real core on the Virtual device (xvfb-run -a). A small tray
// docks the icon; the click is a real X button press and release on the icon (XTest). Goal: from the click
// to the popup shown and painted under 100 ms, the first opening (mini player built) included.
#include "../../tests/oc_juceui/tray/FakeSystemTray.h"

#include <common/GuiTestSupport.h>
#include "BenchCoreView.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/tray/OVTrayIconComponentImpl.h>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
/** The tests' core view on a seeded library. */
class TrayBenchCore : public orvane_bench::BenchCoreView
{
public:
    TrayBenchCore() : BenchCoreView([](BenchCoreView& core) { core.seed().addPlaylistOfTracks("Hundred", 100); }) {}
};

/** Clicks with the left button at a screen point, as the X server's own input would. */
void clickAt(Display* display, juce::Point<int> at)
{
    XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

void BM_TrayClickToPopupShown(benchmark::State& state)
{
    TrayBenchCore core;
    juce::Component mainWindow;
    oc::OVTrayIconComponentImpl icon(mainWindow, core.view());
    orvane_test::FakeSystemTray tray({900, 980, 200, 40}, 24);
    auto pumpTray = [&](const std::function<bool()>& condition)
    {
        return orvane_test::pumpUntil(
            [&]
            {
                tray.pump();
                return condition();
            },
            10000);
    };
    if (!pumpTray([&] { return icon.isDocked(); }))
    {
        state.SkipWithError("the icon did not dock");
        return;
    }
    auto* input = XOpenDisplay(nullptr);
    const auto centre = icon.getIcon().getScreenBounds().getCentre();
    auto shown = [&]
    {
        auto* controller = icon.getPopupController();
        auto* peer = controller != nullptr ? controller->getPopup().getPeer() : nullptr;
        if (peer == nullptr || !controller->getPopup().isShowing())
            return false;
        peer->performAnyPendingRepaintsNow();
        return true;
    };
    double first = 0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        clickAt(input, centre);
        if (!pumpTray(shown))
        {
            state.SkipWithError("the popup did not open");
            break;
        }
        if (first == 0)
            first = juce::Time::getMillisecondCounterHiRes() - start;
        state.PauseTiming();
        clickAt(input, centre); // closes it
        pumpTray([&] { return !icon.getPopupController()->hasActivePopup(); });
        orvane_test::pumpFor(450);
        state.ResumeTiming();
    }
    state.counters["firstOpeningMs"] = first;
    XCloseDisplay(input);
    icon.aboutToClose();
}
BENCHMARK(BM_TrayClickToPopupShown)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
} // namespace
