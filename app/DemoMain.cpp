// The engine, headless, against a local demo: the station directory stand-in and an ICY server on 127.0.0.1
// playing a programme of generated songs with real title changes. The engine activates the station, plays it
// (ALSA, or the Virtual device without a sound card), records every song into the library and prints what
// happens until Ctrl-C or --seconds N.
#include <oc_engine/core/OVCoreImp.h>
#include <oc_engine/core/StreamManagerImpl.h>

#include <oc_basics/db/Database.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/native/ReachabilityMonitor.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_data/radio/RadioRepository.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>

namespace
{
std::atomic<bool> interrupted{false};

void print(const juce::String& line)
{
    std::printf("[%s] %s\n", juce::Time::getCurrentTime().formatted("%H:%M:%S").toRawUTF8(),
                line.toRawUTF8());
    std::fflush(stdout);
}

/** The local stations are on 127.0.0.1: the network counts as reachable whatever the routes say. */
class LoopbackMonitor : public oc::IReachabilityMonitor
{
public:
    void Start(std::function<void()>) override {}
    void Stop() override {}
    Status CurrentStatus() override { return eReachableViaWiFi; }
};

/** One fixture script on 127.0.0.1, stopped with the demo. */
class LocalServer
{
public:
    LocalServer(const juce::String& script, juce::StringArray args, const juce::File& folder)
    {
        const auto portFile = folder.getNonexistentChildFile("port", ".txt");
        juce::StringArray command{"/usr/bin/python3",
                                  juce::File(ORVANE_FIXTURES_DIR).getChildFile(script).getFullPathName(),
                                  "--port-file", portFile.getFullPathName()};
        command.addArray(args);
        process.start(command, 0);
        for (int i = 0; i < 200 && port == 0; ++i)
        {
            juce::Thread::sleep(25);
            port = portFile.loadFileAsString().trim().getIntValue();
        }
    }
    ~LocalServer() { process.kill(); }
    juce::String url(const juce::String& path) const
    {
        return "http://127.0.0.1:" + juce::String(port) + path;
    }
    bool isRunning() const { return port != 0; }

private:
    juce::ChildProcess process;
    int port = 0;
};

/** Six songs of 20 s, a tone each, with a short silence between them; 128 kbit/s MP3. */
juce::File makeProgramme(const juce::File& folder, juce::StringArray& titles, juce::Array<double>& starts)
{
    const auto out = folder.getChildFile("programme.mp3");
    juce::StringArray args{"ffmpeg", "-v", "error", "-y"};
    juce::String graph;
    const double frequencies[] = {330, 440, 523, 392, 587, 494};
    const char* names[] = {"Demo Band - First Light",      "The Testers - Loopback Blues",
                           "Orvane Trio - Cut Here",       "Silence Co - Between Songs",
                           "Tone Gen - Sine of the Times", "Last Act - Goodnight"};
    double at = 0;
    int inputs = 0;
    for (int i = 0; i < 6; ++i)
    {
        args.addArray({"-f", "lavfi", "-i",
                       "sine=frequency=" + juce::String(frequencies[i]) + ":sample_rate=44100:duration=20"});
        args.addArray({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono:d=0.8"});
        graph << "[" << inputs << ":a]volume=0.4[s" << inputs << "];[" << inputs + 1 << ":a]anull[s"
              << inputs + 1 << "];";
        inputs += 2;
        titles.add(names[i]);
        starts.add(at);
        at += 20.8;
    }
    for (int i = 0; i < inputs; ++i)
        graph << "[s" << i << "]";
    graph << "concat=n=" << inputs << ":v=0:a=1,aformat=sample_rates=44100:channel_layouts=stereo[out]";
    args.addArray({"-filter_complex", graph, "-map", "[out]", "-c:a", "libmp3lame", "-b:a", "128k",
                   "-write_xing", "0", "-f", "mp3", out.getFullPathName()});
    juce::ChildProcess ffmpeg;
    if (!ffmpeg.start(args, 0) || !ffmpeg.waitForProcessToFinish(120000) || ffmpeg.getExitCode() != 0)
        return {};
    return out;
}

juce::String stateName(oc::IStreamManager::State s)
{
    static const char* names[] = {"no network allowed", "storage low", "recording disabled", "paused",
                                  "recording",          "buffering",   "undecided"};
    return (s >= 0 && s <= 6) ? names[s] : "?";
}

juce::String describe(const oc::ITrackRef::Ptr& ref)
{
    auto track = ref != nullptr ? ref->getITrack() : nullptr;
    if (track == nullptr)
        return "?";
    auto artist = track->getArtist();
    return (artist != nullptr ? artist->Name() + " - " : juce::String()) + track->getTitle();
}

/** Prints what the engine does; every event arrives on the GUI queue. */
class Console : public oc::ILibrary::Listener,
                public oc::IStreamManager::Listener,
                public oc::IAudioStream2::Listener
{
public:
    void onLibraryLoaded() override { print("library loaded"); }
    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source, oc::TrackList::Ptr,
                                       bool, oc::IAudioSource::Ptr, bool, bool) override
    {
        if (source != nullptr)
            print("station activated: " + source->getName());
    }
    void onLibraryAddTrackRef(oc::ITrackRef::Ptr ref) override
    {
        refs.push_back(ref);
        print("new title, recording: " + describe(ref));
    }
    void onStreamManagerStreamingStateChanged(oc::OVTrackSource::Ptr, oc::IStreamManager::State s) override
    {
        print("capture: " + stateName(s));
    }
    void onStreamManagerMessage(juce::String url, juce::String text) override { print("station: " + text); }
    void OnPlayPos(oc::IAudioStream2::Ptr, juce::int64 frame) override { position = frame; }

    /** Once a second: finished recordings and the playing position. */
    void poll(oc::ITransport* transport)
    {
        for (auto& ref : refs)
        {
            auto medium = ref->getITrackMedia();
            if (medium != nullptr && medium->getWritingHasFinished() &&
                reported.insert({ref.get(), true}).second)
                print(juce::String::formatted("recording finished: %.1f s, %lld bytes, %s",
                                              medium->getLengthInSeconds(), (long long) medium->getFileSize(),
                                              medium->getFile().getFileName().toRawUTF8()));
        }
        auto stream = transport != nullptr ? transport->getCurrentStream() : nullptr;
        if (stream != watched)
        {
            if (watched != nullptr)
                watched->removeListener(this);
            watched = stream;
            position = 0;
            if (watched != nullptr)
            {
                watched->addListener(this, queue);
                print("playing: " + describe(watched->getITrackRef()));
            }
        }
        if (watched != nullptr && ++ticks % 5 == 0)
            print(juce::String::formatted("position: %.1f s", double(position) / 44100.0));
    }
    void stop()
    {
        if (watched != nullptr)
            watched->removeListener(this);
        watched = nullptr;
    }
    kt::CallQueue* queue = nullptr;

private:
    std::vector<oc::ITrackRef::Ptr> refs;
    std::map<void*, bool> reported;
    oc::IAudioStream2::Ptr watched;
    std::atomic<juce::int64> position{0};
    int ticks = 0;
};
/** The local station directory and one station playing the demo programme; HomePageUrl points at them. */
bool startLocalDemo(const juce::File& folder, std::unique_ptr<LocalServer>& icy,
                    std::unique_ptr<LocalServer>& directory)
{
    print("making the demo programme (six songs of 20 s) ...");
    juce::StringArray titles;
    juce::Array<double> starts;
    const auto programme = makeProgramme(folder, titles, starts);
    if (!programme.existsAsFile())
    {
        print("could not make the programme: is ffmpeg installed?");
        return false;
    }
    juce::Array<juce::var> titleList;
    for (int i = 0; i < titles.size(); ++i)
    {
        auto* t = new juce::DynamicObject();
        t->setProperty("at",
                       (juce::int64)((starts[i] + 1.0) * 16000)); // titles come a second late, as on air
        t->setProperty("text", "StreamTitle='" + titles[i] + "';");
        titleList.add(t);
    }
    auto* route = new juce::DynamicObject();
    auto* audio = new juce::DynamicObject();
    audio->setProperty("file", programme.getFullPathName());
    route->setProperty("audio", audio);
    route->setProperty("metaint", 8000);
    route->setProperty("titles", titleList);
    route->setProperty("rate", 16000); // real time
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", route);
    auto* icyConfig = new juce::DynamicObject();
    icyConfig->setProperty("routes", routes);
    icy = std::make_unique<LocalServer>("icy/icy_server.py",
                                        juce::StringArray{"--config-json",
                                                          juce::JSON::toString(juce::var(icyConfig), true),
                                                          "--lifetime", "86400"},
                                        folder);

    auto* stream = new juce::DynamicObject();
    stream->setProperty("id", 1001);
    stream->setProperty("rid", 101);
    stream->setProperty("url", icy->url("/stream"));
    stream->setProperty("ac", true);
    stream->setProperty("fmt", 1);
    stream->setProperty("br", 128);
    auto* stationObject = new juce::DynamicObject();
    stationObject->setProperty("id", 101);
    stationObject->setProperty("tx", "Orvane Demo FM");
    stationObject->setProperty("st", "Demo");
    stationObject->setProperty("ac", true);
    stationObject->setProperty("br", 128);
    auto* streams = new juce::DynamicObject();
    streams->setProperty("101", juce::Array<juce::var>{juce::var(stream)});
    auto* data = new juce::DynamicObject();
    data->setProperty("stations", juce::Array<juce::var>{juce::var(stationObject)});
    data->setProperty("streams", streams);
    const auto dataFile = folder.getChildFile("stations.json");
    dataFile.replaceWithText(juce::JSON::toString(juce::var(data)));
    directory = std::make_unique<LocalServer>(
        "webapi/webapi_server.py",
        juce::StringArray{"--data", dataFile.getFullPathName(), "--lifetime", "86400"}, folder);
    if (!icy->isRunning() || !directory->isRunning())
    {
        print("the local servers did not start (python3 in /usr/bin?)");
        return false;
    }
    oc::Options::HomePageUrl(directory->url(""));
    print("station directory: " + directory->url("") + ", station stream: " + icy->url("/stream"));

    return true;
}
} // namespace

int main(int argc, char** argv)
{
    int seconds = 0;
    juce::int64 stationID =
        0; // a station of the configured directory (HomePageUrl) instead of the local demo
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (juce::String(argv[i]) == "--seconds")
            seconds = juce::String(argv[i + 1]).getIntValue();
        if (juce::String(argv[i]) == "--station")
            stationID = juce::String(argv[i + 1]).getLargeIntValue();
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::signal(SIGINT, [](int) { interrupted = true; });
    std::signal(SIGTERM, [](int) { interrupted = true; });

    // A data folder of its own unless one is given, so the demo never touches the user's library.
    juce::TemporaryFile tempFolder("orvane-demo");
    const auto folder = tempFolder.getFile();
    folder.createDirectory();
    if (juce::SystemStats::getEnvironmentVariable("ORVANE_DATA_DIR", {}).isEmpty())
        setenv("ORVANE_DATA_DIR", folder.getChildFile("data").getFullPathName().toRawUTF8(), 1);
    oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
    oc::Options::Init("Orvane for Linux", "1.2", "34");
    oc::Options::UpgradeDB(11);
    oc::Options::Load();
    oc::Options::RecordingMode(1); // a headless engine has no foreground: record always
    oc::OCHttp::Init();
    print("data folder: " + oc::Options::AppDataDirectory().getFullPathName());

    std::unique_ptr<LocalServer> icy, directory;
    if (stationID == 0)
    {
        stationID = 101;
        if (!startLocalDemo(folder, icy, directory))
            return 1;
    }
    else
    {
        print("station " + juce::String(stationID) + " of the directory at " + oc::Options::HomePageUrl());
    }

    // The station as the library knows it after the user picked it in the directory.
    juce::int64 radioID = 0;
    {
        auto db = oc::Database::Create(oc::Options::DatabaseFile());
        oc::RadioRepository radios;
        radios.Init(db);
        auto radio = oc::Radio::New();
        radio->setName(icy != nullptr ? juce::String("Orvane Demo FM")
                                      : "Station " + juce::String(stationID));
        radio->setServerID(stationID);
        radios.Insert(radio);
        radioID = radio->getID();
    }

    {
        kt::GuiCallQueue queue;
        oc::BufferPoolHolder::Ptr pool = oc::BufferPoolHolder::New();
        juce::ReferenceCountedObjectPtr<oc::VoteProvider> activity = new oc::VoteProvider();
        std::unique_ptr<oc::IOVCore> core(oc::IOVCore::New(
            queue, pool, activity,
            icy != nullptr ? oc::INetworkReachabilityProvider::New(std::make_unique<LoopbackMonitor>())
                           : oc::INetworkReachabilityProvider::New()));
        if (auto* device = core->getIMixer()->getDeviceManager()->getCurrentAudioDevice())
            print("audio output: " + device->getTypeName() + " / " + device->getName() +
                  (device->getTypeName() == "Virtual"
                       ? " (no sound card found: playing to the Virtual device)"
                       : ""));

        Console console;
        console.queue = &queue;
        core->openLibrary(oc::Options::DatabaseFile().getFullPathName());
        auto library = dynamic_cast<oc::OVCoreImp*>(core.get())->getLibrary();
        library->addListener(&console, queue);
        core->getIStreamManager()->addListener(&console, queue);
        library->setActive(radioID, oc::Radio::nodeKind, true, false, true);

        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        double nextPoll = 0;
        while (!interrupted && (seconds <= 0 || juce::Time::getMillisecondCounterHiRes() < end))
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
            if (juce::Time::getMillisecondCounterHiRes() >= nextPoll)
            {
                console.poll(core->getTransport());
                nextPoll = juce::Time::getMillisecondCounterHiRes() + 1000;
            }
        }

        print("shutting down ...");
        console.stop();
        library->removeListener(&console);
        core->getIStreamManager()->removeListener(&console);
        library = nullptr;
        core->shutdown();
        core.reset();
        queue.flush();
        activity->Close();
        activity->Stop();
        queue.close();
    }
    print("done");
    oc::Options::Close();
    return 0;
}
