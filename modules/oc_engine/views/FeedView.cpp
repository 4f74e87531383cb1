/*
 * Keeps a name-sorted snapshot of one personal radio's feeds and rebuilds it whenever the library
 * reports a feed added to or removed from that radio. Events for other personal radios are
 * ignored. The listener is told after the rows have changed, so it can read them from within its
 * callback.
 */
#include <oc_engine/views/FeedView.h>

#include <algorithm>

namespace oc
{
FeedView::Ptr FeedView::New(kt::GuiCallQueue& guiQueue, ILibrary::Ptr library)
{
    return new FeedView(guiQueue, std::move(library));
}

FeedView::FeedView(kt::GuiCallQueue& queue, ILibrary::Ptr owner) : library(std::move(owner)), guiQueue(queue)
{
    if (library != nullptr)
        library->addListener(this, guiQueue);
}

FeedView::~FeedView()
{
    // The last reference may go on any thread; the queue is flushed only by aboutToClose on the GUI thread.
    if (!closed && library != nullptr)
        library->removeListener(this);
}

void FeedView::aboutToClose()
{
    if (closed)
        return;
    // Set before the flush, so that library events still waiting in the queue return early when
    // they run.
    closed = true;
    if (library != nullptr)
        library->removeListener(this);
    guiQueue.flush();
}

void FeedView::setListener(Listener* newListener)
{
    listener = newListener;
    // A new listener is refreshed at once, as it has missed all earlier changes.
    if (listener != nullptr)
        listener->onFeedViewRefresh();
}

void FeedView::selectPersonalRadio(OVPersonalRadio::Ptr shown)
{
    if (shown == personalRadio)
        return;
    personalRadio = std::move(shown);
    rows.clear();
    // Cleared together with the rows; deselecting with null leaves the view empty and without a
    // snapshot.
    hasSnapshot = false;
    if (personalRadio != nullptr)
        build();
    if (listener != nullptr)
        listener->onFeedViewRefresh();
}

void FeedView::build()
{
    // getFeeds copies the list under the personal radio's read lock; the library thread changes it.
    auto feeds = personalRadio->getFeeds();
    std::sort(feeds.begin(), feeds.end(), [](const Radio::Ptr& a, const Radio::Ptr& b) { return a->getName() < b->getName(); });
    rows.clear();
    // The index is the position after sorting, so it can change with every rebuild.
    for (size_t i = 0; i < feeds.size(); ++i)
        rows.emplace_back((int) i, feeds[i]);
    hasSnapshot = true;
}

void FeedView::onLibraryAddFeed(OVPersonalRadio::Ptr changed, Radio::Ptr radio)
{
    if (closed || changed == nullptr || changed != personalRadio)
        return;
    build();
    if (listener != nullptr)
        listener->onFeedViewAddFeed(radio);
}

void FeedView::onLibraryRemoveFeed(OVPersonalRadio::Ptr changed, Radio::Ptr radio)
{
    if (closed || !hasSnapshot || changed == nullptr || changed != personalRadio)
        return;
    build();
    if (listener != nullptr)
        listener->onFeedViewRemoveFeed(radio);
}
} // namespace oc
