#pragma once

#include <kt_concurrent/threads/Semaphore.h>
#include <kt_core/lockfree/LockFreeStack.h>
#include <kt_core/memory/FifoFreeStoreWithoutTLS.h>
#include <kt_core/memory/FifoStoreAllocated.h>
#include <kt_core/utility/Uncopyable.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace kt
{

/** A pool of worker threads, "ThreadGroup (1)" and up, that each run work items handed to the group. */
class ThreadGroup : Uncopyable
{
public:
    class Worker : public juce::Thread, public LockFreeStack<Worker>::Node
    {
    public:
        Worker(const juce::String& name, ThreadGroup& group);
        ~Worker() override;
        void setQuit() { quit.store(true); }

    private:
        void run() override;
        ThreadGroup& group;
        std::atomic<bool> quit{false};
    };

    explicit ThreadGroup(int numberOfThreads = juce::SystemStats::getNumCpus());
    /** Ends every worker (waiting for each); work not yet taken is dropped. */
    ~ThreadGroup();

    int getNumberOfThreads() const { return numberOfThreads; }

    /** [[ any_thread ]] Runs f once on each of min(maxThreads, thread count) workers; -1 means all. */
    template <class Functor>
    void callf(int maxThreads, Functor f)
    {
        const int n = maxThreads < 0 ? numberOfThreads : std::min(maxThreads, numberOfThreads);
        for (int i = 0; i < n; ++i)
            push(new (allocator) WorkType<Functor>(f));
    }

    FifoFreeStoreWithoutTLS& getAllocator() { return allocator; }

private:
    class Work : public LockFreeStack<Work>::Node, public FifoStoreAllocated<>
    {
    public:
        virtual ~Work() = default;
        virtual void operator()(Worker* worker) = 0;
    };

    template <class Functor>
    class WorkType : public Work
    {
    public:
        explicit WorkType(Functor f) : functor(std::move(f)) {}
        void operator()(Worker*) override { functor(); }

    private:
        Functor functor;
    };

    class QuitType;

    void push(Work* work);

    const int numberOfThreads;
    Semaphore semaphore{0};
    FifoFreeStoreWithoutTLS allocator;
    LockFreeStack<Work> work;
    LockFreeStack<Worker> workers;
};

/** Runs a loop body for every index of a range on a thread group and the calling thread together. */
class ParallelFor : Uncopyable
{
public:
    class Iteration
    {
    public:
        virtual ~Iteration() = default;
        virtual void operator()(int index) = 0;
    };

    explicit ParallelFor(ThreadGroup& group);

    int getNumberOfThreads() const { return group.getNumberOfThreads(); }

    /** [[ any_thread but a worker of the group ]] Runs iteration(i) for i in 0..n-1, each exactly once;
        returns when all have finished. */
    void doLoop(int n, Iteration& iteration);

private:
    struct LoopState;
    static void runLoopBody(LoopState* state);

    ThreadGroup& group;
    juce::WaitableEvent finished;
};

} // namespace kt
