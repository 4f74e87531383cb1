#pragma once

#include <kt_concurrent/threads/CallLane.h>
#include <kt_concurrent/threads/CallQueueWork.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace kt
{

/** The pending items of one call queue: a lane per producer thread, merged back into push order.

    Each push takes the next ticket of the queue (its one shared write) and appends the item to the pushing
    thread's own lane. The consumer gathers what the lanes hold into a window indexed by ticket and runs the
    items in ticket order: the next ticket is always known, so there is no search, and a ticket that is taken
    but not linked yet is a push half done, waited out as such.

    Whether a push found the queue empty is decided by ticket too: when the consumer has taken every item
    pushed so far, it marks the next ticket, and only the push that gets that ticket reports the change to
    non-empty.
*/
class CallLanes : public FifoFreeStoreWithoutTLS::PrivateBlocks
{
public:
    using Link = CallQueueWork::Link;

    CallLanes();
    /** Destroys the items still pending without running them. */
    ~CallLanes();

    CallLanes(const CallLanes&) = delete;
    CallLanes& operator=(const CallLanes&) = delete;

    /** [[ any_thread ]] Appends the item to the calling thread's lane. True when the queue was empty before
        this push (the one push that signals). */
    bool push(Link* link);

    /** [[ consumer ]] Takes the next item in push order, or null when none is pending; waits out pushes that
        have their ticket but are not linked yet. */
    CallQueueWork* takeNext();

    /** [[ consumer ]] The item takeNext returned last ran: destroys it and frees what can be freed. */
    void destroyTaken(CallQueueWork* work);

    /** [[ consumer ]] The end of a pass: the memory of the items that ran goes back. */
    void flushFreed();

    /** [[ owner ]] True when nothing is pending. */
    bool isEmpty() const;

    /** [[ any_thread ]] The block of the calling thread's lane, which its items are carved from; null on a
        thread that is ending. */
    FifoFreeStoreWithoutTLS::PrivateBlock* privateBlockOfCallingThread() override;

private:
    struct Slot
    {
        std::atomic<Link*> link{nullptr};
        CallLane* lane = nullptr;
    };
    static constexpr std::uint64_t windowSize = 256;
    static constexpr std::uint64_t noTicket = ~std::uint64_t(0);

    CallLane* laneOfCallingThread();
    CallLane* findLane();
    CallLane* claimOrNewLane();
    bool gather(std::uint64_t next);
    CallQueueWork* taken(std::uint64_t ticket, CallLane* lane, Link* link);
    void markEmptyAt(std::uint64_t ticket);
    bool pushFromEndingThread(Link* link);
    bool append(CallLane* lane, Link* link);

    // Every push changes it: alone on its line.
    alignas(64) std::atomic<std::uint64_t> tickets{0};
    // Read by every push, written by the consumer when it has caught up with the pushes.
    alignas(64) std::atomic<std::uint64_t> emptyAtTicket{0};
    const std::uint64_t serial;
    std::atomic<CallLane*> lanes{nullptr};
    // The consumer's.
    alignas(64) std::atomic<std::uint64_t> nextTicket{0};
    std::unique_ptr<Slot[]> window;
    // The ticket at which the consumer last found the queue empty after setting the mark.
    std::uint64_t confirmedEmptyAt = noTicket;
    Link* takenLink = nullptr;
    CallLane* takenLane = nullptr;
};

} // namespace kt
