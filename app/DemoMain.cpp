// The engine, headless, against a local demo: the station directory stand-in and an ICY server on 127.0.0.1
// playing a programme of generated songs with real title changes. The engine activates the station, plays it
// (ALSA, or the Virtual device without a sound card), records every song into the library and prints what
// happens until Ctrl-C or --seconds N.
#include "demo/LocalDemo.h"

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
// The signal handlers set this and the main loop reads it. A handler can safely do little more
// than store a flag, so the whole shutdown runs on the main thread.
std::atomic<bool> interrupted{false};

void print(const juce::String& line)
{
    std::printf("[%s] %s\n", juce::Time::getCurrentTime().formatted("%H:%M:%S").toRawUTF8(),
                line.toRawUTF8());
    // Without the flush, output into a pipe or a file would sit in stdio's buffer and show up long
    // after the event.
    std::fflush(stdout);
}

juce::String stateName(oc::IStreamManager::State s)
{
    // The enum's number is the index, so these names have to stay in the order of
    // oc::IStreamManager::State: 4 gives "recording". A value outside 0 to 6 gives "?" instead of
    // reading past the array.
    static const char* names[] = {"no network allowed", "storage low", "recording disabled", "paused",
                                  "recording",          "buffering",   "undecided"};
    return (s >= 0 && s <= 6) ? names[s] : "?";
}

juce::String describe(const oc::ITrackRef::Ptr& ref)
{
    // A missing reference and a reference without a track both end as "?"; a track without an
    // artist prints its title alone.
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
        // Kept for the whole run, because poll() looks at each reference again until its recording
        // is finished.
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
        // The insert stands last in the condition, so a recording is marked as reported only once
        // it has finished, and `second` is true just the first time. The raw pointer works as a
        // key because refs holds a reference, which stops the address from being reused.
        for (auto& ref : refs)
        {
            auto medium = ref->getITrackMedia();
            if (medium != nullptr && medium->getWritingHasFinished() &&
                reported.insert({ref.get(), true}).second)
                print(juce::String::formatted("recording finished: %.1f s, %lld bytes, %s",
                                              medium->getLengthInSeconds(), (long long) medium->getFileSize(),
                                              medium->getFile().getFileName().toRawUTF8()));
        }
        // The current stream is compared with the one from the last poll. On a change, to or from
        // null as well, the listener moves across and the position starts at 0, so that the old
        // stream's last frame isn't printed for the new one.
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
        // ticks counts only while a stream is watched, so a line appears about every five seconds
        // of playing. Frames are divided by a fixed 44100: frame 441000 prints as 10.0 s.
        if (watched != nullptr && ++ticks % 5 == 0)
            print(juce::String::formatted("position: %.1f s", double(position) / 44100.0));
    }
    // Has to run while the stream and the queue still exist; main calls it before it shuts the
    // core down.
    void stop()
    {
        if (watched != nullptr)
            watched->removeListener(this);
        watched = nullptr;
    }
    // Borrowed from main, and to be set before the first poll(), which passes it to addListener.
    kt::CallQueue* queue = nullptr;

private:
    std::vector<oc::ITrackRef::Ptr> refs;
    std::map<void*, bool> reported;
    oc::IAudioStream2::Ptr watched;
    std::atomic<juce::int64> position{0};
    int ticks = 0;
};
} // namespace

int main(int argc, char** argv)
{
    // Zero or less means no time limit.
    int seconds = 0;
    juce::int64 stationID =
        0; // a station of the configured directory (HomePageUrl) instead of the local demo
    // The loop stops one short of the end, so argv[i + 1] exists; an option in last place without
    // a value is ignored. Text that isn't a number reads as 0, which is the default of both
    // options.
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
    // TemporaryFile only picks a name, so the folder has to be created before the demo writes its
    // files there.
    const auto folder = tempFolder.getFile();
    folder.createDirectory();
    // A value that is already set wins. Otherwise the variable is set here, ahead of the Options
    // calls that open the data folder.
    if (juce::SystemStats::getEnvironmentVariable("ORVANE_DATA_DIR", {}).isEmpty())
        setenv("ORVANE_DATA_DIR", folder.getChildFile("data").getFullPathName().toRawUTF8(), 1);
    oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
    oc::Options::Init("Orvane for Linux", "1.2", "34");
    oc::Options::UpgradeDB(11);
    oc::Options::Load();
    oc::Options::RecordingMode(1); // a headless engine has no foreground: record always
    oc::OCHttp::Init();
    print("data folder: " + oc::Options::AppDataDirectory().getFullPathName());

    orvane_demo::LocalDemo demo;
    // ID 0 stands for "no station given" and so selects the local demo.
    const bool local = stationID == 0;
    if (local)
    {
        stationID = orvane_demo::LocalDemo::firstStationID;
        if (!demo.start(folder, print))
            return 1;
        // The address contains the port the server reported, so it is known only after start() has
        // succeeded.
        oc::Options::HomePageUrl(demo.directoryUrl());
        orvane_demo::LocalDemo::keepEveryRecording();
    }
    else
    {
        print("station " + juce::String(stationID) + " of the directory at " + oc::Options::HomePageUrl());
    }

    // The station as the library knows it after the user picked it in the directory.
    juce::int64 radioID = 0;
    // Both branches end with the library's own ID of the station, which is not the directory's
    // stationID; setActive below takes the library's. The database object of the other branch is
    // gone again before the core opens the same file.
    if (local)
        radioID = orvane_demo::LocalDemo::addStationsToLibrary(oc::Options::DatabaseFile());
    else
    {
        auto db = oc::Database::Create(oc::Options::DatabaseFile());
        oc::RadioRepository radios;
        radios.Init(db);
        auto radio = oc::Radio::New();
        radio->setName("Station " + juce::String(stationID));
        radio->setServerID(stationID);
        radios.Insert(radio);
        radioID = radio->getID();
    }

    {
        // Declared first in this block, so it is destroyed last: the core and the listeners are
        // given it by reference. The block itself ends before Options::Close().
        kt::GuiCallQueue queue;
        oc::BufferPoolHolder::Ptr pool = oc::BufferPoolHolder::New();
        juce::ReferenceCountedObjectPtr<oc::VoteProvider> activity = new oc::VoteProvider();
        std::unique_ptr<oc::IOVCore> core(oc::IOVCore::New(
            queue, pool, activity,
            local ? oc::INetworkReachabilityProvider::New(std::make_unique<orvane_demo::LoopbackMonitor>())
                  : oc::INetworkReachabilityProvider::New()));
        if (auto* device = core->getIMixer()->getDeviceManager()->getCurrentAudioDevice())
            print("audio output: " + device->getTypeName() + " / " + device->getName() +
                  (device->getTypeName() == "Virtual"
                       ? " (no sound card found: playing to the Virtual device)"
                       : ""));

        // The listeners are added before setActive, so that the events of the activation reach the
        // console.
        Console console;
        console.queue = &queue;
        core->openLibrary(oc::Options::DatabaseFile().getFullPathName());
        // getLibrary() is reached through the implementation class, hence the cast from the
        // interface.
        auto library = dynamic_cast<oc::OVCoreImp*>(core.get())->getLibrary();
        library->addListener(&console, queue);
        core->getIStreamManager()->addListener(&console, queue);
        library->setActive(radioID, oc::Radio::nodeKind, true, false, true);

        // With --seconds 30 this lies 30000 ms ahead; without a limit the loop condition never
        // looks at it.
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        double nextPoll = 0;
        while (!interrupted && (seconds <= 0 || juce::Time::getMillisecondCounterHiRes() < end))
        {
            // Queued events are delivered in here. The 100 ms slice also bounds how long a signal
            // or the time limit waits to be noticed.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
            if (juce::Time::getMillisecondCounterHiRes() >= nextPoll)
            {
                console.poll(core->getTransport());
                // Counted from the end of the poll, so a slow poll doesn't cause a burst of
                // further ones. The initial 0 makes the first poll run after the first slice.
                nextPoll = juce::Time::getMillisecondCounterHiRes() + 1000;
            }
        }

        print("shutting down ...");
        // Listeners go first, then the library reference, then the core, all while the queue is
        // still open. The flush deals with what the core left in the queue, and the queue closes
        // only after the activity provider has stopped.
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
