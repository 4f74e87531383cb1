/*
 * Checks the adapters that turn the engine's listener events into messages to an IDelegate, each
 * message being a selector with a list of typed arguments. A table first fires single events at an
 * adapter and compares selector, argument types and whether the delegate was asked beforehand. A
 * second test follows what the arguments point to and how long it is held. The remaining tests
 * register adapters with real engine objects, whose events wait in a queue until the test drains
 * it, and compare a delegate that answers with one that declines.
 */
#include "common/Eventually.h"
#include "common/RecordingDelegate.h"
#include "common/engine/LibraryFixture.h"
#include "oc_engine/core/EngineFakes.h"
#include "oc_engine/views/ManualGuiQueue.h"

#include <oc_engine/core/StreamManager.h>
#include <oc_engine/public/FeedListenerBridge.h>
#include <oc_engine/public/ILibraryListenerBridge.h>
#include <oc_engine/public/IOVCoreListenerBridge.h>
#include <oc_engine/public/IOVListViewListenerBridge.h>
#include <oc_engine/public/IStreamManagerBridge.h>
#include <oc_engine/public/ITrackViewListenerBridge.h>
#include <oc_engine/public/SleepTimerBridge.h>
#include <oc_engine/views/OVListViewImp.h>

#include <oc_data/nodes/OVNode.h>
#include <oc_data/tracks/TrackRef.h>

#include <gtest/gtest.h>

#include <functional>

using orvane_test::eventually;
using orvane_test::LibraryFixture;
using orvane_test::RecordingDelegate;

namespace
{
using Argument = oc::IDelegate::Argument;

/** One letter per argument: b a flag, i an integer, d a float, p an address (or the opaque context). */
juce::String shapeOf(const std::vector<Argument>& arguments)
{
    // Five arguments of node, source, list, flag and audio source read "pppbp"; an event without
    // arguments reads as an empty string. Whatever is not a flag, integer or float falls through
    // to p.
    juce::String shape;
    for (const auto& a : arguments)
        shape << (std::holds_alternative<bool>(a)          ? "b"
                  : std::holds_alternative<juce::int64>(a) ? "i"
                  : std::holds_alternative<double>(a)      ? "d"
                                                           : "p");
    return shape;
}

template <class Bridge>
typename Bridge::Ptr bridge(oc::IDelegate* delegate)
{
    // The returned Ptr holds the adapter. Used as a temporary in the table, it lasts until the end
    // of the statement, which is after the event has been fired.
    return new Bridge(delegate);
}

oc::IOVNode::Ptr aNode()
{
    // Each call makes a new node, so an event given two of them gets two distinct objects. The
    // temporary Ptr lives until the interface Ptr has taken its own reference.
    return oc::OVNode::New(oc::OVNodeData::New(6, "Favorites", "icon", {}, {})).get();
}

// One event and what the delegate should see of it. An empty selector goes with optional false and
// an empty shape: nothing is sent and nothing is asked.
struct Row
{
    const char* selector; // empty: the event is not passed on
    // True when the adapter first asks the delegate whether it answers the selector and sends only
    // on a yes; false when it sends without asking.
    bool optional;
    const char* shape;
    // Takes the delegate rather than an adapter, so that each row can build the adapter type its
    // event belongs to.
    std::function<void(oc::IDelegate*)> fire;
};

/** Every event of the engine's listeners, fired on a fresh adapter around the delegate. */
std::vector<Row> engineAdapterTable()
{
    using namespace oc;
    using Core = IOVCoreListenerBridge;
    using Lib = ILibraryListenerBridge;
    using List = IOVListViewListenerBridge;
    using Tracks = ITrackViewListenerBridge;
    using Feeds = FeedListenerBridge;
    using Sleep = SleepTimerBridge;
    using Streams = IStreamManagerBridge;
    // Static, so the lambdas can use its address without capturing it and the address stays valid
    // after the table is returned. Only the address matters; the value is not read.
    static int context;
    // In a row with a selector, the number of colons equals the number of letters in the shape:
    // three colons in onLibraryNodePrepared:selectedNode:preparedNode: go with "ppp". A null
    // object still counts as a p argument. Keep both in step when adding a row.
    return {
        {"onCoreLibraryLoaded:", false, "p",
         [](IDelegate* d) { bridge<Core>(d)->onCoreLibraryLoaded(nullptr); }},
        {"", false, "", [](IDelegate* d) { bridge<Core>(d)->onCoreShowTrimDialog(nullptr); }},
        {"", false, "", [](IDelegate* d) { bridge<Core>(d)->onCoreShowTrackExportDialog({}, "x"); }},

        {"onLibraryLoaded", true, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryLoaded(); }},
        {"onLibraryNodePrepared:selectedNode:preparedNode:", true, "ppp",
         [](IDelegate* d) { bridge<Lib>(d)->onLibraryNodePrepared(&context, aNode(), aNode()); }},
        {"onLibraryTrackSourcePrepared:node:trackSource:trackList:", true, "pppp",
         [](IDelegate* d)
         { bridge<Lib>(d)->onLibraryTrackSourcePrepared(&context, aNode(), nullptr, nullptr); }},
        {"onLibraryDataChanged:", true, "p",
         [](IDelegate* d) { bridge<Lib>(d)->onLibraryDataChanged(nullptr); }},
        {"onLibraryTrackSourceActivated:trackSource:trackList:startPlayback:audioSource:", true, "pppbp",
         [](IDelegate* d) {
             // The event has seven arguments but the message only five: the two flags at the end
             // are not passed on.
             bridge<Lib>(d)->onLibraryTrackSourceActivated(aNode(), nullptr, nullptr, true, nullptr, true,
                                                           true);
         }},
        {"onLibraryTrackSourceResumed:", true, "p",
         [](IDelegate* d) { bridge<Lib>(d)->onLibraryTrackSourceResumed(nullptr); }},
        {"onLibraryAlbumUpdated:album:", true, "pp",
         [](IDelegate* d) { bridge<Lib>(d)->onLibraryAlbumUpdated(nullptr, nullptr); }},
        {"onLibraryAppendTracksShouldAddDuplicates:trackSource:move:", true, "ppb",
         [](IDelegate* d) { bridge<Lib>(d)->onLibraryAppendTracksShouldAddDuplicates({}, nullptr, true); }},
        {"onLibraryAppendTracksFinished:trackSource:move:", true, "ppb",
         [](IDelegate* d) { bridge<Lib>(d)->onLibraryAppendTracksFinished({}, nullptr, false); }},
        {"onLibraryInsertTracksAfterShouldAddDuplicates:after:move:", true, "ppb",
         [](IDelegate* d)
         { bridge<Lib>(d)->onLibraryInsertTracksAfterShouldAddDuplicates({}, nullptr, true); }},
        {"onLibraryInsertTracksAfterFinished:after:move:", true, "ppb",
         [](IDelegate* d) { bridge<Lib>(d)->onLibraryInsertTracksAfterFinished({}, nullptr, false); }},
        {"", false, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryDataAdded(aNode(), nullptr); }},
        {"", false, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryAddFeed(nullptr, nullptr); }},
        {"", false, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryRemoveFeed(nullptr, nullptr); }},
        {"", false, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryAddTrackRef(nullptr); }},
        {"", false, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryWantRemoveTrackRefs({}); }},
        {"", false, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryRemoveTrackRefs({}); }},
        {"", false, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryTrackUpdated(nullptr); }},
        {"", false, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryTrackMediaUpdated(nullptr); }},
        {"", false, "",
         [](IDelegate* d) { bridge<Lib>(d)->onLibraryTrackMediaShouldBeDeleted(nullptr, nullptr, nullptr); }},
        {"", false, "", [](IDelegate* d) { bridge<Lib>(d)->onLibraryRemoveTrackSource(nullptr); }},

        {"onOVListViewRefresh", false, "", [](IDelegate* d) { bridge<List>(d)->onOVListViewRefresh(); }},
        {"onOVListViewUpdateRow:", false, "i",
         [](IDelegate* d) { bridge<List>(d)->onOVListViewUpdateRow(3); }},
        {"onOVListViewSelectNode:", false, "p",
         [](IDelegate* d) { bridge<List>(d)->onOVListViewSelectNode(aNode()); }},
        {"onOVListViewPrepareFinished:preparedNode:", false, "pp",
         [](IDelegate* d) { bridge<List>(d)->onOVListViewPrepareFinished(aNode(), aNode()); }},
        {"onOVListViewPrepareError:errorMsg:", false, "pp",
         [](IDelegate* d) { bridge<List>(d)->onOVListViewPrepareError(aNode(), "no answer"); }},
        {"onOVListViewTrackSourcePrepared:node:trackSource:trackList:", true, "pppp",
         [](IDelegate* d)
         { bridge<List>(d)->onOVListViewTrackSourcePrepared(&context, aNode(), nullptr, nullptr); }},
        {"onOVListViewTrackSourceActivated:trackSource:", false, "pp",
         [](IDelegate* d) { bridge<List>(d)->onOVListViewTrackSourceActivated(aNode(), nullptr); }},
        {"", false, "", [](IDelegate* d) { bridge<List>(d)->onOVListViewPrepareInterrupted(aNode()); }},

        {"onTrackViewRefresh", true, "", [](IDelegate* d) { bridge<Tracks>(d)->onTrackViewRefresh(); }},
        {"onTrackViewUpdateRow:", true, "i",
         [](IDelegate* d) { bridge<Tracks>(d)->onTrackViewUpdateRow(4); }},
        {"onTrackViewShowRow:", true, "i", [](IDelegate* d) { bridge<Tracks>(d)->onTrackViewShowRow(5); }},

        {"onFeedViewRefresh", true, "", [](IDelegate* d) { bridge<Feeds>(d)->onFeedViewRefresh(); }},
        {"onFeedViewAddFeed:", true, "p", [](IDelegate* d) { bridge<Feeds>(d)->onFeedViewAddFeed(nullptr); }},
        {"onFeedViewRemoveFeed:", true, "p",
         [](IDelegate* d) { bridge<Feeds>(d)->onFeedViewRemoveFeed(nullptr); }},
        {"onFeedViewUpdateRow:", true, "i", [](IDelegate* d) { bridge<Feeds>(d)->onFeedViewUpdateRow(1); }},

        {"onSleepTimerChanged:", true, "d",
         [](IDelegate* d) { bridge<Sleep>(d)->onSleepTimerChanged(12.5f); }},

        {"onStreamManagerStreamingStateChanged:newState:", true, "pi",
         [](IDelegate* d) {
             // The state is an enumerator and travels as an integer, hence the i in the shape.
             bridge<Streams>(d)->onStreamManagerStreamingStateChanged(nullptr,
                                                                      IStreamManager::eStreamingActive);
         }},
        {"onStreamManagerTrackSourceActivatedWithState:newState:", true, "pi",
         [](IDelegate* d) {
             bridge<Streams>(d)->onStreamManagerTrackSourceActivatedWithState(nullptr,
                                                                              IStreamManager::eNoWifi);
         }},
        {"", false, "",
         [](IDelegate* d) { bridge<Streams>(d)->onStreamManagerMessage("http://x", "hello"); }},
    };
}
} // namespace

// Fires each row twice, at a delegate that says yes and at one that says no. Only the second run
// tells an optional event from a required one by its effect: the optional one must vanish, the
// required one must still arrive.
TEST(EngineListenerBridges, EveryEventReachesItsSelectorAndOptionalOnesOnlyWhenAnswered)
{
    for (const auto& row : engineAdapterTable())
    {
        const juce::String selector(row.selector);
        // An empty selector has to become an empty list; a list made from it would hold one empty
        // string and never equal a delegate that received nothing.
        const auto expected = selector.isEmpty() ? juce::StringArray() : juce::StringArray(selector);
        RecordingDelegate answering;
        row.fire(&answering);
        // The whole list is compared, so a message sent twice fails as well as a missing one.
        EXPECT_EQ(expected, answering.performed) << row.selector;
        EXPECT_EQ(juce::String(row.shape), shapeOf(answering.lastArguments)) << row.selector;
        EXPECT_EQ(row.optional ? expected : juce::StringArray(), answering.asked) << row.selector;

        RecordingDelegate silent;
        silent.answersAll = false;
        row.fire(&silent);
        EXPECT_EQ(row.optional ? juce::StringArray() : expected, silent.performed) << row.selector;
    }
}

// Reads reference counts before, during and after an event to show who holds an object and for how
// long. The delegate's onPerform is replaced before each group of events, since every group looks
// at different arguments.
TEST(EngineListenerBridges, ValuesGoAsTheyAreAndObjectsAsCopiesHeldOnlyDuringTheMessage)
{
    RecordingDelegate delegate;
    auto bridgeOfList = bridge<oc::IOVListViewListenerBridge>(&delegate);
    auto bridgeOfLibrary = bridge<oc::ILibraryListenerBridge>(&delegate);

    // The error text is a copy: what the delegate does to it stays with the message.
    auto node = aNode();
    // The baseline includes the reference held by node itself. One copy in the adapter makes it
    // held + 1 during the message, and it must be back at held afterwards; a higher count then
    // would mean the adapter kept the node.
    const int held = node->getReferenceCount();
    const juce::String text = "station not found";
    int nodeDuringMessage = 0;
    delegate.onPerform = [&](const juce::String&, const std::vector<Argument>& arguments)
    {
        // The argument is the address of a Ptr, not of the node, so it is cast to IOVNode::Ptr*
        // first and the node is read through it.
        EXPECT_EQ(node.get(), static_cast<oc::IOVNode::Ptr*>(std::get<void*>(arguments[0]))->get());
        nodeDuringMessage = node->getReferenceCount();
        auto* message = static_cast<juce::String*>(std::get<void*>(arguments[1]));
        EXPECT_NE(&text, message);
        EXPECT_EQ(text, *message);
        *message = "changed by the delegate";
    };
    bridgeOfList->onOVListViewPrepareError(node, text);
    EXPECT_EQ(held + 1, nodeDuringMessage);
    EXPECT_EQ(held, node->getReferenceCount());
    EXPECT_EQ(juce::String("station not found"), text);

    // The references of a vector are held by the vector's copy during the message only.
    oc::ILibrary::TrackRefs refs{new oc::TrackRef(nullptr, new oc::Track(), nullptr)};
    const int refHeld = refs[0]->getReferenceCount();
    int refDuringMessage = 0;
    delegate.onPerform = [&](const juce::String&, const std::vector<Argument>& arguments)
    {
        auto* copy = static_cast<oc::ILibrary::TrackRefs*>(std::get<void*>(arguments[0]));
        EXPECT_NE(&refs, copy);
        // A failure here leaves only the lambda, not the test. It guards the access to element 0,
        // and refDuringMessage then stays 0, so the count check after the event fails too.
        ASSERT_EQ(1u, copy->size());
        EXPECT_EQ(refs[0].get(), (*copy)[0].get());
        refDuringMessage = refs[0]->getReferenceCount();
        EXPECT_TRUE(std::get<bool>(arguments[2]));
    };
    bridgeOfLibrary->onLibraryAppendTracksFinished(refs, nullptr, true);
    EXPECT_EQ(refHeld + 1, refDuringMessage);
    EXPECT_EQ(refHeld, refs[0]->getReferenceCount());

    // The opaque context is the requester's own pointer, not the address of a copy of it.
    int requester = 0;
    void* contextSeen = nullptr;
    // Unlike the nodes above, the context is compared directly as a void*, without a Ptr in
    // between.
    delegate.onPerform = [&](const juce::String&, const std::vector<Argument>& arguments)
    { contextSeen = std::get<void*>(arguments[0]); };
    bridgeOfLibrary->onLibraryNodePrepared(&requester, node, node);
    EXPECT_EQ(static_cast<void*>(&requester), contextSeen);
    bridgeOfList->onOVListViewTrackSourcePrepared(&requester, node, nullptr, nullptr);
    EXPECT_EQ(static_cast<void*>(&requester), contextSeen);

    // Rows, states and seconds by value.
    std::vector<Argument> seen;
    // Copying the arguments out is fine for numbers, which are stored in the list itself. An
    // address of a copied object would no longer be valid once the message is over.
    delegate.onPerform = [&](const juce::String&, const std::vector<Argument>& arguments)
    { seen = arguments; };
    bridgeOfList->onOVListViewUpdateRow(7);
    EXPECT_EQ(juce::int64(7), std::get<juce::int64>(seen[0]));
    bridge<oc::IStreamManagerBridge>(&delegate)->onStreamManagerStreamingStateChanged(
        nullptr, oc::IStreamManager::eStreamBuffering);
    // The manager comes first in the argument list, so the state is at index 1.
    EXPECT_EQ(juce::int64(oc::IStreamManager::eStreamBuffering), std::get<juce::int64>(seen[1]));
    bridge<oc::SleepTimerBridge>(&delegate)->onSleepTimerChanged(42.5f);
    // 42.5 has an exact binary form, so widening the float to a double changes nothing and the
    // comparison needs no tolerance.
    EXPECT_DOUBLE_EQ(42.5, std::get<double>(seen[0]));
}

/** Adapters registered with a real library, list view, stream manager and sleep timer, their events
    drained from the test's own GUI queue. */
class EngineListenerBridgesOnTheEngine : public LibraryFixture
{
protected:
    bool pumpUntil(const std::function<bool()>& condition)
    {
        // Events only reach the delegates when the queue is drained, so each attempt drains it
        // before looking at the condition. Testing the condition alone would wait for something
        // that cannot happen.
        return eventually(
            [&]
            {
                gui.synchronize();
                return condition();
            });
    }

    // The queue and the delegates are destroyed before the members of the base fixture, so each
    // test takes its adapters off before it ends.
    orvane_test::ManualGuiQueue gui;
    RecordingDelegate answering, silent;
};

// Puts two adapters on the same library and queue, so both delegates are offered the same events
// and their lists can be compared with each other.
TEST_F(EngineListenerBridgesOnTheEngine, TheLibrarysEventsReachOnlyADelegateThatAnswersThem)
{
    openLibrary();
    // Set before the adapter is registered, because a loaded library tells a new listener its
    // state at once and the delegate must already decline by then.
    silent.answersAll = false;
    // Kept in named Ptrs rather than made inline as in the table, because the same pointers are
    // needed again for removeListener.
    auto toAnswering = bridge<oc::ILibraryListenerBridge>(&answering);
    auto toSilent = bridge<oc::ILibraryListenerBridge>(&silent);
    library->addListener(toAnswering.get(), gui);
    library->addListener(toSilent.get(), gui);

    int requester = 0;
    void* contextSeen = nullptr;
    oc::IOVNode* selectedSeen = nullptr;
    // Stays -1 if no prepared node arrives or if it is null, so the comparison with the
    // favourites' kind fails in both cases.
    int preparedKind = -1;
    answering.onPerform = [&](const juce::String& selector, const std::vector<Argument>& arguments)
    {
        // The filter has to come first: onLibraryLoaded carries no arguments, and reading index 0
        // of its empty list would be out of range.
        if (selector != "onLibraryNodePrepared:selectedNode:preparedNode:")
            return;
        contextSeen = std::get<void*>(arguments[0]);
        selectedSeen = static_cast<oc::IOVNode::Ptr*>(std::get<void*>(arguments[1]))->get();
        if (auto prepared = *static_cast<oc::IOVNode::Ptr*>(std::get<void*>(arguments[2])))
            preparedKind = prepared->getData()->getKind();
    };
    auto favourites = library->getFavoritesNode();
    library->getFavorites(&requester, favourites);
    ASSERT_TRUE(pumpUntil(
        [&] { return answering.performed.contains("onLibraryNodePrepared:selectedNode:preparedNode:"); }));
    // The exact list of messages is compared next, so events still on their way are let in first;
    // a surplus one then shows up in that list instead of arriving unnoticed.
    settle();
    gui.synchronize();

    // A listener added to a loaded library hears so at once, and of the (empty) active source.
    EXPECT_EQ(
        juce::StringArray({"onLibraryLoaded",
                           "onLibraryTrackSourceActivated:trackSource:trackList:startPlayback:audioSource:",
                           "onLibraryNodePrepared:selectedNode:preparedNode:"}),
        answering.performed);
    EXPECT_EQ(static_cast<void*>(&requester), contextSeen);
    EXPECT_EQ(favourites.get(), selectedSeen);
    EXPECT_EQ(favourites->getData()->getKind(), preparedKind);

    // The table marks the library events that are passed on as optional, so a delegate that
    // declines them must receive nothing at all.
    EXPECT_TRUE(silent.performed.isEmpty());
    EXPECT_EQ(answering.asked, silent.asked) << "the silent delegate was asked the same and answered no";

    // The callback in answering refers to locals of this test, while answering itself outlives
    // them. The adapters are therefore removed and the queue drained before the test returns.
    library->removeListener(toAnswering.get());
    library->removeListener(toSilent.get());
    gui.synchronize();
}

// Uses a delegate that declines everything and still expects the messages, since this adapter
// sends them without asking. Its one optional event, the prepared track source, does not occur
// here; it would put an entry into asked.
TEST_F(EngineListenerBridgesOnTheEngine, AListViewSendsItsMessagesWithoutAsking)
{
    openLibrary();
    silent.answersAll = false;
    auto root = oc::OVNode::New(oc::OVNodeData::New(0, "root", "icon", {}, {}));
    auto favourites = oc::OVNode::New(oc::OVNodeData::New(6, "Favorites", "icon", {}, {}));
    root->addChild(favourites);
    juce::ReferenceCountedObjectPtr<oc::OVListViewImp> view =
        new oc::OVListViewImp(library.get(), gui, root.get(), false);
    auto toSilent = bridge<oc::IOVListViewListenerBridge>(&silent);
    // No queue is given here, as the view already received gui in its constructor.
    view->addListener(toSilent.get());

    oc::IOVNode* requestedSeen = nullptr;
    silent.onPerform = [&](const juce::String& selector, const std::vector<Argument>& arguments)
    {
        // onOVListViewRefresh arrives first and has no arguments, so index 0 may only be read for
        // this selector.
        if (selector == "onOVListViewPrepareFinished:preparedNode:")
            requestedSeen = static_cast<oc::IOVNode::Ptr*>(std::get<void*>(arguments[0]))->get();
    };
    view->selectNode(favourites.get());
    ASSERT_TRUE(
        pumpUntil([&] { return silent.performed.contains("onOVListViewPrepareFinished:preparedNode:"); }));
    EXPECT_EQ(favourites.get(), requestedSeen);
    EXPECT_EQ(juce::String("onOVListViewRefresh"), silent.performed[0])
        << "adding a listener refreshes it at once";
    EXPECT_TRUE(silent.asked.isEmpty());

    // Removed before the view closes, so nothing that closing brings about goes to an adapter
    // whose callback refers to a local.
    view->removeListener(toSilent.get());
    view->aboutToClose();
}

TEST_F(EngineListenerBridgesOnTheEngine, TheStreamManagerAndSleepTimerTellANewListenerTheirStateWhenAnswered)
{
    openLibrary();
    silent.answersAll = false;
    // The mixer, reachability and tracker are passed on by reference. Locals are destroyed in
    // reverse order, so they must be declared before the stream manager and the sleep timer that
    // use them.
    orvane_test::ScriptedMixer mixer;
    auto reachability = oc::INetworkReachabilityProvider::New(std::make_unique<orvane_test::SwitchedMonitor>(
        std::make_shared<orvane_test::SwitchedMonitor::Network>()));
    auto tracker = oc::IEnvironmentTracker::New();
    auto streams = oc::StreamManager::New(*library, mixer, *reachability, *tracker);
    oc::SleepTimerProvider sleepTimer(mixer, 60);

    std::vector<Argument> stateSeen, secondsSeen;
    // Of the stream message only the state is kept: the first argument is the address of a copy
    // that exists only during the message. The seconds are a plain value, so that list can be kept
    // whole.
    answering.onPerform = [&](const juce::String& selector, const std::vector<Argument>& arguments)
    {
        if (selector == "onStreamManagerStreamingStateChanged:newState:")
            stateSeen = {arguments[1]};
        if (selector == "onSleepTimerChanged:")
            secondsSeen = arguments;
    };
    auto streamsToAnswering = bridge<oc::IStreamManagerBridge>(&answering);
    auto streamsToSilent = bridge<oc::IStreamManagerBridge>(&silent);
    auto sleepToAnswering = bridge<oc::SleepTimerBridge>(&answering);
    auto sleepToSilent = bridge<oc::SleepTimerBridge>(&silent);
    streams->addListener(streamsToAnswering.get(), gui);
    streams->addListener(streamsToSilent.get(), gui);
    sleepTimer.addListener(sleepToAnswering.get(), &gui);
    sleepTimer.addListener(sleepToSilent.get(), &gui);
    // Registering a listener queues the current state by itself, so one drain is enough and no
    // waiting is needed.
    gui.synchronize();

    // The order follows the registration above, stream manager first and then sleep timer, each
    // heard exactly once.
    EXPECT_EQ(juce::StringArray({"onStreamManagerStreamingStateChanged:newState:", "onSleepTimerChanged:"}),
              answering.performed);
    // Stops the test when no message came, before index 0 of an empty list is read.
    ASSERT_EQ(1u, stateSeen.size());
    EXPECT_EQ(juce::int64(oc::IStreamManager::eUndecided), std::get<juce::int64>(stateSeen[0]));
    ASSERT_EQ(1u, secondsSeen.size());
    EXPECT_DOUBLE_EQ(0.0, std::get<double>(secondsSeen[0]));
    EXPECT_TRUE(silent.performed.isEmpty());
    // The declining delegate was asked for the very selectors the other one received, in the same
    // order, which shows that its silence comes from its answer and not from a lost event.
    EXPECT_EQ(answering.performed, silent.asked);

    streams->removeListener(streamsToAnswering.get());
    streams->removeListener(streamsToSilent.get());
    sleepTimer.removeListener(sleepToAnswering.get());
    sleepTimer.removeListener(sleepToSilent.get());
    gui.synchronize();
}
