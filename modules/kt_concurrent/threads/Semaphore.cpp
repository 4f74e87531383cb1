/*
 * Keeps a count under a spin lock and parks threads that find nothing to take on events of their
 * own. A negative count matches the size of the waiting stack, so both change under one lock.
 */
#include <kt_concurrent/threads/Semaphore.h>

namespace kt
{

Semaphore::Semaphore(int initialCount) : count(initialCount)
{
}

Semaphore::~Semaphore()
{
    jassert(waitingThreads.empty());
    while (auto* record = freeRecords.pop_front())
        delete record;
}

void Semaphore::signal(int n)
{
    for (int i = 0; i < n; ++i)
    {
        WaitingThread* toWake = nullptr;
        {
            const juce::SpinLock::ScopedLockType lock(mutex);
            // From -2, one signal gives -1 and pops one waiter.
            if (count++ < 0)
                toWake = waitingThreads.pop_front();
        }
        if (toWake != nullptr)
            toWake->event.signal();
    }
}

int Semaphore::getCount() const
{
    const juce::SpinLock::ScopedLockType lock(mutex);
    return count;
}

void Semaphore::wait()
{
    WaitingThread* record = freeRecords.pop_front();
    if (record == nullptr)
        record = new WaitingThread();

    bool mustWait = false;
    {
        const juce::SpinLock::ScopedLockType lock(mutex);
        if (--count < 0)
        {
            waitingThreads.push_front(record);
            mustWait = true;
        }
    }
    // A signal arriving before this wait is kept by the event.
    if (mustWait)
        record->event.wait(-1);
    freeRecords.push_front(record);
}

} // namespace kt
