#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace oc
{
/** Drops references for the audio thread. The last reference to a stream may be the audio thread's, and a
    stream's destructor joins its worker; so the audio thread hands such references over here, without a
    lock or the allocator, and the reaper's own thread lets go of them a moment later.

    One thread at a time hands over (the mixer's callback, or the thread that drains the mixer's queue while
    no callback runs). Its thread also runs a housekeeping function on every round, which the mixer uses to
    keep a spare source ready.
*/
class ObjectReaper : private juce::Thread
{
public:
    explicit ObjectReaper(std::function<void()> housekeeping = {}, int capacity = 1024);
    /** Stops the thread and drops what is left on the calling thread. */
    ~ObjectReaper() override;

    /** [[ one producer ]] Takes over one new reference to object. When the hand-over list is full the
        reference is dropped at once instead. */
    void release(juce::ReferenceCountedObject* object);
    /** [[ one producer ]] Takes over a reference the caller already holds. */
    void releaseOwned(juce::ReferenceCountedObject* object);

    /** [[ any_thread ]] Waits until everything handed over so far is dropped (tests and shut-down). */
    void flush();

private:
    void run() override;
    void drain();

    const std::function<void()> housekeeping;
    juce::AbstractFifo fifo;
    juce::HeapBlock<juce::ReferenceCountedObject*> slots;
    std::atomic<juce::int64> handed{0}, dropped{0};
    juce::CriticalSection drainLock;
};
} // namespace oc
