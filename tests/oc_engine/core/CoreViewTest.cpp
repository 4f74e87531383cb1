/*
 * Drives one CoreView, on the message thread, through its whole life and checks that the library
 * view keeps in step with the core. A selection made before a library is open is dropped; after
 * the open, two selections in a row must end on the second. Shutting down the core then has to
 * clear the library, the selection and the transport and stop the sleep timer. Last, the view is
 * destroyed and the thread names are compared with those noted before it existed.
 */
#include "EngineFakes.h"
#include "EngineThreads.h"

#include <common/engine/LibraryFixture.h>
#include <oc_engine/core/CoreView.h>

#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/audio/SleepTimerProvider.h>
#include <oc_data/nodes/OVNode.h>

#include <gtest/gtest.h>

using orvane_test::pumpUntil;

namespace
{
class Selections : public oc::LibraryView::Listener
{
public:
    void onLibraryViewNodeSelected(oc::IOVNode::Ptr node) override { nodes.push_back(node); }
    std::vector<oc::IOVNode::Ptr> nodes;
};

class SleepLog : public oc::SleepTimerProvider::Listener
{
public:
    void onSleepTimerChanged(float remaining) override { last = remaining; }
    // Starts negative, so neither the wait for a positive value nor the wait for 0 can pass before
    // a callback has come.
    float last = -1;
};

class CoreViewTest : public orvane_test::LibraryFixture
{
protected:
    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly virtualOnly{oc::VirtualAudioIODevice::Setup{}};
};
} // namespace

TEST_F(CoreViewTest, TheLibraryViewFollowsTheCoreAndShutdownEndsEverything)
{
    auto before = orvane_test::threadNames();
    before.removeString("JUCE Timer");
    auto view = std::make_unique<oc::CoreView>(
        nullptr, oc::INetworkReachabilityProvider::New(std::make_unique<orvane_test::SwitchedMonitor>(
                     std::make_shared<orvane_test::SwitchedMonitor::Network>())));
    auto& libraryView = view->getLibraryView();
    Selections selections;
    libraryView.addListener(&selections);

    auto node = oc::OVNode::New(oc::OVNodeData::Ptr(oc::Radio::New().get()));
    libraryView.selectNode(oc::IOVNode::Ptr(node.get())); // no library yet: ignored
    // Flushed first, so that a selection wrongly queued would have arrived before the list is
    // checked for being empty.
    view->flush();
    EXPECT_TRUE(selections.nodes.empty());

    view->getCore().openLibrary(databaseFile().getFullPathName());
    ASSERT_TRUE(pumpUntil([&] { return libraryView.getLibrary() != nullptr; }));
    auto other = oc::OVNode::New(oc::OVNodeData::Ptr(oc::Radio::New().get()));
    libraryView.selectNode(oc::IOVNode::Ptr(node.get()));
    libraryView.selectNode(oc::IOVNode::Ptr(other.get()));
    view->flush();
    // Selections are coalesced by the listener list's update; the last one always arrives last.
    ASSERT_FALSE(selections.nodes.empty());
    // Both {other} and {node, other} pass; {other, node} fails on its last entry.
    EXPECT_LE(selections.nodes.size(), 2u);
    EXPECT_EQ(selections.nodes.back().get(), other.get());
    EXPECT_EQ(libraryView.getSelectedNode().get(), other.get());

    // Shutdown cancels a running sleep timer: its listeners hear 0.
    SleepLog sleep;
    auto* timer = view->getCore().getSleepTimerProvider();
    timer->addListener(&sleep, view.get());
    timer->setSleepTimer(juce::Time::getCurrentTime(), 600);
    // Seeing a positive remainder first ties the later 0 to the shutdown.
    ASSERT_TRUE(pumpUntil([&] { return sleep.last > 0; }));
    view->getCore().shutdown();
    EXPECT_TRUE(pumpUntil([&] { return sleep.last == 0.0f; }));
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(view->getCore().getTransport(), nullptr);
    EXPECT_EQ(libraryView.getLibrary(), nullptr);
    EXPECT_EQ(libraryView.getSelectedNode(), nullptr);

    // Both listeners are locals and both broadcasters are reached through the view, so they are
    // detached before it is destroyed.
    libraryView.removeListener(&selections);
    timer->removeListener(&sleep);
    view.reset();
    // JUCE's shared timer thread, started by the first timer of the process, lives as long as JUCE.
    const auto engineThreads = []
    {
        auto names = orvane_test::threadNames();
        names.removeString("JUCE Timer");
        return names;
    };
    EXPECT_TRUE(pumpUntil([&] { return orvane_test::noThreadBeyond(before, engineThreads()); })) << before.joinIntoString(",") << "\n"
                                                                      << engineThreads().joinIntoString(",");
}
