#pragma once

#include <kt_core/lockfree/LockFreeStack.h>
#include <kt_core/utility/Uncopyable.h>

#include <juce_core/juce_core.h>

namespace kt
{

/** A counting semaphore; the most recent waiter is woken first. */
class Semaphore : Uncopyable
{
public:
    explicit Semaphore(int initialCount = 0);
    /** No thread may still be waiting. */
    ~Semaphore();

    /** [[ any_thread ]] Adds count, waking up to count waiting threads. */
    void signal(int count = 1);

    /** [[ any_thread ]] Takes one from the count, waiting while there is none. */
    void wait();

    /** [[ any_thread ]] The count; negative: that many threads are waiting. */
    int getCount() const;

private:
    struct WaitingThread : LockFreeStack<WaitingThread>::Node
    {
        juce::WaitableEvent event;
    };

    mutable juce::SpinLock mutex;
    int count;
    LockFreeStack<WaitingThread> waitingThreads;
    LockFreeStack<WaitingThread> freeRecords;
};

} // namespace kt
