#pragma once

#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_basics/tracer/CTracer.h>

#include <juce_core/juce_core.h>

#include <deque>

namespace oc::detail
{
/** The work list of a web-service worker: items are taken one at a time in the order they came; an item
    whose processing was interrupted stays at the front and runs again after the worker's queued calls.
    Appending wakes the worker only while it is not already draining, since an interruption would make it
    abandon and repeat the item in flight. [[ any_thread ]] for append, [[ worker ]] for drain. */
template <class Item>
class DrainingWorkQueue
{
public:
    void append(Item item, kt::ThreadWithCallQueue& worker)
    {
        const juce::ScopedLock guard(lock);
        items.push_back(std::move(item));
        if (!draining)
            worker.interrupt();
    }

    /** Runs process(item) -> interrupted for each item; true when one was interrupted (the worker's
        threadIdle returns that). An exception escaping an item is traced with errorFormat ("%s") and the
        item dropped, so one bad item cannot block the queue. */
    template <class Process>
    bool drain(Process&& process, const char* errorFormat)
    {
        {
            const juce::ScopedLock guard(lock);
            draining = true;
        }
        for (;;)
        {
            Item item;
            {
                const juce::ScopedLock guard(lock);
                if (items.empty())
                {
                    draining = false;
                    return false;
                }
                item = items.front();
            }
            bool interrupted = false;
            try
            {
                interrupted = process(item);
            }
            catch (const std::exception& e)
            {
                CTracer::Instance().Write(CTracer::ERROR, errorFormat, e.what());
            }
            const juce::ScopedLock guard(lock);
            if (interrupted)
            {
                draining = false;
                return true;
            }
            items.pop_front();
        }
    }

    size_t size() const
    {
        const juce::ScopedLock guard(lock);
        return items.size();
    }

private:
    juce::CriticalSection lock;
    bool draining = false;
    std::deque<Item> items;
};
} // namespace oc::detail
