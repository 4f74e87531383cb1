// The engine recording one 128 kbit/s station served on loopback in real time, as the program runs it: the
// time from opening the library to the first recorded byte, and the CPU the whole engine uses meanwhile
// (capture, playback of the recording on the Virtual device, library) per hour of stream.
#include "oc_engine/recording/RecorderFixtures.h"
#include <common/IcyTestServer.h>

#include <oc_basics/native/ReachabilityMonitor.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>
#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_data/radio/RadioRepository.h>
#include <oc_engine/core/OVCoreImp.h>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <sys/resource.h>

namespace
{
// Reports WiFi at all times and never calls the callback passed to Start, so the engine sees one
// unchanging connection whatever the state of the machine's network.
class Reachable : public oc::IReachabilityMonitor
{
public:
    void Start(std::function<void()>) override {}
    void Stop() override {}
    Status CurrentStatus() override { return eReachableViaWiFi; }
};

// Collects the entries the library announces and is then polled for the first one with data on
// disk. The mutex allows the announcement and the poll to come from different threads.
class FirstBytes : public oc::ILibrary::Listener
{
public:
    void onLibraryAddTrackRef(oc::ITrackRef::Ptr ref) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        refs.push_back(ref);
    }
    // Goes through all collected entries, since the first to receive data need not be the first
    // announced. An entry may have no medium, hence the null check, and the size is read from the
    // file itself rather than from a counter.
    bool hasRecorded()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (auto& r : refs)
            if (auto m = r->getITrackMedia(); m != nullptr && m->getFile().getSize() > 0)
                return true;
        return false;
    }

private:
    std::mutex mutex;
    std::vector<oc::ITrackRef::Ptr> refs;
};

// User plus system time of all threads in this process, so a difference between two readings
// includes the message loop run by pumpUntil. The microsecond parts are added as fractions: 2 s
// and 500,000 µs give 2.5.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the message loop in slices of 2 ms until the condition holds, and returns false once the
// time is up. The condition is tested before the clock, so one that already holds succeeds without
// dispatching anything. The test thread has to keep dispatching here, because a plain sleep would
// stop messages from being delivered.
template <class Condition>
bool pumpUntil(Condition&& condition, double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

/** A data folder, a station of one long song on loopback at 16000 bytes/s, and the directory stand-in. */
struct Station
{
    Station()
    {
        ::setenv("ORVANE_DATA_DIR", folder.getChild("data").getFullPathName().toRawUTF8(), 1);
        // Earlier options are closed and the credential store is set before Init. The storage
        // folder and recording mode are set after Load, so loaded values cannot replace them.
        oc::Options::Close();
        oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
        oc::Options::Init("Orvane bench", "1", "1");
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        oc::Options::StorageDirectory(folder.getChild("storage"));
        oc::Options::RecordingMode(1);
        const auto audio = orvane_test::makeProgramme(folder, "song", {{440, 120, 0.4, 0}});
        // The objects made with new are reference counted: the juce::var that each is stored in
        // takes ownership, so nothing is deleted by hand.
        auto* route = new juce::DynamicObject();
        auto* source = new juce::DynamicObject();
        source->setProperty("file", audio.getFullPathName());
        route->setProperty("audio", source);
        // At 16,000 bytes a second, which is 128 kbit/s, an interval of 8,000 bytes puts a
        // metadata block into the stream twice a second.
        route->setProperty("metaint", 8000);
        route->setProperty("rate", 16000);
        auto* title = new juce::DynamicObject();
        title->setProperty("at", 0);
        title->setProperty("text", "StreamTitle='Bench - Song';");
        route->setProperty("titles", juce::Array<juce::var>{juce::var(title)});
        auto* routes = new juce::DynamicObject();
        routes->setProperty("/stream", route);
        auto* config = new juce::DynamicObject();
        config->setProperty("routes", routes);
        config->setProperty("lifetime", 600);
        icy = std::make_unique<orvane_test::IcyTestServer>(juce::var(config), 600.0);
        // Needs the URL of the running server, so the server is created first.
        directory = std::make_unique<orvane_test::StreamDirectory>(icy->url("/stream"));
        // The station has to be in the database before runEngine opens the same file. Its ID is
        // read after the insert and later passed to setActive.
        auto db = oc::Database::Create(oc::Options::DatabaseFile());
        oc::RadioRepository radios;
        radios.Init(db);
        auto radio = oc::Radio::New();
        radio->setName("Bench FM");
        radio->setServerID(101);
        radios.Insert(radio);
        radioID = radio->getID();
    }
    // Declared first and therefore destroyed last, after the server that streams a file from it.
    orvane_test::TempFolder folder;
    std::unique_ptr<orvane_test::IcyTestServer> icy;
    std::unique_ptr<orvane_test::StreamDirectory> directory;
    juce::int64 radioID = 0;
};

/** One engine run: open, activate, wait for the first recorded byte, optionally record on, shut down. */
void runEngine(Station& station, double recordSeconds, double& startup, double& cpu)
{
    // Declared before the core, so the queue is still there when the core is destroyed.
    kt::GuiCallQueue queue;
    juce::ReferenceCountedObjectPtr<oc::VoteProvider> activity = new oc::VoteProvider();
    std::unique_ptr<oc::IOVCore> core(
        oc::IOVCore::New(queue, oc::BufferPoolHolder::New(), activity,
                         oc::INetworkReachabilityProvider::New(std::make_unique<Reachable>())));
    FirstBytes bytes;
    // The clock starts after the core has been constructed, so the startup time covers opening the
    // library, activating the station and waiting for data.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    core->openLibrary(oc::Options::DatabaseFile().getFullPathName());
    auto library = dynamic_cast<oc::OVCoreImp*>(core.get())->getLibrary();
    // Registered before the station is activated, so the first entry cannot be missed.
    library->addListener(&bytes, queue);
    library->setActive(station.radioID, oc::Radio::nodeKind, true, false, true);
    pumpUntil([&] { return bytes.hasRecorded(); }, 30);
    startup = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (recordSeconds > 0)
    {
        const double before = cpuSeconds();
        // The condition never holds, which turns this into a message loop of fixed length. The CPU
        // readings on either side leave out the cost of starting up; with recordSeconds at 0, cpu
        // keeps the caller's value.
        pumpUntil([] { return false; }, recordSeconds);
        cpu = cpuSeconds() - before;
    }
    // The listener goes first because it is a local object, then the library pointer is dropped
    // before the core shuts down. The queue is flushed once the core is gone and closed last.
    library->removeListener(&bytes);
    library = nullptr;
    core->shutdown();
    core.reset();
    queue.flush();
    activity->Close();
    activity->Stop();
    queue.close();
}

// The three runs share one Station, so the later ones open the library file that the earlier ones
// have left behind.
void BM_EngineStartupToFirstRecordedByte(benchmark::State& state)
{
    // Must come first: pumpUntil needs the message manager, and being declared first it also
    // outlives the station.
    juce::ScopedJuceInitialiser_GUI juce;
    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly virtualOnly{oc::VirtualAudioIODevice::Setup{}};
    Station station;
    for (auto _ : state)
    {
        double startup = 0, cpu = 0;
        runEngine(station, 0, startup, cpu);
        state.SetIterationTime(startup);
    }
}
BENCHMARK(BM_EngineStartupToFirstRecordedByte)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The value reported as time is CPU seconds, not elapsed time.
void BM_EngineCpuWhileRecordingOneStation(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly virtualOnly{oc::VirtualAudioIODevice::Setup{}};
    Station station;
    const double seconds = 20;
    double cpu = 0;
    for (auto _ : state)
    {
        double startup = 0;
        runEngine(station, seconds, startup, cpu);
        state.SetIterationTime(cpu);
    }
    // If 20 s of recording used 0.5 s of CPU, this gives 90 s per hour of stream, and the next
    // line gives 2.5 percent of one core.
    state.counters["cpu_s_per_stream_hour"] = cpu / seconds * 3600.0;
    state.counters["cpu_percent"] = cpu / seconds * 100.0;
}
BENCHMARK(BM_EngineCpuWhileRecordingOneStation)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace
