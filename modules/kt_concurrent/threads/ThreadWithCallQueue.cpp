#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <exception>

namespace kt
{

namespace
{
ThreadWithCallQueue::EntryPoints& defaultEntryPoints()
{
    static ThreadWithCallQueue::EntryPoints defaults;
    return defaults;
}
} // namespace

ThreadWithCallQueue::ThreadWithCallQueue(const juce::String& name) : CallQueue(name), thread(name)
{
}

ThreadWithCallQueue::~ThreadWithCallQueue()
{
    stop(true);
}

void ThreadWithCallQueue::start(EntryPoints* ep)
{
    {
        const juce::ScopedLock lock(mutex);
        jassert(!startCalled);
        startCalled = true;
        entryPoints = ep != nullptr ? ep : &defaultEntryPoints();
    }
    thread.start(this);
}

void ThreadWithCallQueue::stop(bool wait)
{
    bool first = false;
    {
        const juce::ScopedLock lock(mutex);
        first = !stopCalled;
        stopCalled = true;
    }
    if (first)
    {
        callf([this] { doStop(); });
        close();
    }
    if (wait)
    {
        jassert(!thread.isTheCurrentThread());
        thread.join();
    }
}

void ThreadWithCallQueue::interrupt()
{
    callf(&ThreadWithCallQueue::doNothing);
}

bool ThreadWithCallQueue::interruptionPoint()
{
    return thread.interruptionPoint();
}

void ThreadWithCallQueue::signal()
{
    thread.interrupt();
}

void ThreadWithCallQueue::reset()
{
}

void ThreadWithCallQueue::aboutToRun()
{
    // A pending interrupt may come from the pushes of calls this pass has already taken, the one about to
    // run included; left alone, that call would give up at its first interruption point although nothing
    // waits. Work still queued keeps the interrupt raised.
    if (!thread.isTheCurrentThread())
        return;
    thread.interruptionPoint();
    if (!isEmpty())
        thread.interrupt();
}

void ThreadWithCallQueue::doStop()
{
    shouldStop.store(true);
    // When close() runs the stop request on the stopping thread, the worker may already have found the
    // queue empty and be on its way to sleep; wake it so that it sees the flag instead of waiting forever.
    thread.interrupt();
}

void ThreadWithCallQueue::doNothing()
{
}

template <class Fn>
bool ThreadWithCallQueue::guarded(Fn&& fn)
{
    // The services catch their own exceptions; this is the last resort that keeps one escaped exception
    // from ending the whole process.
    try
    {
        return fn();
    }
    catch (const std::exception& e)
    {
        reportError(getName(), e.what());
    }
    catch (...)
    {
        reportError(getName(), "an unknown exception was thrown");
    }
    return false;
}

void ThreadWithCallQueue::threadRun()
{
    EntryPoints* ep = nullptr;
    {
        const juce::ScopedLock lock(mutex);
        ep = entryPoints;
    }

    guarded([ep] { return (ep->threadInit(), true); });
    synchronize();

    while (!shouldStop.load())
    {
        const bool moreIdleWork = guarded([ep] { return ep->threadIdle(); });

        // The idle step may have consumed the wake-up of a call that is now pending (by polling
        // interruptionPoint); sleeping then would leave that call waiting until the next push.
        if (!moreIdleWork && !interruptionPoint() && isEmpty())
            thread.wait(-1);

        synchronize();
    }

    guarded([ep] { return (ep->threadExit(), true); });
}

} // namespace kt
