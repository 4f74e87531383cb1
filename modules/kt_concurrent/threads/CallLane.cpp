#include <kt_concurrent/threads/CallLane.h>

namespace kt
{

CallLane::CallLane(std::uint64_t serial) : tail(&stub), last(&stub), queueSerial(serial)
{
}

void CallLane::destroyUntaken()
{
    Link* link = last->next.load(std::memory_order_acquire);
    while (link != nullptr)
    {
        Link* next = link->next.load(std::memory_order_acquire);
        delete CallQueueWork::workOf(link);
        link = next;
    }
    if (lastRan)
        freed.add(last);
    lastRan = false;
    last = &stub;
    freed.flush();
}

bool CallLane::tryClaim()
{
    bool expected = true;
    if (!orphaned.compare_exchange_strong(expected, false, std::memory_order_acq_rel))
        return false;
    // The queue's hold keeps the lane alive meanwhile: only a producer of a live queue claims.
    holds.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void CallLane::abandon()
{
    FifoFreeStoreWithoutTLS::retire(items);
    // Publishes the tail to the next owner.
    orphaned.store(true, std::memory_order_release);
    release();
}

void CallLane::leaveQueue()
{
    queueGone.store(true, std::memory_order_release);
    release();
}

void CallLane::drop()
{
    FifoFreeStoreWithoutTLS::retire(items);
    release();
}

void CallLane::release()
{
    if (holds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

} // namespace kt
