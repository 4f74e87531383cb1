/*
 * Tests the foreground tracker, the network reachability provider and the system monitor that can
 * feed such a provider. Listeners are registered together with a ManualCallQueue, and a test calls
 * synchronize() on it before it reads what a recorder has collected. Foreground events are posted
 * process-wide, so each tracker test ends with the application active again. The provider is
 * driven by a fake monitor, while the system monitor is tested with real notifications, which
 * arrive only while the JUCE message loop runs.
 */
#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_basics/native/ApplicationActivity.h>
#include <oc_basics/native/ReachabilityMonitor.h>
#include <oc_basics/notifiers/IEnvironmentTracker.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <juce_events/juce_events.h>

namespace
{
using oc::ApplicationActivity;

// Keeps the values in order of arrival, so that a test compares the whole history and notices a
// repeated event as well as a missing one.
struct ForegroundRecorder : oc::IEnvironmentTracker::Listener
{
    void onForegroundStatusChanged(bool foreground) override { events.push_back(foreground); }
    std::vector<bool> events;
};

TEST(EnvironmentTracker, NewListenerHearsTheCurrentStateAlone)
{
    kt::ManualCallQueue queue("test");
    auto tracker = oc::IEnvironmentTracker::New();
    ForegroundRecorder first, second;
    tracker->addListener(&first, &queue);
    queue.synchronize();
    EXPECT_EQ(first.events, std::vector<bool>{true});

    ApplicationActivity::Post(ApplicationActivity::Event::WillResignActive);
    // Joins after the change and so hears false alone, not true and then false. Its arrival must
    // not make the first listener hear the state again.
    tracker->addListener(&second, &queue);
    queue.synchronize();
    EXPECT_EQ(first.events, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.events, std::vector<bool>{false});

    // The tracker was given plain pointers and outlives the recorders, which are declared after
    // it, so they have to be taken out first.
    tracker->removeListener(&first);
    tracker->removeListener(&second);
    ApplicationActivity::Post(ApplicationActivity::Event::DidBecomeActive);
}

TEST(EnvironmentTracker, RepeatedAnnouncementsEmitOnce)
{
    kt::ManualCallQueue queue("test");
    auto tracker = oc::IEnvironmentTracker::New();
    ForegroundRecorder recorder;
    tracker->addListener(&recorder, &queue);
    queue.synchronize();
    // Drops the initial true, which every new listener hears, so that just the posted events
    // count.
    recorder.events.clear();

    using E = ApplicationActivity::Event;
    // The first two events change nothing, as the state is already active. The next three together
    // give one false, and the last three together one true.
    for (const auto event :
         {E::DidBecomeActive, E::DidBecomeActive, E::WillResignActive, E::DidEnterBackground,
          E::WillResignActive, E::WillEnterForeground, E::DidBecomeActive, E::DidBecomeActive})
        ApplicationActivity::Post(event);
    queue.synchronize();
    EXPECT_EQ(recorder.events, (std::vector<bool>{false, true}));
    tracker->removeListener(&recorder);
}

/** A reachability monitor the test drives by hand. */
class FakeMonitor : public oc::IReachabilityMonitor
{
public:
    // The provider takes over the monitor itself, so the test keeps this shared part to set the
    // status, fire the handler and count the calls.
    struct State
    {
        Status status = eNotReachable;
        // Empty before Start() and after Stop(); calling it then would throw
        // std::bad_function_call.
        std::function<void()> onChange;
        int starts = 0, stops = 0;
    };
    explicit FakeMonitor(std::shared_ptr<State> s) : state(std::move(s)) {}
    void Start(std::function<void()> onChange) override
    {
        ++state->starts;
        state->onChange = std::move(onChange);
    }
    void Stop() override
    {
        ++state->stops;
        state->onChange = nullptr;
    }
    Status CurrentStatus() override { return state->status; }
    std::shared_ptr<State> state;
};

// In each pair the first value is WiFi and the second the mobile network.
struct NetworkRecorder : oc::INetworkReachabilityProvider::NetworkListener
{
    void OnNetworkStatusChanged(bool wifi, bool wwan) override { events.emplace_back(wifi, wwan); }
    std::vector<std::pair<bool, bool>> events;
};

using Events = std::vector<std::pair<bool, bool>>;

TEST(NetworkReachabilityProvider, ReportsNoNetworkBeforeStartThenEveryNotification)
{
    auto state = std::make_shared<FakeMonitor::State>();
    state->status = oc::IReachabilityMonitor::eReachableViaWiFi;
    auto provider = oc::INetworkReachabilityProvider::New(std::make_unique<FakeMonitor>(state));
    kt::ManualCallQueue queue("test");
    NetworkRecorder recorder;

    // The fake already reports WiFi, yet the listener hears no network, because the provider has
    // not been started.
    provider->AddListener(&recorder, &queue);
    queue.synchronize();
    EXPECT_EQ(recorder.events, (Events{{false, false}}));

    provider->Start();
    state->onChange(); // a change that leaves the network reachable still emits
    state->status = oc::IReachabilityMonitor::eNotReachable;
    state->onChange();
    state->status = oc::IReachabilityMonitor::eReachableViaWWAN;
    state->onChange();
    queue.synchronize();
    // In order: joining, Start(), the change that leaves WiFi in place, the loss of the network,
    // and the mobile network.
    EXPECT_EQ(recorder.events,
              (Events{{false, false}, {true, false}, {true, false}, {false, false}, {false, true}}));

    // Both start with the opposite of the expected value, so a flag that is not written makes the
    // test fail.
    bool wifi = true, wwan = false;
    provider->GetReachability(wifi, wwan);
    EXPECT_FALSE(wifi);
    EXPECT_TRUE(wwan);

    provider->Close();
    EXPECT_EQ(state->stops, 1);
    EXPECT_EQ(state->onChange, nullptr); // no further notifications reach the provider
    provider->GetReachability(wifi, wwan);
    EXPECT_TRUE(wwan); // the last flags stay
    provider->RemoveListener(&recorder);
}

TEST(NetworkReachabilityProvider, NewListenerAfterStartHearsTheCurrentState)
{
    auto state = std::make_shared<FakeMonitor::State>();
    state->status = oc::IReachabilityMonitor::eReachableViaWiFi;
    auto provider = oc::INetworkReachabilityProvider::New(std::make_unique<FakeMonitor>(state));
    kt::ManualCallQueue queue("test");
    NetworkRecorder early, late;
    provider->AddListener(&early, &queue);
    provider->Start();
    // Joins once the status is known and hears WiFi alone; the early listener heard "no network"
    // first.
    provider->AddListener(&late, &queue);
    queue.synchronize();
    EXPECT_EQ(early.events, (Events{{false, false}, {true, false}}));
    EXPECT_EQ(late.events, (Events{{true, false}}));
    provider->Stop();
    provider->RemoveListener(&early);
    provider->RemoveListener(&late);
}

TEST(NetworkReachabilityProvider, SystemMonitorGivesAStatusAndStopsCleanly)
{
    auto monitor = oc::IReachabilityMonitor::CreateSystemMonitor();
    const auto status = monitor->CurrentStatus();
    EXPECT_TRUE(status == oc::IReachabilityMonitor::eNotReachable ||
                status == oc::IReachabilityMonitor::eReachableViaWiFi);
    EXPECT_EQ(monitor->CurrentStatus(), status) << "nothing changed in between";
    int calls = 0;
    // The handler refers to a local counter that is destroyed before the monitor, so each Start()
    // needs its Stop() within the test.
    monitor->Start([&calls] { ++calls; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    monitor->Stop();
    // Starting again after Stop() has to work. The count is not checked, since the host's network
    // may change at any moment.
    monitor->Start([&calls] { ++calls; });
    monitor->Stop();
    // That no handler runs once Stop has returned, even for an event already queued, needs real network
    // changes: RouteAndAddressChangesAreHeardAndStopEndsThem checks it in a network of its own.
}

// The watcher against real route changes, in a network namespace of its own (made by running this
// test binary again under "unshare -n"), so the host's network is never touched.
TEST(NetworkReachabilityProvider, SystemMonitorFollowsRouteChangesInAPrivateNetwork)
{
    // The inner run has this variable set; skipping there keeps the test from starting itself
    // again.
    if (juce::SystemStats::getEnvironmentVariable("ORVANE_NETNS_INNER", {}).isNotEmpty())
        GTEST_SKIP() << "the outer run only";
    juce::String probe;
    // Tries out both the right to make a namespace and the veth devices. The devices vanish with
    // the namespace when the command ends.
    if (orvane_test::runProcess(
            {"unshare", "-n", "ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1"}, &probe) != 0)
        GTEST_SKIP() << "no private network namespace with veth devices here: " << probe;

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    juce::String output;
    const int code = orvane_test::runProcess({"env", "ORVANE_NETNS_INNER=1", "unshare", "-n", self,
                                              "--gtest_filter=NetworkReachabilityInNamespace.*"},
                                             &output, 60000);
    EXPECT_EQ(code, 0) << output;
    // The exit code is 0 as well when the inner test is skipped or the filter matches nothing, so
    // the output has to name one passed test.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output;
}

TEST(NetworkReachabilityInNamespace, RouteAndAddressChangesAreHeardAndStopEndsThem)
{
    // The commands below change the routes of whatever network they run in, so they must not run
    // in the host's.
    if (juce::SystemStats::getEnvironmentVariable("ORVANE_NETNS_INNER", {}).isEmpty())
        GTEST_SKIP() << "runs inside its own network namespace only";
    auto* messages = juce::MessageManager::getInstance();
    // Runs the message loop in steps of 20 ms until the condition holds, for at most 250 steps or
    // about 5 seconds. The condition is checked before each step and once more at the end.
    const auto pumpUntil = [messages](const std::function<bool()>& condition)
    {
        for (int i = 0; i < 250 && !condition(); ++i)
            messages->runDispatchLoopUntil(20);
        return condition();
    };
    auto monitor = oc::IReachabilityMonitor::CreateSystemMonitor();
    EXPECT_EQ(monitor->CurrentStatus(), oc::IReachabilityMonitor::eNotReachable) << "a loopback device only";

    int calls = 0;
    monitor->Start([&calls] { ++calls; });
    // The order matters: the default route is accepted only when v0 has an address in the
    // gateway's network and is up.
    ASSERT_EQ(std::system("ip link add v0 type veth peer name v1 && ip addr add 10.9.0.2/24 dev v0 && "
                          "ip link set v1 up && ip link set v0 up && ip route add default via 10.9.0.1"),
              0);
    EXPECT_TRUE(pumpUntil([&] { return calls > 0; })) << "the change was heard";
    // Polled, because the first event may come from one of the earlier commands, before the
    // default route exists. A wired link counts as WiFi here.
    EXPECT_TRUE(
        pumpUntil([&] { return monitor->CurrentStatus() == oc::IReachabilityMonitor::eReachableViaWiFi; }));

    // Losing the default route is heard as well, and the status follows.
    const int beforeLoss = calls;
    ASSERT_EQ(std::system("ip route del default"), 0);
    EXPECT_TRUE(pumpUntil([&] { return calls > beforeLoss; }));
    EXPECT_EQ(monitor->CurrentStatus(), oc::IReachabilityMonitor::eNotReachable);

    // After Stop nothing is heard any more.
    monitor->Stop();
    const int atStop = calls;
    ASSERT_EQ(std::system("ip route add default via 10.9.0.1"), 0);
    // Gives a late event time to be dispatched before the count is compared.
    messages->runDispatchLoopUntil(300);
    EXPECT_EQ(calls, atStop);
    // The status can still be asked after Stop() and shows the new route.
    EXPECT_EQ(monitor->CurrentStatus(), oc::IReachabilityMonitor::eReachableViaWiFi);

    // A change heard while the message thread is busy elsewhere: its event waits in the message queue
    // when Stop returns, and its handler must not run then. A second monitor, left running, shows that
    // the change did make an event.
    auto witness = oc::IReachabilityMonitor::CreateSystemMonitor();
    int witnessed = 0;
    witness->Start([&witnessed] { ++witnessed; });
    // The stopped monitor is started again and goes on with the old counter, hence the new
    // starting value below.
    monitor->Start([&calls] { ++calls; });
    const int beforeQueued = calls;
    ASSERT_EQ(std::system("ip route del default"), 0);
    juce::Thread::sleep(200); // the watchers post the change meanwhile; nothing dispatches it yet
    monitor->Stop();
    EXPECT_TRUE(pumpUntil([&] { return witnessed > 0; })) << "the change made an event";
    // Runs on a little longer, in case the stopped monitor's event lies behind the witness's in
    // the queue.
    messages->runDispatchLoopUntil(100);
    EXPECT_EQ(calls, beforeQueued) << "a handler ran after Stop had returned";
    witness->Stop();
}
} // namespace
