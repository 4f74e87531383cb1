/*
 * Tests when the stream manager records, which state it reports and what it asks of the library.
 * The first tests call its decision functions with plain inputs. The fixture then runs a manager
 * on its own worker: a test delivers library or mixer events, switches the network or changes an
 * option, and the outcome shows in listener events on a separate queue, in the capture count or in
 * the scripted library's requests. The last test feeds a recorder from a local ICY server to see
 * which messages get through. Recording options are static, so tests that change them save the old
 * values and put them back.
 */
#include "EngineFakes.h"

#include "oc_engine/recording/RecorderFixtures.h"
#include <common/IcyTestServer.h>

#include <common/Eventually.h>
#include <common/TempFolder.h>
#include <oc_engine/core/StreamManagerImpl.h>

#include <oc_basics/audio/BufferPoolHolder.h>
#include <oc_basics/settings/Options.h>
#include <oc_core/audio/IAudioStream2.h>

#include <gtest/gtest.h>

using orvane_test::eventually;
using orvane_test::ScriptedLibrary;
using orvane_test::ScriptedList;
using orvane_test::ScriptedMixer;
using orvane_test::SwitchedMonitor;
using Impl = oc::StreamManagerImpl;
using State = oc::IStreamManager::State;

TEST(StreamManagerDecision, NetworkAllowedOnWifiOrOnMobileDataUnlessWifiOnly)
{
    struct Case
    {
        bool wifi, wwan, wifiOnly, expected;
    };
    // Wi-Fi decides alone: with it the answer is true even when mobile data is up and wifiOnly is
    // set. Without it, mobile data counts only while wifiOnly is false, and with neither link the
    // answer is false either way.
    const Case cases[] = {{true, false, true, true},    {true, true, true, true},
                          {false, true, true, false},   {false, true, false, true},
                          {false, false, false, false}, {false, false, true, false},
                          {true, false, false, true}};
    for (const auto& c : cases)
        EXPECT_EQ(Impl::networkAllowed(c.wifi, c.wwan, c.wifiOnly), c.expected)
            << c.wifi << c.wwan << c.wifiOnly;
}

TEST(StreamManagerDecision, StartStopAndTheStatePrecedence)
{
    Impl::Inputs recordable; // Auto, foreground, on the network, few unplayed entries, room on disk
    recordable.mode = 0;
    recordable.net = true;
    recordable.foreground = true;
    recordable.needsMore = true;
    recordable.storageOK = true;
    recordable.listFull = false;
    EXPECT_TRUE(Impl::shouldStart(recordable));
    EXPECT_FALSE(Impl::shouldStop(recordable));

    struct Case
    {
        const char* name;
        std::function<void(Impl::Inputs&)> change;
        bool start, stop;
    };
    // Starting and stopping are separate questions, and both answers can be false: with needsMore
    // off and the list not full, an idle manager does not start, yet a running recorder is not
    // stopped. Only listFull on top of that stops it. No row expects both to be true.
    const Case cases[] = {
        {"recording off", [](auto& in) { in.mode = 2; }, false, true},
        {"no network", [](auto& in) { in.net = false; }, false, true},
        {"storage low", [](auto& in) { in.storageOK = false; }, false, true},
        {"background, not playing", [](auto& in) { in.foreground = false; }, false, true},
        {"background but always on",
         [](auto& in)
         {
             in.foreground = false;
             in.mode = 1;
         },
         true, false},
        {"background but playing",
         [](auto& in)
         {
             in.foreground = false;
             in.playing = true;
         },
         true, false},
        // A running recorder keeps going while the list is not full, however many entries are unplayed.
        {"enough unplayed", [](auto& in) { in.needsMore = false; }, false, false},
        {"enough unplayed, list full",
         [](auto& in)
         {
             in.needsMore = false;
             in.listFull = true;
         },
         false, true},
        {"live, not playing", [](auto& in) { in.live = true; }, false, true},
        {"live, playing",
         [](auto& in)
         {
             // A live source is judged by playback rather than disk space: storageOK is false here
             // and it still starts, while the row above, with room on disk but nothing playing,
             // must stop.
             in.live = true;
             in.playing = true;
             in.storageOK = false;
         },
         true, false},
    };
    for (const auto& c : cases)
    {
        // Work on a fresh copy, so that one row's change does not carry over into the next.
        auto in = recordable;
        c.change(in);
        EXPECT_EQ(Impl::shouldStart(in), c.start) << c.name;
        EXPECT_EQ(Impl::shouldStop(in), c.stop) << c.name;
    }

    // First match wins: 0, 1, 2, 3, 5, 4.
    struct StateCase
    {
        bool net, storage;
        int mode;
        bool stopped, noEntry;
        State expected;
    };
    // Each row clears just the condition that decided the row before and leaves the later ones
    // set, which pins the order. The first has no network, low storage, mode 2, stopped and no
    // entry, and gives eNoWifi; with net true the same values give eStorageLow, and so on until
    // nothing is left and the state is eStreamingActive.
    const StateCase states[] = {
        {false, false, 2, true, true, State::eNoWifi},
        {true, false, 2, true, true, State::eStorageLow},
        {true, true, 2, true, true, State::eRecordingDisabled},
        {true, true, 0, true, true, State::eStreamingPaused},
        {true, true, 0, false, true, State::eStreamBuffering},
        {true, true, 0, false, false, State::eStreamingActive},
    };
    for (const auto& s : states)
    {
        Impl::Inputs in;
        in.net = s.net;
        in.storageOK = s.storage;
        in.mode = s.mode;
        in.noCurrentEntry = s.noEntry;
        EXPECT_EQ(Impl::stateFor(in, s.stopped), s.expected) << (int) s.expected;
    }
}

TEST(StreamManagerDecision, InfoOnlyForTheFirstThreeStates)
{
    juce::ReferenceCountedObjectPtr<ScriptedLibrary> library = new ScriptedLibrary();
    ScriptedMixer mixer;
    auto reachability = oc::INetworkReachabilityProvider::New(
        std::make_unique<SwitchedMonitor>(std::make_shared<SwitchedMonitor::Network>()));
    auto tracker = oc::IEnvironmentTracker::New();
    // This manager is not started: getInfoForState has to answer from the state alone, without a
    // worker or a source.
    auto manager = oc::StreamManager::New(*library, mixer, *reachability, *tracker);
    for (int s = 0; s <= 6; ++s)
    {
        // The marker text shows whether the call wrote to its output parameters. For states above
        // 2 both strings must come back untouched, not emptied.
        juce::String title = "unchanged", description = "unchanged";
        manager->getInfoForState((State) s, title, description);
        EXPECT_EQ(title == "unchanged", s > 2) << s;
        EXPECT_EQ(description == "unchanged", s > 2) << s;
    }
}

namespace
{
// Collects what the manager reports. The callbacks run on the events queue while the test thread
// polls, hence the lock around the states and the atomic counter. Before the first report last()
// gives eUndecided, so a wait for another state cannot succeed too early.
class StateLog : public oc::IStreamManager::Listener
{
public:
    void onStreamManagerStreamingStateChanged(oc::OVTrackSource::Ptr, State s) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        states.push_back(s);
    }
    void onStreamManagerTrackSourceActivatedWithState(oc::OVTrackSource::Ptr, State) override
    {
        ++activations;
    }
    State last()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return states.empty() ? State::eUndecided : states.back();
    }
    std::atomic<int> activations{0};

private:
    std::mutex mutex;
    std::vector<State> states;
};

/** The stream manager on its own worker, fed by a scripted library and mixer and a switched network; the
    recorders it starts are real (they find no station directory and wait to reconnect). */
class StreamManagerTest : public ::testing::Test
{
protected:
    // The initializers read the old options before the body overwrites them. The options are set
    // and the listener is added before start(), so the worker begins with the test's values and
    // its first event is already heard.
    StreamManagerTest()
        : oldMode(oc::Options::RecordingMode()),
          oldStorage(oc::Options::StorageDirectory()),
          oldMinimum(oc::Options::MinimumRemainingStorage())
    {
        oc::Options::StorageDirectory(temp.getFile());
        oc::Options::RecordingMode(1); // always on: foreground and playback do not matter here
        reachability->Start();
        events.start(nullptr);
        manager = new Impl(*library, mixer, *reachability, *tracker);
        manager->addListener(&log, events);
        manager->start(true);
    }
    ~StreamManagerTest() override
    {
        // Teardown runs against the direction of the set-up: the manager was given references to
        // the library, mixer, reachability and tracker, so it is stopped and released while they
        // still exist. The events queue stops after it, and the options are restored last, when
        // the manager no longer runs on them.
        manager->removeListener(&log);
        manager->stop();
        manager = nullptr;
        events.stop(true);
        reachability->Stop();
        oc::Options::RecordingMode(oldMode);
        oc::Options::StorageDirectory(oldStorage);
        oc::Options::MinimumRemainingStorage(oldMinimum);
    }
    void activate(oc::OVTrackSource::Ptr source, oc::TrackList::Ptr list)
    {
        // The count is taken before the delivery, so an event that arrives at once is not missed.
        // Use this only for a source that differs from the active one: a repeated source sends no
        // activation, and the wait would time out.
        const int before = log.activations;
        library->deliver(
            [=](auto& l)
            { l.onLibraryTrackSourceActivated(nullptr, source, list, true, nullptr, false, true); });
        ASSERT_TRUE(eventually([&] { return log.activations > before; }));
    }
    bool stateBecomes(State s)
    {
        // Looks at the latest state only. States passed through on the way are ignored, and a
        // state that is already the latest succeeds immediately, so change something first when
        // testing a transition.
        return eventually([&] { return log.last() == s; });
    }

    orvane_test::TempFolder temp;
    int oldMode;
    juce::File oldStorage;
    juce::int64 oldMinimum;
    // Shared with the monitor inside the provider, so that set() still reaches it after the
    // monitor itself has been moved away.
    std::shared_ptr<SwitchedMonitor::Network> network = std::make_shared<SwitchedMonitor::Network>();
    oc::INetworkReachabilityProvider::Ptr reachability =
        oc::INetworkReachabilityProvider::New(std::make_unique<SwitchedMonitor>(network));
    juce::ReferenceCountedObjectPtr<ScriptedLibrary> library = new ScriptedLibrary();
    ScriptedMixer mixer;
    oc::IEnvironmentTracker::Ptr tracker = oc::IEnvironmentTracker::New();
    kt::ThreadWithCallQueue events{"events"};
    StateLog log;
    oc::BufferPoolHolder::Ptr pool = oc::BufferPoolHolder::New();
    juce::ReferenceCountedObjectPtr<Impl> manager;
};
} // namespace

TEST_F(StreamManagerTest, CapturePausesWithoutNetworkAndResumesWithIt)
{
    ScriptedList list(0);
    activate(list.source, list.list);
    // Capturing, with nothing playing yet.
    ASSERT_TRUE(stateBecomes(State::eStreamBuffering));
    EXPECT_EQ(manager->getCaptureCount(), 1);

    network->set(oc::IReachabilityMonitor::eNotReachable);
    ASSERT_TRUE(stateBecomes(State::eNoWifi));
    // Read without waiting: once the listener has heard the new state, the capture must already be
    // gone.
    EXPECT_EQ(manager->getCaptureCount(), 0);

    // Mobile data only, with recording limited to Wi-Fi (the default): still no capture.
    network->set(oc::IReachabilityMonitor::eReachableViaWWAN);
    // The fixture does not set this option, so the assumption is checked; with it off, mobile data
    // would allow capture and the next expectation would fail for the wrong reason.
    ASSERT_TRUE(oc::Options::WifiRecordingOnly());
    // An inverted wait: it passes only if no other state shows up during the whole 300 ms, so it
    // always costs that time.
    EXPECT_FALSE(eventually([&] { return log.last() != State::eNoWifi; }, 300));

    network->set(oc::IReachabilityMonitor::eReachableViaWiFi);
    ASSERT_TRUE(stateBecomes(State::eStreamBuffering));
    EXPECT_EQ(manager->getCaptureCount(), 1);
}

TEST_F(StreamManagerTest, StopEndsEveryCapture)
{
    ScriptedList list(0);
    activate(list.source, list.list);
    ASSERT_TRUE(eventually([&] { return manager->getCaptureCount() == 1; }));
    manager->stop();
    // No wait here either, since stop() must have ended the captures by the time it returns. The
    // fixture's destructor calls stop() again, so a second call has to be harmless.
    EXPECT_EQ(manager->getCaptureCount(), 0);
    // Nothing hears the manager any more.
    EXPECT_EQ(library->listener, nullptr);
    EXPECT_EQ(mixer.listener, nullptr);
}

TEST_F(StreamManagerTest, TheStateIsDecidedAgainOnEveryActivation)
{
    ScriptedList list(0);
    activate(list.source, list.list);
    ASSERT_TRUE(stateBecomes(State::eStreamBuffering));
    // No source: capture ends and the badge says paused, not what the radio had.
    activate(nullptr, nullptr);
    ASSERT_TRUE(stateBecomes(State::eStreamingPaused));
    EXPECT_EQ(manager->getCaptureCount(), 0);

    // The same source again changes nothing and sends nothing.
    activate(list.source, list.list);
    // Delivered directly rather than through activate(), which would wait for an activation that
    // must not come. The call above does send one, because the active source was null before it.
    const int activations = log.activations;
    library->deliver(
        [=](auto& l)
        { l.onLibraryTrackSourceActivated(nullptr, list.source, list.list, true, nullptr, false, true); });
    EXPECT_FALSE(eventually([&] { return log.activations != activations; }, 300));
}

TEST_F(StreamManagerTest, LowStorageStopsARecorder)
{
    ScriptedList list(0);
    activate(list.source, list.list);
    ASSERT_TRUE(stateBecomes(State::eStreamBuffering));
    // More than the volume holds: the storage is low at once.
    oc::Options::MinimumRemainingStorage(std::numeric_limits<juce::int64>::max());
    // Raised after the new minimum is stored, so that whoever reacts to the notice reads the new
    // value.
    oc::Options::raiseOptionsChanged();
    ASSERT_TRUE(stateBecomes(State::eStorageLow));
    EXPECT_EQ(manager->getCaptureCount(), 0);
}

TEST_F(StreamManagerTest, PurgesTheHeadButKeepsPinnedEntriesAndTheHistory)
{
    // Must come before the activation, because the fixture has started the manager in mode 1. The
    // destructor puts the old mode back.
    oc::Options::RecordingMode(2); // no capture in this test
    ScriptedList list(105);
    list.refs[2]->setPinned(true);
    activate(list.source, list.list);
    // Entry 50 becomes the current one, far behind the head, so the entries due for removal (0 to
    // 6 without the pinned 2) all lie before the playing position.
    auto stream = oc::IAudioStream2::New(list.ref(50), pool->getPool(), 1.0f);
    mixer.deliver([=](auto& l) { l.OnCurrentStreamChanged(stream); });

    ASSERT_TRUE(eventually(
        [&]
        {
            // take() hands over the requests and clears them, so each poll must examine everything
            // it got. A "remove" ends the wait even if its references are wrong; the mismatch then
            // shows as a failed comparison instead of a timeout.
            auto requests = library->take();
            for (auto& r : requests)
                if (r.operation == "remove")
                {
                    // n = 105 falls below the maximum of 100 after six removals; the pinned one is walked
                    // past.
                    std::vector<oc::ITrackRef::Ptr> expected{list.ref(0), list.ref(1), list.ref(3),
                                                             list.ref(4), list.ref(5), list.ref(6)};
                    EXPECT_EQ(r.refs, expected);
                    return true;
                }
            return false;
        }));
}

namespace
{
class Messages : public oc::IStreamManager::Listener
{
public:
    void onStreamManagerMessage(juce::String, juce::String text) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        texts.add(text);
    }
    juce::StringArray all()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return texts;
    }

private:
    std::mutex mutex;
    juce::StringArray texts;
};
} // namespace

TEST(StreamManagerMonitoring, RecorderMessagesReachListenersOnlyWhileMonitoring)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    const int oldMode = oc::Options::RecordingMode();
    oc::Options::RecordingMode(1);
    const auto audio = orvane_test::makeProgramme(folder, "p", {{300, 3, 0.5, 0}});
    // The raw objects need no delete: each is reference-counted and held by the juce::var it is
    // put into, up to config, whose var carries the whole tree to the server.
    auto* title = new juce::DynamicObject();
    title->setProperty("at", 0);
    title->setProperty("text", "StreamTitle='Artist - Song';");
    auto* route = new juce::DynamicObject();
    auto* source = new juce::DynamicObject();
    source->setProperty("file", audio.getFullPathName());
    route->setProperty("audio", source);
    // In ICY streams this is the number of audio bytes between two metadata blocks, so the
    // recorder meets the title only after reading 8000 bytes of audio.
    route->setProperty("metaint", 8000);
    route->setProperty("titles", juce::Array<juce::var>{juce::var(title)});
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", route);
    auto* config = new juce::DynamicObject();
    config->setProperty("routes", routes);
    orvane_test::IcyTestServer icy{juce::var(config)};
    orvane_test::StreamDirectory directory(icy.url("/stream"));

    for (const bool monitor : {true, false})
    {
        SCOPED_TRACE(monitor);
        // Everything but the server and the directory is rebuilt for each round, so the second
        // starts with an empty library and no messages from the first. The flag given to start()
        // is the only difference between the rounds.
        auto network = std::make_shared<SwitchedMonitor::Network>();
        auto reachability = oc::INetworkReachabilityProvider::New(std::make_unique<SwitchedMonitor>(network));
        reachability->Start();
        juce::ReferenceCountedObjectPtr<ScriptedLibrary> library = new ScriptedLibrary();
        ScriptedMixer mixer;
        auto tracker = oc::IEnvironmentTracker::New();
        kt::ThreadWithCallQueue events("events");
        events.start(nullptr);
        Messages messages;
        juce::ReferenceCountedObjectPtr<Impl> manager = new Impl(*library, mixer, *reachability, *tracker);
        manager->addListener(&messages, events);
        manager->start(monitor);
        auto radio = oc::Radio::New();
        radio->setServerID(101);
        oc::TrackList::Ptr list = new oc::TrackList(radio);
        library->deliver(
            [=](auto& l)
            {
                l.onLibraryTrackSourceActivated(nullptr, oc::OVTrackSource::Ptr(radio.get()), list, true,
                                                nullptr, false, true);
            });
        // The recorder has registered the song's medium once the title was read.
        ASSERT_TRUE(eventually([&] { return !library->callsOf("add").empty(); }, 20000));
        // The wait above matters most for the silent round: the title has been read by then, so an
        // empty log means that messages are held back, not that the recorder has yet to produce
        // one. The monitoring round looks for the song's text, the other accepts no message at all
        // for 500 ms.
        if (monitor)
            EXPECT_TRUE(
                eventually([&] { return messages.all().joinIntoString("\n").contains("Artist - Song"); }))
                << messages.all().joinIntoString("\n");
        else
            EXPECT_FALSE(eventually([&] { return !messages.all().isEmpty(); }, 500))
                << messages.all().joinIntoString("\n");
        // Same order as in the fixture: the manager is gone before the queue and the reachability
        // provider it uses are stopped.
        manager->removeListener(&messages);
        manager->stop();
        manager = nullptr;
        events.stop(true);
        reachability->Stop();
    }
    oc::Options::RecordingMode(oldMode);
}
