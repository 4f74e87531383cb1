#pragma once

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc::detail
{
/** The pause before a capture connects again: 10 s in 500 ms steps. [[ capture_thread ]]
    Returns false as soon as the thread is asked to stop (or any call waits for it). */
inline bool waitBeforeReconnecting(kt::ThreadWithCallQueue& thread)
{
    auto* self = kt::InterruptibleThread::getCurrentThread();
    for (int step = 0; step < 20; ++step)
    {
        // Waits on the thread's own interrupt, so a stop ends the pause at once rather than after the step.
        if (self != nullptr ? self->wait(500) : (juce::Thread::sleep(500), false))
            return false;
        if (thread.interruptionPoint())
            return false;
    }
    return true;
}
} // namespace oc::detail
