#pragma once

#include <kt_concurrent/threads/CallQueue.h>

namespace kt
{

/** A call queue whose owner polls it (the mixer drains its queue in every audio callback): pushes signal
    nobody, so they do not look for the change to non-empty either. */
class ManualCallQueue : public CallQueue
{
public:
    explicit ManualCallQueue(const juce::String& name) : CallQueue(name, Wakeup::polled) {}

    /** [[ owner ]] Runs every pending item; true if one ran. */
    bool synchronize() { return CallQueue::synchronize(); }
    /** [[ owner ]] */
    bool close() { return CallQueue::close(); }

protected:
    void signal() override {}
    void reset() override {}
};

} // namespace kt
