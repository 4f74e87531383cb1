#pragma once

#include <kt_concurrent/threads/CallLanes.h>
#include <kt_concurrent/threads/CallQueueWork.h>
#include <kt_core/memory/FifoFreeStoreWithoutTLS.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kt
{

/** A queue of bound calls: the one way work crosses threads.

    Producers on any thread push calls without a lock and without the system allocator (items come from the
    queue's own FIFO store); the thread that owns the queue runs every pending item, in push order, when it
    synchronizes. How the owner learns that work is waiting is up to the subclass (signal and reset).
*/
class CallQueue
{
public:
    /** A work item, made with new (queue.getAllocator()) and destroyed with delete; the store puts the link
        that queues it in front of it, so queueing allocates nothing more. */
    using Work = CallQueueWork;

    /** The one concrete item: a copy of a bound call, invoked once. */
    template <class Functor>
    class CallType : public Work
    {
    public:
        explicit CallType(Functor f) : functor(std::move(f)) {}
        void operator()() override { functor(); }

    private:
        Functor functor;
    };

    using Wakeup = CallLanes::Wakeup;

    explicit CallQueue(const juce::String& name, Wakeup wakeup = Wakeup::signalled);

    /** Destroys the items still pending without running them, releasing what they hold. */
    virtual ~CallQueue();

    CallQueue(const CallQueue&) = delete;
    CallQueue& operator=(const CallQueue&) = delete;

    const juce::String& getName() const { return name; }

    /** [[ any_thread ]] Queues a call of f with copies of the arguments (for a member function: the object
        pointer, then the arguments). Never runs it at once. */
    template <class Fn, class... Args>
    void queue(Fn&& f, Args&&... args)
    {
        queuef(bind(std::forward<Fn>(f), std::forward<Args>(args)...));
    }

    /** [[ any_thread ]] Like queue, with call semantics (see callf). */
    template <class Fn, class... Args>
    void call(Fn&& f, Args&&... args)
    {
        callf(bind(std::forward<Fn>(f), std::forward<Args>(args)...));
    }

    /** [[ any_thread ]] Queues an already bound call (no arguments). */
    template <class Functor>
    void queuef(Functor&& f)
    {
        queuep(newWork(std::forward<Functor>(f)));
    }

    /** [[ any_thread ]] Queues the call; then, on the queue's associated thread and outside a running pass,
        synchronizes at once so that it (and everything before it) has run when callf returns. From any
        other thread, or inside a pass, it only queues. */
    template <class Functor>
    void callf(Functor&& f)
    {
        callp(newWork(std::forward<Functor>(f)));
    }

    /** [[ any_thread ]] Pushes an item allocated from getAllocator(); signals when the queue was empty. */
    void queuep(Work* work);
    /** [[ any_thread ]] queuep, then synchronizes at once when called on the associated thread outside a
        pass. */
    void callp(Work* work);

    /** [[ any_thread ]] True when the calling thread is the one that last synchronized the queue. */
    bool isAssociatedWithCurrentThread() const;

    /** The store that work items for this queue come from. */
    FifoFreeStoreWithoutTLS& getAllocator() { return allocator; }

    /** Receives the text of an exception that escaped a work item or a worker's hook (the worker goes on).
        The tracer installs one; until then the text goes to standard error. [[ any_thread ]] */
    using ErrorHook = std::function<void(const juce::String& queueName, const juce::String& message)>;
    static void setErrorHook(ErrorHook hook);
    static void reportError(const juce::String& queueName, const juce::String& message);

protected:
    /** Called by a push that found the queue empty, on any thread (the audio callback too): must not block.
     */
    virtual void signal() = 0;
    /** Called at the start of every pass, before the first item runs. */
    virtual void reset() = 0;
    /** Called on the synchronizing thread before each item of a pass runs; nothing by default. */
    virtual void aboutToRun() {}

    /** Runs every pending item on the calling thread, which becomes the associated thread. Returns true if an
        item ran; false at once if another thread is running a pass. */
    bool synchronize();

    /** Marks the queue closed and synchronizes once more. Closing is a final drain, not a gate. */
    bool close();

    bool isClosed() const { return closed.load() != 0; }

    /** [[ owner ]] True when nothing is pending. */
    bool isEmpty() const { return lanes.isEmpty(); }

private:
    template <class Functor>
    Work* newWork(Functor&& f)
    {
        using Item = CallType<std::decay_t<Functor>>;
        static_assert(alignof(Item) <= 8, "work items are 8-byte aligned");
        return new (allocator) Item(std::forward<Functor>(f));
    }

    template <class Fn, class... Args>
    static auto bind(Fn&& f, Args&&... args)
    {
        return [fn = std::decay_t<Fn>(std::forward<Fn>(f)),
                boundArgs = std::make_tuple(std::decay_t<Args>(std::forward<Args>(args))...)]() mutable
        { std::apply([&fn](auto&... a) { std::invoke(fn, a...); }, boundArgs); };
    }

    bool doSynchronize();
    void runGuarded(Work* work);

    const juce::String name;
    std::atomic<juce::Thread::ThreadID> associatedThread{nullptr};
    std::atomic<int> closed{0};
    std::atomic<int> beingSynchronized{0};
    // A busy producer carves its items from a block of its lane: one slowly drained queue holds no block that
    // the producer's items for other queues need.
    FifoFreeStoreWithoutTLS allocator{&lanes};
    // Destroyed first: pending items give their memory back to the store.
    CallLanes lanes;
};

} // namespace kt
