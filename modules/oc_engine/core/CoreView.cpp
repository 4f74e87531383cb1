/*
 * Builds the engine core with its pool and tracker, and takes them down in reverse order. CoreView
 * hands itself to the core as call queue, and LibraryView registers on that same queue to follow
 * library changes and pass node selections on to its own listeners.
 */
#include <oc_engine/core/CoreView.h>

#include <oc_core/providers/VoteProvider.h>

namespace oc
{
LibraryView::LibraryView(CoreView& view) : coreView(view)
{
    coreView.getCore().addListener(this, coreView);
}

LibraryView::~LibraryView()
{
    coreView.getCore().removeListener(this);
}

void LibraryView::onCoreLibraryLoaded(ILibrary::Ptr loaded)
{
    // Reporting the library already held leaves the selection alone.
    if (loaded == library)
        return;
    // The old selection goes with its library; listeners are not told, as they hear only from
    // selectNode.
    selectedNode = nullptr;
    library = loaded;
}

void LibraryView::selectNode(IOVNode::Ptr node)
{
    if (library == nullptr)
        return;
    selectedNode = node;
    listeners.update(&Listener::onLibraryViewNodeSelected, node);
}

void LibraryView::addListener(Listener* listener)
{
    listeners.add(listener, coreView);
}

void LibraryView::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

CoreView::CoreView(juce::ApplicationCommandManager* commandManager) : CoreView(commandManager, nullptr)
{
}

CoreView::CoreView(juce::ApplicationCommandManager* commandManager,
                   INetworkReachabilityProvider::Ptr reachability)
    : pool(BufferPoolHolder::New()), activityTracker(new VoteProvider())
{
    // The usage tracker notices its stop request only when its waiting loop looks up: a quarter second
    // keeps the quit short without waking the tracker often.
    VoteProvider::Schedule schedule;
    schedule.pollMs = 250;
    activityTracker->setSchedule(schedule);
    // A null provider, as the one-argument constructor passes, selects the platform's reachability
    // monitor.
    core.reset(reachability != nullptr ? IOVCore::New(*this, pool, activityTracker, reachability)
                                       : IOVCore::New(*this, pool, activityTracker));
    libraryView = std::make_unique<LibraryView>(*this);
    commands = commandManager;
}

CoreView::~CoreView()
{
    // Its destructor unregisters through getCore(), which dereferences core, so it must go first.
    libraryView.reset();
    flush();
    core.reset();
    flush();
    activityTracker->Close();
    activityTracker->Stop();
    flush();
    pool = nullptr;
    close();
}
} // namespace oc
