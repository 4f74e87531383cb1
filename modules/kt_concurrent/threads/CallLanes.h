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
    non-empty. A queue whose owner polls it needs no report: its pushes and its consumer leave the mark
    alone, and a push half done is taken at the next poll.

    A polled queue's first producer takes its tickets with a plain load and store, as long as it is the only
    one: no locked instruction on its way in. The next producer to arrive makes every push share the counter
    from then on (an asymmetric fence settles who saw whom; see shareTickets).
*/
class CallLanes : public FifoFreeStoreWithoutTLS::PrivateBlocks
{
public:
    using Link = CallQueueWork::Link;

    /** How the owner learns that items wait: from the push that found the queue empty, or by polling. */
    enum class Wakeup
    {
        signalled,
        polled
    };

    explicit CallLanes(Wakeup wakeup);
    /** Destroys the items still pending without running them. */
    ~CallLanes();

    CallLanes(const CallLanes&) = delete;
    CallLanes& operator=(const CallLanes&) = delete;

    /** [[ any_thread ]] Appends the item to the calling thread's lane. True when the queue was empty before
        this push (the one push that signals); always false on a polled queue. */
    bool push(Link* link);

    /** [[ consumer ]] Takes the next item in push order, or null when none is pending; a signalled queue
        waits out pushes that have their ticket but are not linked yet. */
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
    void takeTicketsWith(CallLane* lane);
    void shareTickets();
    std::uint64_t takeTicket(CallLane* lane);
    bool gather(std::uint64_t next);
    bool foundEmpty(std::uint64_t next);
    CallQueueWork* taken(std::uint64_t ticket, CallLane* lane, Link* link);
    void markEmptyAt(std::uint64_t ticket);
    bool pushFromEndingThread(Link* link);
    bool append(CallLane* lane, Link* link);

    // Every push changes the counter and then reads the mark: on one line, the push's read finds the line it
    // just took. The consumer writes the mark only when it has caught up with the pushes.
    alignas(64) std::atomic<std::uint64_t> tickets{0};
    std::atomic<std::uint64_t> emptyAtTicket{0};
    // Raised by the sole producer while it takes a ticket.
    std::atomic<bool> solePushing{false};
    // Raised by the second producer before it waits out the sole producer's push in flight.
    std::atomic<bool> ticketsShared{false};
    // Read-mostly, off the counter's line, which producers take from each other.
    // The lane whose owner takes tickets alone: null until the first producer arrives, everyoneShares once a
    // second one did (or from the start on a signalled queue or without the asymmetric fence). Every push
    // reads it.
    alignas(64) std::atomic<CallLane*> soleLane;
    const std::uint64_t serial;
    const Wakeup wakeup;
    std::atomic<CallLane*> lanes{nullptr};
    // The consumer's.
    alignas(64) std::atomic<std::uint64_t> nextTicket{0};
    std::unique_ptr<Slot[]> window;
    // One past the last ticket ever gathered into the window.
    std::uint64_t gatheredUpTo = 0;
    // The ticket at which the consumer last found the queue empty after setting the mark.
    std::uint64_t confirmedEmptyAt = noTicket;
    Link* takenLink = nullptr;
    CallLane* takenLane = nullptr;
};

} // namespace kt
