/*
 * Keeps listeners in one reference-counted Group per call queue and turns a delivery into work on
 * those queues. callp, queuep, call1p_void and queue1p_void go through deliver, which pushes a
 * GroupWork or GroupWork1; when that runs, Group::do_call pushes a CallWork per matching entry,
 * and the CallWork calls the listener. updatep instead parks the call in a Proxy entry and pushes
 * a ProxyWork only if none was parked there. A counter stamped on entries and calls limits a call
 * to listeners added before it. Where locks nest, groupsLock is taken first, then proxiesLock or a
 * group's own mutex.
 */
#include <kt_concurrent/listeners/ListenersBase.h>
#include <kt_concurrent/threads/CallLane.h>

#include <kt_core/diagnostic/Error.h>

#include <cstring>
#include <vector>

namespace kt
{

namespace
{
using StructureStore = GlobalFifoFreeStore<ListenersBase::ListenersStructureTag>;

/** Objects of the list's structure (groups, entries, proxies) live in the structure store. */
using StructureAllocated = FifoStoreAllocated<StructureStore>;

/** Counted references copied out from under a lock; no system allocation for the usual few. */
template <class Ptr, int inlineCapacity = 8>
class RefSnapshot
{
public:
    void add(Ptr p)
    {
        // With the default capacity, items 0 to 7 go inline and item 8 becomes more[0]; forEach
        // uses the same split.
        if (count < inlineCapacity)
            inlineItems[count] = std::move(p);
        else
            more.push_back(std::move(p));
        ++count;
    }

    template <class Fn>
    void forEach(Fn&& fn)
    {
        for (int i = 0; i < count; ++i)
            fn(i < inlineCapacity ? inlineItems[i] : more[size_t(i - inlineCapacity)]);
    }

private:
    Ptr inlineItems[inlineCapacity];
    std::vector<Ptr> more;
    int count = 0;
};
} // namespace

//==============================================================================
class ListenersBase::Group : public juce::ReferenceCountedObject, public StructureAllocated
{
public:
    Group(CallQueue& q, StructureStore& s) : queue(q), store(s) {}

    // Runs when the last reference goes, which may be that of queued work and so later than the
    // group's removal from the list.
    ~Group() override
    {
        while (auto* e = first)
        {
            first = e->next;
            delete e;
        }
    }

    CallQueue& queue;
    Group* nextGroup = nullptr;

    void add(void* listener, std::uint64_t timestamp)
    {
        const ReadWriteMutex::ScopedWriteLock lock(mutex);
        auto* entry = new (store) Entry(listener, timestamp);
        // Walks to the tail, so do_call visits the entries in the order they were added.
        Entry** link = &first;
        while (*link != nullptr)
            link = &(*link)->next;
        *link = entry;
        count.fetch_add(1);
    }

    // Removes the oldest entry of the listener; if it was added twice, the second entry stays and
    // still gets calls. The result tells remove_void whether to go on to the next group.
    bool removeFirst(void* listener)
    {
        const ReadWriteMutex::ScopedWriteLock lock(mutex);
        // link is the address of the pointer that leads to the entry, so unlinking the head needs
        // no separate case.
        for (Entry** link = &first; *link != nullptr; link = &(*link)->next)
        {
            if ((*link)->listener == listener)
            {
                Entry* entry = *link;
                *link = entry->next;
                delete entry;
                count.fetch_sub(1);
                return true;
            }
        }
        return false;
    }

    // Reads the atomic count without taking the mutex.
    bool isEmpty() const { return count.load() == 0; }

    bool contains(void* listener) const
    {
        const ReadWriteMutex::ScopedReadLock lock(mutex);
        for (auto* e = first; e != nullptr; e = e->next)
            if (e->listener == listener)
                return true;
        return false;
    }

    /** True while the listener has an entry added before the call was made. */
    bool hasEntryBefore(void* listener, std::uint64_t callTimestamp) const
    {
        const ReadWriteMutex::ScopedReadLock lock(mutex);
        for (auto* e = first; e != nullptr; e = e->next)
            if (e->listener == listener && e->timestamp < callTimestamp)
                return true;
        return false;
    }

    /** Runs inside a pass of the group's queue: each listener's call is pushed and runs later in the same
        pass, in entry order, after the group's lock is released. */
    void do_call(const CallPtr& call, std::uint64_t callTimestamp, void* onlyListener);

private:
    struct Entry : StructureAllocated
    {
        Entry(void* l, std::uint64_t ts) : listener(l), timestamp(ts) {}
        Entry* next = nullptr;
        void* listener;
        std::uint64_t timestamp;
    };

    StructureStore& store;
    Entry* first = nullptr;
    std::atomic<int> count{0};
    ReadWriteMutex mutex;
};

//==============================================================================
class ListenersBase::Proxy : public StructureAllocated
{
public:
    // The slot of one proxy for one group. Its own reference count lets a ProxyWork keep it after
    // removeEntry has unlinked it.
    class Entry : public juce::ReferenceCountedObject, public StructureAllocated
    {
    public:
        explicit Entry(Group* g) : group(g) {}
        ~Entry() override
        {
            // pending carries a reference counted by hand, so a call still parked when the entry
            // dies is released here.
            if (auto* c = pending.exchange(nullptr))
                c->decReferenceCount();
        }

        const GroupPtr group;
        // Null means that no ProxyWork is due for this slot; otherwise one has been pushed or is
        // about to be.
        std::atomic<Call*> pending{nullptr};
        Entry* nextEntry = nullptr;
    };
    using EntryPtr = juce::ReferenceCountedObjectPtr<Entry>;

    // len must be at most 16, the size of bytes; updatep checks this before it constructs a proxy.
    Proxy(const void* member, std::size_t len) : length(len) { std::memcpy(bytes, member, len); }

    ~Proxy()
    {
        while (auto* e = firstEntry)
        {
            firstEntry = e->nextEntry;
            e->decReferenceCount();
        }
    }

    bool match(const void* member, std::size_t len) const
    {
        // The lengths are compared first, so memcmp stays within the bytes that were copied in.
        return len == length && std::memcmp(member, bytes, len) == 0;
    }

    void addEntry(Group* group, StructureStore& store)
    {
        auto* entry = new (store) Entry(group);
        // This reference belongs to the chain and is given back by removeEntry or ~Proxy.
        entry->incReferenceCount();
        Entry** link = &firstEntry;
        while (*link != nullptr)
            link = &(*link)->nextEntry;
        *link = entry;
    }

    void removeEntry(Group* group)
    {
        for (Entry** link = &firstEntry; *link != nullptr; link = &(*link)->nextEntry)
        {
            if ((*link)->group.get() == group)
            {
                Entry* entry = *link;
                *link = entry->nextEntry;
                // A ProxyWork may still hold the entry; it then runs, finds the group empty and
                // delivers nothing.
                entry->decReferenceCount();
                return;
            }
        }
    }

    Proxy* nextProxy = nullptr;
    Entry* firstEntry = nullptr;

private:
    unsigned char bytes[16];
    std::size_t length;
};

//==============================================================================
class ListenersBase::GroupWork : public CallQueue::Work
{
public:
    GroupWork(Group* g, CallPtr c, std::uint64_t ts) : group(g), call(std::move(c)), timestamp(ts) {}
    // The null listener makes do_call address the whole group.
    void operator()() override { group->do_call(call, timestamp, nullptr); }

private:
    GroupPtr group;
    CallPtr call;
    std::uint64_t timestamp;
};

// As GroupWork, but carries the one listener that do_call is to pick out of the group.
class ListenersBase::GroupWork1 : public CallQueue::Work
{
public:
    GroupWork1(Group* g, CallPtr c, std::uint64_t ts, void* l)
        : group(g), call(std::move(c)), timestamp(ts), listener(l)
    {
    }
    void operator()() override { group->do_call(call, timestamp, listener); }

private:
    GroupPtr group;
    CallPtr call;
    std::uint64_t timestamp;
    void* listener;
};

// The second stage of a delivery, for one listener. It holds the group and not the entry, because
// the entry can be deleted while this work waits.
class ListenersBase::CallWork : public CallQueue::Work
{
public:
    CallWork(Group* g, CallPtr c, std::uint64_t ts, void* l)
        : group(g), call(std::move(c)), timestamp(ts), listener(l)
    {
    }

    void operator()() override
    {
        // Checked when it runs, not when it was queued: an earlier callback of the same pass may have
        // removed this listener, and it may be gone by now.
        if (group->hasEntryBefore(listener, timestamp))
            (*call)(listener);
    }

private:
    GroupPtr group;
    CallPtr call;
    std::uint64_t timestamp;
    void* listener;
};

class ListenersBase::ProxyWork : public CallQueue::Work
{
public:
    ProxyWork(Proxy::Entry* e, std::uint64_t ts) : entry(e), timestamp(ts) {}

    void operator()() override
    {
        // The slot is emptied before the delivery, so an update arriving from here on finds null
        // and pushes a ProxyWork of its own instead of relying on this one.
        if (auto* c = entry->pending.exchange(nullptr))
        {
            // Takes its own reference before the next line drops the entry's, so the count cannot
            // reach zero in between.
            const CallPtr call(c);
            c->decReferenceCount(); // the reference the entry held now lives in call
            if (!entry->group->isEmpty())
                entry->group->do_call(call, timestamp, nullptr);
        }
    }

private:
    Proxy::EntryPtr entry;
    std::uint64_t timestamp;
};

void ListenersBase::Group::do_call(const CallPtr& call, std::uint64_t callTimestamp, void* onlyListener)
{
    // The read lock keeps the chain intact during the walk. A listener entered twice in this group
    // gets one CallWork for each matching entry.
    const ReadWriteMutex::ScopedReadLock lock(mutex);
    for (auto* e = first; e != nullptr; e = e->next)
    {
        if (e->timestamp < callTimestamp && (onlyListener == nullptr || e->listener == onlyListener))
            queue.callp(new (queue.getAllocator()) CallWork(this, call, callTimestamp, e->listener));
    }
}

//==============================================================================
void ListenersBase::reserveForRegistrations()
{
    StructureStore::getInstance()->reserveNextBlock();
    GlobalFifoFreeStore<ListenersBase>::getInstance()->reserveNextBlock();
    // A listener's queue may be new to the registering thread, whose first call into it takes a lane.
    GlobalFifoFreeStore<CallLane>::getInstance()->reserveNextBlock();
}

ListenersBase::ListenersBase()
    : structureStore(StructureStore::getInstance()),
      callStore(GlobalFifoFreeStore<ListenersBase>::getInstance())
{
}

// Takes no lock, so no other thread may still be using the list. Proxies are deleted outright
// because queued work refers to their entries, not to them; groups are only released, since that
// work may still hold them.
ListenersBase::~ListenersBase()
{
    while (auto* proxy = firstProxy)
    {
        firstProxy = proxy->nextProxy;
        delete proxy;
    }
    while (auto* group = firstGroup)
    {
        firstGroup = group->nextGroup;
        group->decReferenceCount();
    }
}

// Finds or creates the group of the queue and appends the listener to it. The write lock hides a
// new group from deliveries until its proxy slots and first entry are in place.
void ListenersBase::add_void(void* listener, CallQueue& queue)
{
    const ReadWriteMutex::ScopedWriteLock lock(groupsLock);

    // Queues are compared by address. The search ends at the matching group or at the null link
    // where a new one is attached.
    Group** link = &firstGroup;
    while (*link != nullptr && &(*link)->queue != &queue)
        link = &(*link)->nextGroup;

    Group* group = *link;
    if (group == nullptr)
    {
        group = new (*structureStore) Group(queue, *structureStore);
        group->incReferenceCount();
        *link = group;
        ++numGroups;

        // Existing proxies need a slot for the new group, or updates of their members would skip
        // this queue. The read side is enough, because the chain of proxies is only walked and
        // their entries are guarded by groupsLock.
        const ReadWriteMutex::ScopedReadLock proxies(proxiesLock);
        for (auto* proxy = firstProxy; proxy != nullptr; proxy = proxy->nextProxy)
            proxy->addEntry(group, *structureStore);
    }

    // The entry takes the current stamp and the counter then moves on. With the counter at 5 the
    // entry gets 5, a later call reads 6 and reaches it as 5 < 6, while a call that had already
    // read 5 does not.
    group->add(listener, timestamp);
    ++timestamp;
}

void ListenersBase::remove_void(void* listener)
{
    const ReadWriteMutex::ScopedWriteLock lock(groupsLock);

    for (Group** link = &firstGroup; *link != nullptr; link = &(*link)->nextGroup)
    {
        Group* group = *link;
        if (!group->removeFirst(listener))
            continue;

        // An emptied group leaves the list together with its proxy slots, because updatep reaches
        // queues through those slots and not through the chain of groups.
        if (group->isEmpty())
        {
            {
                const ReadWriteMutex::ScopedWriteLock proxies(proxiesLock);
                for (auto* proxy = firstProxy; proxy != nullptr; proxy = proxy->nextProxy)
                    proxy->removeEntry(group);
            }
            *link = group->nextGroup;
            // The group may outlive its place in the chain, so it must not keep a pointer to a
            // neighbour that can be deleted.
            group->nextGroup = nullptr;
            --numGroups;
            group->decReferenceCount(); // queued work still holding the group keeps it alive
        }
        return;
    }
}

// Calls makeWork once for each addressed group. callSemantics chooses callp over queuep for queues
// of the current thread, and a non-null onlyListener ends the search at the first group that
// contains it.
template <class MakeWork>
void ListenersBase::deliver(MakeWork&& makeWork, bool callSemantics, void* onlyListener)
{
    // Pushing under the read lock keeps remove (write side) from returning while a delivery is still about to
    // push onto the removed listener's queue. A queue this thread drains itself may run the work right away
    // with call semantics, so it gets its work only after the lock is released; nobody else destroys it
    // while its own thread is here.
    RefSnapshot<GroupPtr> ownQueues;
    std::uint64_t now = 0;
    {
        const ReadWriteMutex::ScopedReadLock lock(groupsLock);
        // One stamp serves the whole delivery. A listener added after the lock is released, even
        // before ownQueues is worked through, gets a stamp no lower than this and is left out.
        now = timestamp;
        for (auto* group = firstGroup; group != nullptr; group = group->nextGroup)
        {
            if (onlyListener != nullptr && !group->contains(onlyListener))
                continue;
            if (callSemantics && group->queue.isAssociatedWithCurrentThread())
                ownQueues.add(group);
            else
                group->queue.queuep(makeWork(*group, now));
            if (onlyListener != nullptr)
                break;
        }
    }
    ownQueues.forEach([&](const GroupPtr& group) { group->queue.callp(makeWork(*group, now)); });
}

void ListenersBase::callp(CallPtr call)
{
    // The lambda may refer to call because deliver has finished with it before returning; each
    // GroupWork stores its own CallPtr.
    deliver([&](Group& g, std::uint64_t ts) { return new (g.queue.getAllocator()) GroupWork(&g, call, ts); },
            true, nullptr);
}

void ListenersBase::queuep(CallPtr call)
{
    deliver([&](Group& g, std::uint64_t ts) { return new (g.queue.getAllocator()) GroupWork(&g, call, ts); },
            false, nullptr);
}

void ListenersBase::call1p_void(void* listener, CallPtr call)
{
    // deliver takes a null listener to mean everyone, so a null must be stopped here or the call
    // would go to the whole list.
    if (listener == nullptr)
        return;
    deliver([&](Group& g, std::uint64_t ts)
            { return new (g.queue.getAllocator()) GroupWork1(&g, call, ts, listener); },
            true, listener);
}

void ListenersBase::queue1p_void(void* listener, CallPtr call)
{
    if (listener == nullptr)
        return;
    deliver([&](Group& g, std::uint64_t ts)
            { return new (g.queue.getAllocator()) GroupWork1(&g, call, ts, listener); },
            false, listener);
}

// Finds or creates the member's proxy, then parks the call in the slot of each group. Since the
// stored call is shared by those slots, each of them counts a reference of its own.
void ListenersBase::updatep(const void* member, std::size_t length, CallPtr call)
{
    RefSnapshot<Proxy::EntryPtr> ownQueues;
    std::uint64_t now = 0;
    {
        const ReadWriteMutex::ScopedReadLock lock(groupsLock);
        // Without groups there is nobody to deliver to, and no proxy is made for the member
        // either.
        if (firstGroup == nullptr)
            return;
        now = timestamp;

        Proxy* proxy = nullptr;
        {
            // A known member needs only the read side, so several threads can look proxies up
            // together. The pointer stays valid after the lock is released, because proxies are
            // deleted only with the list.
            const ReadWriteMutex::ScopedReadLock proxies(proxiesLock);
            for (auto* p = firstProxy; p != nullptr && proxy == nullptr; p = p->nextProxy)
                if (p->match(member, length))
                    proxy = p;
        }

        if (proxy == nullptr)
        {
            // Another thread may have added the same proxy between the two locks, so the chain is
            // searched again. Otherwise the member could end up with two proxies, whose updates
            // would not replace each other.
            const ReadWriteMutex::ScopedWriteLock proxies(proxiesLock);
            Proxy** link = &firstProxy;
            for (; *link != nullptr; link = &(*link)->nextProxy)
                if ((*link)->match(member, length))
                    break;
            proxy = *link;
            if (proxy == nullptr)
            {
                if (length > 16)
                    Error::raise(__FILE__, __LINE__, juce::translate("the Proxy member is too large"));
                proxy = new (*structureStore) Proxy(member, length);
                // Together with the loop in add_void, this gives a proxy one slot per group,
                // whichever of the two came first.
                for (auto* group = firstGroup; group != nullptr; group = group->nextGroup)
                    proxy->addEntry(group, *structureStore);
                *link = proxy;
                ++numProxies;
            }
        }

        // Entries change only under the write side of the groups lock, which is held for reading here.
        // As in deliver: pushed under the lock, except onto the queues this thread drains itself.
        for (auto* entry = proxy->firstEntry; entry != nullptr; entry = entry->nextEntry)
        {
            // Counted before the exchange publishes the pointer, because the queue's thread may
            // take the call and release it at once.
            call->incReferenceCount();
            // If updates A, B and C come before the queue runs, A finds null and gets a ProxyWork
            // pushed, B releases A, C releases B, and that single ProxyWork delivers C.
            if (auto* replaced = entry->pending.exchange(call.get()))
                replaced->decReferenceCount(); // an update is in flight: it will deliver the new call
            else if (auto& q = entry->group->queue; q.isAssociatedWithCurrentThread())
                ownQueues.add(entry);
            else
                q.queuep(new (q.getAllocator()) ProxyWork(entry, now));
        }
    }

    // The references in the snapshot keep the entries, and through them their groups, alive if
    // another thread removes the listeners in the meantime.
    ownQueues.forEach(
        [&](const Proxy::EntryPtr& entry)
        {
            auto& q = entry->group->queue;
            q.callp(new (q.getAllocator()) ProxyWork(entry.get(), now));
        });
}

int ListenersBase::getNumGroups() const
{
    const ReadWriteMutex::ScopedReadLock lock(groupsLock);
    return numGroups;
}

// Proxies stay until the list is destroyed, so this number does not fall when listeners are
// removed.
int ListenersBase::getNumProxies() const
{
    const ReadWriteMutex::ScopedReadLock lock(proxiesLock);
    return numProxies;
}

} // namespace kt
