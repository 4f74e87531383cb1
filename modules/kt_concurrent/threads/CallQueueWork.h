#pragma once

#include <kt_core/memory/FifoFreeStoreWithoutTLS.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace kt
{

/** The abstract item of a call queue. Items are made with new (queue.getAllocator()) and destroyed with
    delete, which returns their memory to the store.

    The store hands out room for a Link just before the item: the queue threads the item into its
    producer's lane and orders it through that link, which outlives the item until the producer has moved
    past it, so an item is destroyed right after it ran while its lane may still point at it. The queue
    finds the item right behind its link: an item whose Work part does not start the object is queued
    through a small forwarding item.
*/
class CallQueueWork
{
public:
    struct Link
    {
        std::atomic<Link*> next{nullptr};
        std::uint64_t ticket = 0;
    };
    static_assert(sizeof(Link) % 8 == 0, "items stay 8-byte aligned behind their link");

    virtual ~CallQueueWork() = default;
    virtual void operator()() = 0;

    static void* operator new(std::size_t bytes, FifoFreeStoreWithoutTLS& store)
    {
        void* memory = store.allocate(sizeof(Link) + bytes);
        new (memory) Link();
        return static_cast<Link*>(memory) + 1;
    }
    static void operator delete(void* p, FifoFreeStoreWithoutTLS&) { release(p); }
    static void operator delete(void* p) { release(p); }

    /** True when the item's Work part starts the object, so that its link sits right in front of it. */
    static bool startsItsObject(CallQueueWork* work) { return dynamic_cast<void*>(work) == work; }
    /** The link in front of an item that starts its object. */
    static Link* linkOf(CallQueueWork* work) { return reinterpret_cast<Link*>(work) - 1; }
    /** The item behind a link. */
    static CallQueueWork* workOf(Link* link) { return reinterpret_cast<CallQueueWork*>(link + 1); }

private:
    static void release(void* object)
    {
        if (object != nullptr)
            FifoFreeStoreWithoutTLS::deallocate(static_cast<Link*>(object) - 1);
    }
};

} // namespace kt
