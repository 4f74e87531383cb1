/*
 * Relays the start and end of page requests to listeners through one worker thread. The public
 * request calls queue a matching do method on that worker, which in turn queues the notifications
 * on the listeners' own queues. Callers therefore do not wait for listeners, and the requests of
 * one calling thread are announced in their order. start() must have run for the worker to carry
 * them.
 */
#include <oc_engine/core/INavigation.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc
{
namespace
{
class NavigationImpl : public Navigation, private kt::ThreadWithCallQueue::EntryPoints
{
public:
    NavigationImpl() : thread("Navigation Worker") {}
    // Queued calls work on this object, so the worker has to end before the members go.
    ~NavigationImpl() override { thread.stop(true); }

    void addListener(Listener* listener, kt::CallQueue& queue) override { listeners.add(listener, queue); }
    void removeListener(Listener* listener) override { listeners.remove(listener); }
    void start() override { thread.start(this); }
    void stop() override { thread.stop(true); }

    void requestStarted() override { thread.queue(&NavigationImpl::doRequestStarted, this); }
    void requestStarted(IOVNode::Ptr node) override
    {
        thread.queue(&NavigationImpl::doRequestStartedWithNode, this, node);
    }
    void requestFinished() override { thread.queue(&NavigationImpl::doRequestFinished, this); }
    void requestFinished(IOVNode::Ptr node) override
    {
        thread.queue(&NavigationImpl::doRequestFinishedWithNode, this, node);
    }

private:
    void doRequestStarted() { listeners.queue(&Listener::onNavigationStarted); }
    // The node is not passed on: the indicator only needs to know that something is under way.
    void doRequestStartedWithNode(IOVNode::Ptr) { doRequestStarted(); }
    void doRequestFinished() { listeners.queue(&Listener::onNavigationFinished); }
    void doRequestFinishedWithNode(IOVNode::Ptr node)
    {
        // The end of the request is queued before the page change, so a listener sees them in that
        // order.
        doRequestFinished();
        listeners.queue(&Listener::onNavigationPageChanged, node);
    }

    kt::ThreadWithCallQueue thread;
    kt::Listeners<Listener> listeners;
};
} // namespace

INavigation::Ptr Navigation::New()
{
    return new NavigationImpl();
}
} // namespace oc
