#pragma once

#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <kt_concurrent/threads/CallQueue.h>
#include <kt_core/memory/FifoStoreAllocated.h>
#include <kt_core/memory/GlobalFifoFreeStore.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kt
{

/** The untyped core of Listeners: groups of listeners per call queue, and coalescing proxies for update.

    No listener code ever runs while a lock of the list is held: work for other threads' queues is pushed
    under the lock (a push never runs a call), and only the queues the delivering thread itself drains are
    given their work after the lock is released, where call semantics may run it at once. A listener may
    therefore add or remove listeners from inside its callback; once remove returns, no delivery pushes onto
    that listener's queue any more (its owner may then destroy the queue); and a call not yet delivered never
    reaches a listener that was removed before it ran.
*/
class ListenersBase
{
public:
    struct ListenersStructureTag
    {
    };

    /** A bound member function of the listener interface with copies of its arguments. */
    class Call : public juce::ReferenceCountedObject,
                 public FifoStoreAllocated<GlobalFifoFreeStore<ListenersBase>>
    {
    public:
        virtual ~Call() = default;
        virtual void operator()(void* listener) = 0;
    };
    using CallPtr = juce::ReferenceCountedObjectPtr<Call>;

    ListenersBase();
    ~ListenersBase();

    ListenersBase(const ListenersBase&) = delete;
    ListenersBase& operator=(const ListenersBase&) = delete;

    /** [[ any_thread ]] Adds one entry; the same listener may be added more than once. */
    void add_void(void* listener, CallQueue& queue);
    /** [[ any_thread ]] Readies the memory of the next registrations on any list and of the calls they queue
        (the lists share one store of entries and one of calls), so that a thread that must not allocate can
        add listeners: whoever hands such a thread work that registers calls this first. Enough for a
        handful of registrations. */
    static void reserveForRegistrations();

    /** [[ any_thread ]] Removes the first entry of the first group that holds the listener. */
    void remove_void(void* listener);

    /** [[ any_thread ]] Delivers to every listener, with call semantics per queue. */
    void callp(CallPtr call);
    /** [[ any_thread ]] Delivers to every listener, always deferred. */
    void queuep(CallPtr call);
    /** [[ any_thread ]] Delivers to one listener, on the first queue it registered with. */
    void call1p_void(void* listener, CallPtr call);
    void queue1p_void(void* listener, CallPtr call);
    /** [[ any_thread ]] Delivers with coalescing per member function and queue: while an update of the same
        member is still pending on a queue, the new call replaces it. Throws kt::Error when the member pointer
        is over 16 bytes. */
    void updatep(const void* member, std::size_t length, CallPtr call);

    /** The number of groups (one per distinct queue). */
    int getNumGroups() const;
    /** The number of proxies (one per member ever passed to update). */
    int getNumProxies() const;

protected:
    GlobalFifoFreeStore<ListenersBase>& getCallStore() { return *callStore; }

private:
    class Group;
    class Proxy;
    class GroupWork;
    class GroupWork1;
    class CallWork;
    class ProxyWork;
    using GroupPtr = juce::ReferenceCountedObjectPtr<Group>;

    template <class MakeWork>
    void deliver(MakeWork&& makeWork, bool callSemantics, void* onlyListener);

    Group* firstGroup = nullptr;
    int numGroups = 0;
    Proxy* firstProxy = nullptr;
    int numProxies = 0;
    std::uint64_t timestamp = 0;
    ReadWriteMutex groupsLock;
    ReadWriteMutex proxiesLock;
    GlobalFifoFreeStore<ListenersStructureTag>::Ptr structureStore;
    GlobalFifoFreeStore<ListenersBase>::Ptr callStore;
};

} // namespace kt
