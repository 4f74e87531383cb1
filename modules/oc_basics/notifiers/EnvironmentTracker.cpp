/*
 * Turns the application's activity events into a foreground flag and passes changes on to
 * listeners, each on its own queue. The observer registered in the constructor feeds onActivity,
 * which writes the flag under the lock and announces it after releasing the lock.
 */
#include <oc_basics/notifiers/EnvironmentTracker.h>

namespace oc
{
IEnvironmentTracker::Ptr IEnvironmentTracker::New()
{
    return new EnvironmentTracker();
}

EnvironmentTracker::EnvironmentTracker()
{
    observerToken =
        ApplicationActivity::AddObserver([this](ApplicationActivity::Event event) { onActivity(event); });
}

EnvironmentTracker::~EnvironmentTracker()
{
    // The observer captured this, so it must be unregistered before the members go away.
    ApplicationActivity::RemoveObserver(observerToken);
}

void EnvironmentTracker::addListener(Listener* listener, kt::CallQueue* queue)
{
    jassert(queue != nullptr);
    // Added before the state is read: a change in between then reaches the listener as well, so the
    // last thing it hears is never an outdated state.
    listeners.add(listener, *queue);
    bool current;
    {
        kt::ReadWriteMutex::ScopedReadLock lock(mutex);
        current = foreground;
    }
    // A change between add and the read can make the listener hear the same state twice, so
    // listeners must tolerate repeats.
    listeners.queue1(listener, &Listener::onForegroundStatusChanged, current);
}

void EnvironmentTracker::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

bool EnvironmentTracker::isForeground() const
{
    kt::ReadWriteMutex::ScopedReadLock lock(mutex);
    return foreground;
}

void EnvironmentTracker::onActivity(ApplicationActivity::Event event)
{
    bool wanted;
    switch (event)
    {
        case ApplicationActivity::Event::DidBecomeActive:
            wanted = true;
            break;
        case ApplicationActivity::Event::WillResignActive:
            wanted = false;
            break;
        // Other events leave the flag alone and announce nothing.
        default:
            return;
    }
    {
        kt::ReadWriteMutex::ScopedWriteLock lock(mutex);
        if (foreground == wanted)
            return;
        foreground = wanted;
    }
    listeners.queue(&Listener::onForegroundStatusChanged, wanted);
}
} // namespace oc
