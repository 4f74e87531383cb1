// The playback controls on the message thread. The output routing opened over a sound system with 30
// ALSA output names (goal: under 20 ms, and no device created: JUCE's ALSA device opens its PCM in its
// constructor); the seek bar over 60 s of playback (goal: at most 61 paints, each limited to the bar).
// Runs on a real X display (xvfb-run -a) with the core and library in a temp data folder.
#include <common/GuiTestSupport.h>
#include <common/TempFolder.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/dialogs/RoutingPanel.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/nowplaying/SeekBar.h>
#include <oc_juceui/nowplaying/TransportPanel.h>

#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/audio/IAudioSource.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/TrackRef.h>

#include <benchmark/benchmark.h>

#include <atomic>

#include <sys/resource.h>

namespace
{
juce::File makeTone(const juce::File& file, int seconds)
{
    orvane_test::runProcess({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=" + juce::String(seconds), "-ac", "2",
                             "-c:a", "libmp3lame", file.getFullPathName()});
    return file;
}

oc::IAudioStream2::Ptr playFile(oc::CoreView& view, const juce::File& file)
{
    auto medium = oc::TrackMedia::New(nullptr, file.getFullPathName(), "audio/mpeg");
    medium->finishWriting(file.getSize());
    auto stream = oc::IAudioStream2::New(new oc::TrackRef(nullptr, nullptr, medium),
                                         view.getBufferPool()->getPool(), 1.0f);
    auto& mixer = *view.getCore().getIMixer();
    mixer.SetCurrentSource(oc::IAudioSource::New(stream, nullptr), 0.0f, 0.0f);
    mixer.SetPlay(true);
    return stream;
}

/** CPU seconds the calling thread has used. */
double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec +
           1e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

/** The tests' core view on an empty library, used outside a test run. */
class BenchCore : public orvane_test::CoreViewFixture
{
public:
    BenchCore()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        SetUp();
    }
    ~BenchCore() override
    {
        lib = nullptr;
        TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void open() { lib = openCore(); }
    void TestBody() override {}

    oc::CoreView& view() { return *coreView; }
    juce::File tempChild(const juce::String& name) { return temp.getChild(name); }
    oc::OVLookAndFeel look;
    oc::ILibrary::Ptr lib;
};

/** A stand-in for JUCE's ALSA type with a desktop's worth of output names; it counts the devices made. */
class ThirtyAlsaNames : public juce::AudioIODeviceType
{
public:
    explicit ThirtyAlsaNames(std::atomic<int>& c) : juce::AudioIODeviceType("ALSA"), created(c)
    {
        names = {"Default ALSA Output (currently PipeWire Media Server)", "PipeWire Sound Server",
                 "PulseAudio Sound Server"};
        for (int i = 0; names.size() < 30; ++i)
        {
            names.add("HDA Intel PCH, ALC892 Analog; Front output " + juce::String(i));
            names.add("HDA Intel PCH, HDMI " + juce::String(i) + "; HDMI Audio Output");
            names.add("USB Audio CODEC " + juce::String(i) + "; USB Audio");
        }
        names.add("bluez_sink.00_11_22");
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool input) const override
    {
        return input ? juce::StringArray() : names;
    }
    int getDefaultDeviceIndex(bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice(juce::AudioIODevice* d, bool asInput) const override
    {
        return asInput || d == nullptr ? -1 : names.indexOf(d->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& output, const juce::String&) override
    {
        ++created;
        return new oc::VirtualAudioIODevice(output, "ALSA", {});
    }

    juce::StringArray names;
    std::atomic<int>& created;
};

void BM_RoutingPanelOverThirtyAlsaNames(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::atomic<int> created{0};
    BenchCore core;
    oc::AudioDeviceTypeRegistry::set("ALSA", [&] { return std::make_unique<ThirtyAlsaNames>(created); });
    core.open();
    auto* manager = core.view().getCore().getIMixer()->getDeviceManager();
    manager->setCurrentAudioDeviceType("ALSA", true);
    const int before = created.load();
    size_t rows = 0;
    for (auto _ : state)
    {
        oc::RoutingPanel panel(core.view());
        panel.setSize(400, 120);
        juce::Image image(juce::Image::ARGB, 400, 120, true);
        juce::Graphics g(image);
        panel.paintEntireComponent(g, false);
        rows = panel.getOutputs().size();
    }
    state.counters["devicesCreated"] = created.load() - before;
    state.counters["rows"] = (double) rows;
}
BENCHMARK(BM_RoutingPanelOverThirtyAlsaNames)->Unit(benchmark::kMillisecond);

/** Counts the bar's paints; its parent records any paint that reached outside the bar. */
class CountingBar : public oc::SeekBar
{
public:
    using oc::SeekBar::SeekBar;
    void paint(juce::Graphics& g) override
    {
        ++paints;
        oc::SeekBar::paint(g);
    }
    int paints = 0;
};

class Holder : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::white);
        if (child != nullptr && !child->getBounds().contains(g.getClipBounds()))
            ++paintsOutsideTheBar;
    }
    juce::Component* child = nullptr;
    int paintsOutsideTheBar = 0;
};

void BM_SeekBarPaintsOverSixtySecondsOfPlayback(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    oc::VirtualAudioIODevice::Setup fast;
    fast.speed = 10.0; // 60 s of playback in about 6 s
    fast.defaultSampleRate = 44100.0;
    BenchCore core; // its Virtual type is replaced by a faster one before the core is made
    oc::AudioDeviceTypeRegistry::set(oc::VirtualAudioIODeviceType::typeName,
                                     [fast] { return std::make_unique<oc::VirtualAudioIODeviceType>(fast); });
    auto file = makeTone(core.tempChild("tone.mp3"), 75);
    core.open();
    auto& mixer = *core.view().getCore().getIMixer();

    int paints = 0, outside = 0;
    for (auto _ : state)
    {
        Holder holder;
        CountingBar bar(core.view());
        holder.child = &bar;
        holder.addAndMakeVisible(bar);
        orvane_test::OnScreen screen(holder, 346, 60);
        holder.setBounds(0, 0, 346, 60);
        bar.setBounds(0, 15, 346, 30);

        auto stream = playFile(core.view(), file);
        orvane_test::pumpUntil([&] { return bar.getLength() > 0 && bar.getPosition() > 0; }, 20000);
        // The window's first showing is no paint of the bar's: on a loaded machine the server's exposure came
        // after a fixed wait and was counted as a repaint reaching outside the bar.
        screen.waitForExposure();
        const auto start = bar.getPosition();
        bar.paints = 0;
        holder.paintsOutsideTheBar = 0;
        orvane_test::pumpUntil([&] { return bar.getPosition() - start >= 60 * 44100; }, 60000);
        paints = bar.paints;
        outside = holder.paintsOutsideTheBar;
        mixer.SetCurrentSource(nullptr, 0.0f, 0.0f);
        mixer.SetPlay(false);
        bar.aboutToClose();
    }
    state.counters["paintsIn60s"] = paints;
    state.counters["paintsOutsideTheBar"] = outside;
}
BENCHMARK(BM_SeekBarPaintsOverSixtySecondsOfPlayback)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

namespace
{
/** The transport panel of the column on screen, listening to a real core. */
struct ShownTransport
{
    explicit ShownTransport(oc::CoreView& view) : panel(view), screen(panel, 346, 210)
    {
        panel.setBounds(0, 0, 346, 210);
        view.flush();
    }
    ~ShownTransport() { panel.aboutToClose(); }
    oc::TransportPanel panel;
    orvane_test::OnScreen screen;
};

void BM_TransportPlayStateEventToRepaintedPanel(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchCore core;
    core.open();
    ShownTransport shown(core.view());
    auto& mixer = *core.view().getCore().getIMixer();
    juce::Image image(juce::Image::ARGB, 346, 210, true);
    bool play = true;
    for (auto _ : state)
    {
        mixer.SetPlay(play);
        orvane_test::pumpUntil([&] { return shown.panel.isPlaying() == play; }, 5000);
        juce::Graphics g(image);
        shown.panel.paintEntireComponent(g, false);
        play = !play;
    }
    mixer.SetPlay(false);
}
BENCHMARK(BM_TransportPlayStateEventToRepaintedPanel)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TransportIdleWhilePlaying(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchCore core;
    auto file = makeTone(core.tempChild("idle.mp3"), 40);
    core.open();
    // Argument 0 plays without the panel: the share that the core's own messages take.
    std::unique_ptr<ShownTransport> shown;
    if (state.range(0) != 0)
        shown = std::make_unique<ShownTransport>(core.view());
    auto stream = playFile(core.view(), file);
    orvane_test::idleFor(1500);
    double share = 0.0;
    for (auto _ : state)
    {
        const double cpu = threadCpuSeconds();
        const auto wall = juce::Time::getMillisecondCounterHiRes();
        orvane_test::idleFor(10000);
        share = (threadCpuSeconds() - cpu) / ((juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0);
    }
    state.counters["messageThreadCpuPercent"] = 100.0 * share;
    shown.reset();
    core.view().getCore().getIMixer()->SetCurrentSource(nullptr, 0.0f, 0.0f);
    core.view().getCore().getIMixer()->SetPlay(false);
}
BENCHMARK(BM_TransportIdleWhilePlaying)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
