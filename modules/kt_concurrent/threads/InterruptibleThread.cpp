#include <kt_concurrent/threads/InterruptibleThread.h>

#include <kt_core/diagnostic/Error.h>

namespace kt
{

InterruptibleThread::ThreadHelper::ThreadHelper(const juce::String& name, InterruptibleThread& o)
    : juce::Thread(name), owner(o)
{
}

void InterruptibleThread::ThreadHelper::run()
{
    owner.run();
}

InterruptibleThread::InterruptibleThread(const juce::String& name) : thread(name, *this)
{
}

InterruptibleThread::~InterruptibleThread()
{
    runEvent.signal();
    join();
}

void InterruptibleThread::start(EntryPoint* ep)
{
    entryPoint.store(ep);
    thread.startThread();
    runEvent.signal();
}

void InterruptibleThread::run()
{
    threadId.store(juce::Thread::getCurrentThreadId());
    runEvent.wait(-1);
    if (auto* ep = entryPoint.load())
        ep->threadRun();
}

bool InterruptibleThread::wait(int milliseconds)
{
    for (;;)
    {
        int s = state.load();
        if (s == interruptPending)
        {
            if (state.compare_exchange_strong(s, running))
                return true;
            continue;
        }
        jassert(s == running);
        if (state.compare_exchange_strong(s, waiting))
            break;
    }

    const double deadline = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    for (;;)
    {
        int timeout = -1;
        if (milliseconds >= 0)
            timeout = juce::jmax(0, juce::roundToInt(deadline - juce::Time::getMillisecondCounterHiRes()));

        const bool notified = thread.wait(timeout);
        if (notified)
        {
            // interrupt() makes the state running before it notifies; a notification that finds the state
            // still waiting is left over from an earlier interrupt, or is a stop request.
            if (state.load() != waiting)
                return true;
            if (thread.threadShouldExit())
            {
                int s = waiting;
                state.compare_exchange_strong(s, running);
                return true;
            }
            continue;
        }

        int s = waiting;
        if (state.compare_exchange_strong(s, running))
            return false;
        return true; // interrupt() got there first
    }
}

void InterruptibleThread::interrupt()
{
    for (;;)
    {
        int s = state.load();
        if (s == interruptPending)
            return;
        if (s == running)
        {
            if (state.compare_exchange_strong(s, interruptPending))
                return;
            continue;
        }
        if (state.compare_exchange_strong(s, running))
        {
            thread.notify();
            return;
        }
    }
}

bool InterruptibleThread::interruptionPoint()
{
    int s = state.load();
    if (s == waiting)
        Error::raise(__FILE__, __LINE__, "interruptionPoint was called on a waiting thread");
    if (s == interruptPending)
        return state.compare_exchange_strong(s, running);
    return false;
}

void InterruptibleThread::join()
{
    thread.stopThread(-1);
}

bool InterruptibleThread::isTheCurrentThread() const
{
    return getCurrentThread() == this;
}

juce::Thread::Priority InterruptibleThread::toJucePriority(int priority)
{
    if (priority <= 1)
        return juce::Thread::Priority::background;
    if (priority <= 3)
        return juce::Thread::Priority::low;
    if (priority <= 6)
        return juce::Thread::Priority::normal;
    if (priority <= 8)
        return juce::Thread::Priority::high;
    return juce::Thread::Priority::highest;
}

void InterruptibleThread::setPriority(int priority)
{
    thread.changePriority(toJucePriority(priority));
}

InterruptibleThread* InterruptibleThread::getCurrentThread()
{
    if (auto* helper = dynamic_cast<ThreadHelper*>(juce::Thread::getCurrentThread()))
        return &helper->getOwner();
    return nullptr;
}

bool CurrentInterruptibleThread::interruptionPoint()
{
    if (auto* t = InterruptibleThread::getCurrentThread())
        return t->interruptionPoint();
    return false;
}

} // namespace kt
