#include <kt_concurrent/threads/CallLanes.h>

#include <kt_core/diagnostic/Error.h>
#include <kt_core/lockfree/AsymmetricFence.h>

#include <juce_core/juce_core.h>

#include <pthread.h>

namespace kt
{

namespace
{
std::atomic<std::uint64_t> queueSerials{1};

// The last lanes this thread used, by queue serial: a push finds its lane without a search. A serial is never
// used twice, so an entry of a queue that is gone is never matched again.
struct LaneCacheEntry
{
    std::uint64_t serial;
    CallLane* lane;
};
constexpr std::uint64_t laneCacheSize = 8;

// The sole lane's value once every push shares the ticket counter.
CallLane* const everyoneShares = reinterpret_cast<CallLane*>(std::uintptr_t(1));
thread_local LaneCacheEntry laneCache[laneCacheSize];

/** The lanes this thread owns, over all queues; abandoned, for other threads to take over, when it ends.
    Plain thread-local data: a thread-local object with a destructor would make the thread's first push
    register an exit handler, which allocates. The thread's end is learnt through a thread key instead. */
struct ThreadLanes
{
    CallLane* first;
    // Lanes outlive their queue until their thread looks at them again: their store must outlive them.
    GlobalFifoFreeStore<CallLane>* store;
    bool watched;
    // Set when the thread's lanes were abandoned: a push from the thread's remaining exit code borrows a
    // lane.
    bool ended;
};
thread_local ThreadLanes threadLanes;

void endThreadLanes(void*)
{
    ThreadLanes& mine = threadLanes;
    mine.ended = true;
    for (auto& entry : laneCache)
        entry = LaneCacheEntry{};
    while (mine.first != nullptr)
    {
        CallLane* lane = mine.first;
        mine.first = lane->nextOfThread;
        lane->abandon();
    }
    if (mine.store != nullptr)
        mine.store->decReferenceCount();
    mine.store = nullptr;
}

pthread_key_t threadEndKey()
{
    static const pthread_key_t key = []
    {
        pthread_key_t made;
        if (pthread_key_create(&made, &endThreadLanes) != 0)
            Error::raise(__FILE__, __LINE__, "no thread key is left for the call queues");
        return made;
    }();
    return key;
}

/** Takes note of the thread, so that its lanes are abandoned when it ends. Allocates nothing: the key is
    one of the first a process makes, which the thread keeps in place. */
void watchThread(ThreadLanes& mine)
{
    if (mine.watched)
        return;
    GlobalFifoFreeStore<CallLane>::Ptr store = GlobalFifoFreeStore<CallLane>::getInstance();
    mine.store = store.get();
    mine.store->incReferenceCount();
    pthread_setspecific(threadEndKey(), &mine);
    mine.watched = true;
}
} // namespace

CallLanes::CallLanes(Wakeup w)
    : soleLane(w == Wakeup::polled && AsymmetricFence::isAvailable() ? nullptr : everyoneShares),
      serial(queueSerials.fetch_add(1)), wakeup(w), window(new Slot[windowSize])
{
    threadEndKey();
}

CallLanes::~CallLanes()
{
    // Items beyond the window first: the lanes still point into it.
    for (CallLane* lane = lanes.load(std::memory_order_acquire); lane != nullptr; lane = lane->nextInQueue)
        lane->destroyUntaken();
    for (std::uint64_t i = 0; i < windowSize; ++i)
        if (Link* link = window[i].link.load(std::memory_order_relaxed))
            delete CallQueueWork::workOf(link);
    CallLane* lane = lanes.exchange(nullptr);
    while (lane != nullptr)
    {
        CallLane* next = lane->nextInQueue;
        lane->leaveQueue();
        lane = next;
    }
}

CallLane* CallLanes::laneOfCallingThread()
{
    const LaneCacheEntry& entry = laneCache[serial & (laneCacheSize - 1)];
    return entry.serial == serial ? entry.lane : findLane();
}

FifoFreeStoreWithoutTLS::PrivateBlock* CallLanes::privateBlockOfCallingThread()
{
    CallLane* lane = laneOfCallingThread();
    return lane != nullptr ? &lane->itemBlock() : nullptr;
}

bool CallLanes::push(Link* link)
{
    CallLane* lane = laneOfCallingThread();
    if (lane == nullptr)
        return pushFromEndingThread(link);
    return append(lane, link);
}

bool CallLanes::append(CallLane* lane, Link* link)
{
    link->next.store(nullptr, std::memory_order_relaxed);
    const std::uint64_t ticket = takeTicket(lane);
    link->ticket = ticket;
    lane->append(link);
    if (wakeup == Wakeup::polled)
        return false;
    // Only the push holding the ticket the consumer had taken everything before reports the change to
    // non-empty.
    if (emptyAtTicket.load() != ticket)
        return false;
    std::uint64_t expected = ticket;
    return emptyAtTicket.compare_exchange_strong(expected, noTicket);
}

CallLane* CallLanes::findLane()
{
    ThreadLanes& mine = threadLanes;
    if (mine.ended)
        return nullptr;
    watchThread(mine);
    CallLane* found = nullptr;
    for (CallLane** at = &mine.first; *at != nullptr;)
    {
        CallLane* lane = *at;
        if (lane->isQueueGone())
        {
            *at = lane->nextOfThread;
            lane->drop();
            continue;
        }
        if (lane->getQueueSerial() == serial)
            found = lane;
        at = &lane->nextOfThread;
    }
    if (found == nullptr)
    {
        found = claimOrNewLane();
        takeTicketsWith(found);
        found->nextOfThread = mine.first;
        mine.first = found;
    }
    laneCache[serial & (laneCacheSize - 1)] = LaneCacheEntry{serial, found};
    return found;
}

CallLane* CallLanes::claimOrNewLane()
{
    // The lanes of threads that ended are taken over first, with what they still hold: a stream of
    // short-lived producers keeps reusing a few lanes.
    for (CallLane* lane = lanes.load(std::memory_order_acquire); lane != nullptr; lane = lane->nextInQueue)
        if (lane->tryClaim())
            return lane;

    auto* lane = new (*GlobalFifoFreeStore<CallLane>::getInstance()) CallLane(serial);
    CallLane* head = lanes.load(std::memory_order_relaxed);
    do
        lane->nextInQueue = head;
    while (!lanes.compare_exchange_weak(head, lane, std::memory_order_release, std::memory_order_relaxed));
    return lane;
}

bool CallLanes::pushFromEndingThread(Link* link)
{
    CallLane* lane = claimOrNewLane();
    takeTicketsWith(lane);
    const bool wasEmpty = append(lane, link);
    lane->abandon();
    return wasEmpty;
}

std::uint64_t CallLanes::takeTicket(CallLane* lane)
{
    if (soleLane.load(std::memory_order_relaxed) != lane)
        return tickets.fetch_add(1);
    // Flag, fence, look: a second producer sees the flag raised, or this push sees the counter shared.
    solePushing.store(true, std::memory_order_relaxed);
    AsymmetricFence::light();
    std::uint64_t ticket;
    if (!ticketsShared.load(std::memory_order_relaxed))
    {
        ticket = tickets.load(std::memory_order_relaxed);
        tickets.store(ticket + 1, std::memory_order_relaxed);
    }
    else
        ticket = tickets.fetch_add(1);
    solePushing.store(false, std::memory_order_release);
    return ticket;
}

void CallLanes::takeTicketsWith(CallLane* lane)
{
    CallLane* sole = soleLane.load(std::memory_order_acquire);
    // The first producer's lane keeps its place when another thread takes it over after that one ended.
    if (sole == nullptr && soleLane.compare_exchange_strong(sole, lane, std::memory_order_acq_rel))
        return;
    if (sole != lane && sole != everyoneShares)
        shareTickets();
}

void CallLanes::shareTickets()
{
    // Raise, fence, look: the sole producer's next push sees the counter shared, or its push in flight is
    // seen here and waited out. Either way, every ticket taken from now on follows the tickets it took.
    ticketsShared.store(true, std::memory_order_relaxed);
    AsymmetricFence::heavy();
    while (solePushing.load(std::memory_order_acquire))
        juce::Thread::yield();
    soleLane.store(everyoneShares, std::memory_order_release);
}

CallQueueWork* CallLanes::takeNext()
{
    const std::uint64_t next = nextTicket.load(std::memory_order_relaxed);
    Slot& slot = window[next & (windowSize - 1)];
    for (int waits = 0;;)
    {
        if (Link* link = slot.link.load(std::memory_order_relaxed))
        {
            slot.link.store(nullptr, std::memory_order_relaxed);
            return taken(next, slot.lane, link);
        }
        // The lane of the last item most often holds the next one too (always so with one producer): it is
        // taken from there at once, without the window or a look at the other lanes.
        if (takenLane != nullptr)
            if (Link* link = takenLane->firstUntaken(); link != nullptr && link->ticket == next)
            {
                takenLane->take(link);
                return taken(next, takenLane, link);
            }
        if (gather(next))
            continue;
        // A polled queue with nothing linked after this ticket is empty for this poll: a push half done is
        // taken at the next one, and the producers' counter stays theirs. Items linked after the ticket wait
        // for the push holding it.
        if (wakeup == Wakeup::polled ? gatheredUpTo <= next : foundEmpty(next))
            return nullptr;
        // The push holding this ticket has not linked its item yet.
        if (++waits > 20)
            juce::Thread::yield();
    }
}

bool CallLanes::foundEmpty(std::uint64_t next)
{
    // Found empty before and no push has claimed the mark since: the push that takes this ticket signals, so
    // an idle queue is polled without pulling the ticket counter from the producers.
    if (confirmedEmptyAt == next && emptyAtTicket.load() == next)
        return true;
    if (tickets.load() != next)
        return false;
    markEmptyAt(next);
    // No ticket taken after the mark was set: the push that takes it sees the mark.
    if (tickets.load() != next)
        return false;
    confirmedEmptyAt = next;
    return true;
}

CallQueueWork* CallLanes::taken(std::uint64_t ticket, CallLane* lane, Link* link)
{
    takenLink = link;
    takenLane = lane;
    nextTicket.store(ticket + 1, std::memory_order_relaxed);
    // Nothing after it yet: the push that takes the following ticket finds the queue empty, also while this
    // item runs (a worker's item learns from that signal that work waits behind it). The ticket counter is
    // not read for it (that would pull it from the producers on every item): when that push has already
    // looked at the mark, it stays unsignalled and the pass, which reads the counter before it reports the
    // queue empty, runs its item.
    if (wakeup == Wakeup::signalled && link->next.load(std::memory_order_relaxed) == nullptr &&
        window[(ticket + 1) & (windowSize - 1)].link.load(std::memory_order_relaxed) == nullptr)
        markEmptyAt(ticket + 1);
    return CallQueueWork::workOf(link);
}

void CallLanes::markEmptyAt(std::uint64_t ticket)
{
    // Every push reads the mark: it is written only when it changes.
    if (emptyAtTicket.load() != ticket)
        emptyAtTicket.store(ticket);
}

bool CallLanes::gather(std::uint64_t next)
{
    const std::uint64_t end = next + windowSize;
    bool gathered = false;
    const auto place = [&](CallLane* lane, Link* link)
    {
        Slot& slot = window[link->ticket & (windowSize - 1)];
        slot.link.store(link, std::memory_order_relaxed);
        slot.lane = lane;
        gatheredUpTo = std::max(gatheredUpTo, link->ticket + 1);
        lane->take(link);
        gathered = true;
    };

    // The lanes that hold items are walked an item of each in turn: each lane is a chain of reads of lines
    // its producer just wrote, and chains of different lanes can wait for memory at the same time.
    constexpr int turnLanes = 16;
    CallLane* lanesInTurn[turnLanes];
    Link* nextInTurn[turnLanes];
    int inTurn = 0;
    for (CallLane* lane = lanes.load(std::memory_order_acquire); lane != nullptr; lane = lane->nextInQueue)
    {
        Link* link = lane->firstUntaken();
        if (link == nullptr)
            continue;
        if (inTurn < turnLanes)
        {
            lanesInTurn[inTurn] = lane;
            nextInTurn[inTurn++] = link;
            continue;
        }
        for (; link != nullptr && link->ticket < end; link = lane->firstUntaken())
            place(lane, link);
    }
    while (inTurn > 0)
    {
        for (int i = 0; i < inTurn;)
        {
            Link* link = nextInTurn[i];
            if (link->ticket < end)
            {
                place(lanesInTurn[i], link);
                if ((nextInTurn[i] = lanesInTurn[i]->firstUntaken()) != nullptr)
                {
                    ++i;
                    continue;
                }
            }
            --inTurn;
            lanesInTurn[i] = lanesInTurn[inTurn];
            nextInTurn[i] = nextInTurn[inTurn];
        }
    }
    return gathered;
}

void CallLanes::destroyTaken(CallQueueWork* work)
{
    work->~CallQueueWork();
    takenLane->ran(takenLink);
}

void CallLanes::flushFreed()
{
    for (CallLane* lane = lanes.load(std::memory_order_acquire); lane != nullptr; lane = lane->nextInQueue)
        lane->flushFreed();
}

bool CallLanes::isEmpty() const
{
    const std::uint64_t next = nextTicket.load(std::memory_order_relaxed);
    if (window[next & (windowSize - 1)].link.load(std::memory_order_relaxed) != nullptr)
        return false;
    return tickets.load() == next;
}

} // namespace kt
