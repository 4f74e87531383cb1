#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_basics/native/ApplicationActivity.h>
#include <oc_basics/native/ReachabilityMonitor.h>
#include <oc_basics/notifiers/IEnvironmentTracker.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
using oc::ApplicationActivity;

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
    tracker->addListener(&second, &queue);
    queue.synchronize();
    EXPECT_EQ(first.events, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.events, std::vector<bool>{false});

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
    recorder.events.clear();

    using E = ApplicationActivity::Event;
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
    struct State
    {
        Status status = eNotReachable;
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
    EXPECT_EQ(recorder.events,
              (Events{{false, false}, {true, false}, {true, false}, {false, false}, {false, true}}));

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
    int calls = 0;
    monitor->Start([&calls] { ++calls; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    monitor->Stop();
    monitor->Start([&calls] { ++calls; });
    monitor->Stop();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    SUCCEED();
}
} // namespace
