// A media key from the desktop to the program's command (goal: under 20 ms): a PlayPause request sent on a
// private session bus by another connection, served on the message thread, until the play/pause command
// runs through the command manager. Runs on a real X display (xvfb-run -a) with dbus-daemon installed.
#include <common/GuiTestSupport.h>
#include <common/SessionBus.h>
#include "BenchCoreView.h"

#include <oc_juceui/general/AppCommands.h>
#include <oc_juceui/general/MediaKeyCommands.h>
#include <oc_juceui/general/OVLookAndFeel.h>

#include <benchmark/benchmark.h>

#include <systemd/sd-bus.h>

#include <chrono>
#include <future>

namespace
{
using BenchCore = orvane_bench::BenchCoreView;

using Clock = std::chrono::steady_clock;

// Each sample runs from just before the request goes out to the moment the command is invoked, not
// to the end of the wait. The sender gets a thread of its own because sd_bus_call_method blocks
// until its reply, and this thread has to keep pumping messages to serve the request.
void BM_MediaKeyToCommand(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane_test::SessionBus bus;
    if (!bus.isRunning())
    {
        state.SkipWithError("dbus-daemon did not start");
        return;
    }
    BenchCore core;
    orvane_test::StubCommandTarget target(core.commandManager(), {oc::AppCommands::playPause});
    Clock::time_point performed;
    target.onInvoke = [&](juce::CommandID) { performed = Clock::now(); };
    oc::MediaKeyCommands keys(core.view());
    // The wait for the name matters: the client addresses the player by it, and a call sent before
    // the name is owned would find no receiver.
    if (!keys.start() || !orvane_test::pumpUntil([&] { return keys.getHandler().ownsName(); }))
    {
        state.SkipWithError("the player has no name on the bus");
        return;
    }
    sd_bus* client = nullptr;
    if (sd_bus_open_user(&client) < 0)
    {
        state.SkipWithError("no client connection");
        return;
    }
    auto call = [client]
    {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        const int r = sd_bus_call_method(client, oc::MultimediaKeyHandler::busName, "/org/mpris/MediaPlayer2",
                                         "org.mpris.MediaPlayer2.Player", "PlayPause", &error, &reply, "");
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        return r >= 0;
    };
    double worstMs = 0.0;
    for (auto _ : state)
    {
        const int before = target.timesInvoked(oc::AppCommands::playPause);
        const auto sent = Clock::now();
        // The future from std::async waits in its destructor, so leaving the loop by the break
        // below still ends the call before the client is closed.
        auto answered = std::async(std::launch::async, call);
        if (!orvane_test::pumpUntil([&] { return target.timesInvoked(oc::AppCommands::playPause) > before; },
                                    5000))
        {
            state.SkipWithError("the command did not run");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(performed - sent).count();
        worstMs = std::max(worstMs, ms);
        // Manual time is given in seconds: 5 ms is passed as 0.005.
        state.SetIterationTime(ms / 1000.0);
        // Joins the sender before the next round, so that one thread at a time uses the
        // connection.
        answered.get();
    }
    state.counters["worst_ms"] = worstMs;
    keys.aboutToClose();
    sd_bus_flush_close_unref(client);
}
BENCHMARK(BM_MediaKeyToCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
} // namespace
