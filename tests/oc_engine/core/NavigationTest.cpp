/*
 * Checks how navigation reports turn into listener events on another thread. The test thread makes
 * requests on the navigation object, and the callbacks arrive on the "ui" call queue, where a
 * BusyLog records them for the test thread to poll. Listeners are added before start(), so no
 * report can be missed, and each test ends by removing its log and stopping the queue.
 */
#include <common/Eventually.h>
#include <oc_engine/core/INavigation.h>

#include <oc_data/nodes/OVNode.h>
#include <oc_data/radio/Radio.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <gtest/gtest.h>

#include <mutex>

using orvane_test::eventually;

namespace
{
class BusyLog : public oc::INavigation::Listener
{
public:
    void onNavigationStarted() override { add("started"); }
    void onNavigationFinished() override { add("finished"); }
    void onNavigationPageChanged(oc::IOVNode::Ptr node) override
    {
        add("page");
        const std::lock_guard<std::mutex> lock(mutex);
        pages.push_back(node);
    }
    juce::StringArray lines()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
    std::vector<oc::IOVNode::Ptr> pages;

private:
    void add(const char* s)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        log.add(s);
    }
    std::mutex mutex;
    juce::StringArray log;
};
} // namespace

TEST(Navigation, EveryReportBecomesOneEventInOrder)
{
    kt::ThreadWithCallQueue ui("ui");
    ui.start(nullptr);
    BusyLog log;
    auto navigation = oc::Navigation::New();
    navigation->addListener(&log, ui);

    // Reports made before the worker runs are kept until it does.
    navigation->requestStarted();
    auto node = oc::OVNode::New(oc::OVNodeData::Ptr(oc::Radio::New().get()));
    navigation->requestStarted(oc::IOVNode::Ptr(node.get()));
    navigation->start();
    navigation->requestFinished();
    navigation->requestFinished(oc::IOVNode::Ptr(node.get()));

    // Four reports give five lines: requestFinished with a node adds "page" after "finished",
    // while requestStarted with a node adds no page line.
    const juce::StringArray expected{"started", "started", "finished", "finished", "page"};
    ASSERT_TRUE(eventually([&] { return log.lines().size() >= expected.size(); }));
    navigation->stop();
    EXPECT_EQ(log.lines(), expected);
    ASSERT_EQ(log.pages.size(), 1u);
    EXPECT_EQ(log.pages[0].get(), node.get());
    navigation->removeListener(&log);
    ui.stop(true);
}

TEST(Navigation, StopDeliversWhatWasReportedAndTheListenerHearsNothingAfterRemoval)
{
    kt::ThreadWithCallQueue ui("ui");
    ui.start(nullptr);
    BusyLog log, removed;
    auto navigation = oc::Navigation::New();
    navigation->addListener(&log, ui);
    navigation->addListener(&removed, ui);
    navigation->removeListener(&removed);
    navigation->start();
    for (int i = 0; i < 100; ++i)
    {
        navigation->requestStarted();
        navigation->requestFinished();
    }
    // stop() comes before the wait, so events still pending at that moment must arrive too: 100
    // rounds of two reports make 200 lines, "started" at even indices and "finished" at odd ones.
    navigation->stop();
    ASSERT_TRUE(eventually([&] { return log.lines().size() == 200; }));
    for (int i = 0; i < 200; i += 2)
    {
        EXPECT_EQ(log.lines()[i], "started");
        EXPECT_EQ(log.lines()[i + 1], "finished");
    }
    EXPECT_TRUE(removed.lines().isEmpty());
    // The listener goes and the queue stops before the scope ends, because locals die in reverse
    // order and the logs would be destroyed before ui.
    navigation->removeListener(&log);
    ui.stop(true);
}
