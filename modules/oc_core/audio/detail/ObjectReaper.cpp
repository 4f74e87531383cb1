/*
 * Defers reference drops to a low-priority thread. The producer puts pointers into a lock-free
 * fifo, and the thread empties it about every 10 ms, then runs housekeeping. Two counters, handed
 * and dropped, let flush wait for the entries queued before it.
 */
#include <oc_core/audio/detail/ObjectReaper.h>

namespace oc
{
ObjectReaper::ObjectReaper(std::function<void()> h, int capacity)
    : juce::Thread("AudioMixer Reaper"), housekeeping(std::move(h)), fifo(capacity), slots((size_t) capacity)
{
    startThread(juce::Thread::Priority::low);
}

ObjectReaper::~ObjectReaper()
{
    stopThread(-1);
    drain();
}

void ObjectReaper::release(juce::ReferenceCountedObject* object)
{
    if (object == nullptr)
        return;
    object->incReferenceCount();
    releaseOwned(object);
}

void ObjectReaper::releaseOwned(juce::ReferenceCountedObject* object)
{
    if (object == nullptr)
        return;
    const auto scope = fifo.write(1);
    if (scope.blockSize1 + scope.blockSize2 == 0)
    {
        // Not counted in handed, so flush never waits for it.
        object->decReferenceCount(); // full: better a late destructor here than a leak
        return;
    }
    slots[scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2] = object;
    ++handed;
}

void ObjectReaper::drain()
{
    // The fifo allows one reader at a time, but flush and the reaper thread both drain.
    const juce::ScopedLock sl(drainLock);
    for (;;)
    {
        juce::ReferenceCountedObject* object = nullptr;
        {
            const auto scope = fifo.read(1);
            if (scope.blockSize1 + scope.blockSize2 == 0)
                return;
            object = slots[scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2];
        }
        // The read scope has closed, so a slow destructor here does not hold up the slot.
        object->decReferenceCount();
        ++dropped;
    }
}

void ObjectReaper::flush()
{
    const auto target = handed.load();
    drain();
    // handed rises before the write scope publishes its slot, so the drain above can miss a
    // counted entry; the reaper's next round drops it.
    while (dropped.load() < target)
        juce::Thread::sleep(1);
}

void ObjectReaper::run()
{
    while (!threadShouldExit())
    {
        drain();
        if (housekeeping)
            housekeeping();
        wait(10);
    }
}
} // namespace oc
