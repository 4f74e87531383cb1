#pragma once

#include <kt_concurrent/threads/CallQueueWork.h>
#include <kt_core/memory/FifoFreeStoreWithoutTLS.h>
#include <kt_core/memory/FifoStoreAllocated.h>
#include <kt_core/memory/GlobalFifoFreeStore.h>

#include <atomic>
#include <cstdint>

namespace kt
{

/** One producer thread's lane in one call queue: the items that thread pushed, linked in its push order
    through a tail only that thread touches. The queue's consumer walks the lane from the last item it took.

    A lane is held by its queue and by the thread that owns it. When the thread ends, the lane is left
    orphaned (with whatever it still holds) and the next new producer of the queue takes it over; when the
    queue goes, the thread drops the lane the next time it looks through its lanes or when it ends.
*/
class CallLane : public FifoStoreAllocated<GlobalFifoFreeStore<CallLane>>
{
public:
    using Link = CallQueueWork::Link;

    explicit CallLane(std::uint64_t queueSerial);

    CallLane(const CallLane&) = delete;
    CallLane& operator=(const CallLane&) = delete;

    std::uint64_t getQueueSerial() const { return queueSerial; }

    /** [[ owner ]] Links the item after the previous one; the consumer may take it from now on. */
    void append(Link* link)
    {
        tail->next.store(link, std::memory_order_release);
        tail = link;
    }

    /** [[ consumer ]] The first item not yet taken, or null. */
    Link* firstUntaken() const { return last->next.load(std::memory_order_acquire); }

    /** [[ consumer ]] The item after the last one taken is taken now. The one before it is freed if it ran:
        its producer has moved past it. */
    void take(Link* link)
    {
        if (lastRan)
            freed.add(last);
        lastRan = false;
        last = link;
    }

    /** [[ consumer ]] A taken item ran and was destroyed: its memory goes unless the producer may still
        link the next item to it. */
    void ran(Link* link)
    {
        if (link == last)
            lastRan = true;
        else
            freed.add(link);
    }

    /** [[ consumer ]] Gives back the memory of the items that ran. */
    void flushFreed() { freed.flush(); }

    /** [[ consumer ]] The queue goes: destroys every item not yet taken, unrun, and frees what ran. */
    void destroyUntaken();

    /** [[ owner ]] The block the owner carves its items from, in its queue's store. */
    FifoFreeStoreWithoutTLS::PrivateBlock& itemBlock() { return items; }

    /** [[ any_thread ]] A new producer takes over an orphaned lane; false when it is not orphaned. */
    bool tryClaim();
    /** [[ owner ]] The owning thread ends: it leaves its item block and the lane. */
    void abandon();
    /** The queue is destroyed. */
    void leaveQueue();
    /** [[ owner ]] The owner lets go of a lane whose queue is gone. */
    void drop();
    /** [[ owner ]] True once the queue was destroyed. */
    bool isQueueGone() const { return queueGone.load(std::memory_order_acquire); }
    /** The thread's or the queue's hold ends. */
    void release();

    CallLane* nextInQueue = nullptr;  // set before the lane is published in its queue, then constant
    CallLane* nextOfThread = nullptr; // the owning thread's own list

private:
    // Lanes come from a FIFO store (8-byte aligned), so the owner's and the consumer's fields are kept on
    // separate cache lines by padding rather than by alignment.
    Link stub;
    Link* tail; // written by the owner on every push
    FifoFreeStoreWithoutTLS::PrivateBlock items;
    char ownerPadding[64];
    Link* last;
    bool lastRan = false;
    FifoFreeStoreWithoutTLS::DeallocationBatch freed;
    char consumerPadding[64];

    std::atomic<int> holds{2};
    std::atomic<bool> orphaned{false};
    std::atomic<bool> queueGone{false};
    const std::uint64_t queueSerial;
};

} // namespace kt
