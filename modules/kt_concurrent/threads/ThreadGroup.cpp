/*
 * Runs work on a fixed set of threads and splits loops across them. A push stacks an item and
 * signals the semaphore; a woken worker pops the newest item, runs it and deletes it. ParallelFor
 * shares one counted state between caller and helpers, who claim indices until none remain.
 */
#include <kt_concurrent/threads/ThreadGroup.h>

namespace kt
{

class ThreadGroup::QuitType : public Work
{
public:
    void operator()(Worker* worker) override { worker->setQuit(); }
};

ThreadGroup::Worker::Worker(const juce::String& name, ThreadGroup& g) : juce::Thread(name), group(g)
{
    startThread();
}

ThreadGroup::Worker::~Worker()
{
    stopThread(-1);
}

void ThreadGroup::Worker::run()
{
    while (!quit.load())
    {
        group.semaphore.wait();
        if (auto* item = group.work.pop_front())
        {
            (*item)(this);
            delete item;
        }
    }
}

ThreadGroup::ThreadGroup(int n) : numberOfThreads(std::max(1, n))
{
    for (int i = 1; i <= numberOfThreads; ++i)
        workers.push_front(new Worker("ThreadGroup (" + juce::String(i) + ")", *this));
}

ThreadGroup::~ThreadGroup()
{
    // One quit item per worker: a worker leaves its loop after running one, and the stack hands
    // these out before older pending work.
    for (int i = 0; i < numberOfThreads; ++i)
        push(new (allocator) QuitType());
    while (auto* worker = workers.pop_front())
        delete worker;
    while (auto* item = work.pop_front())
        delete item;
}

void ThreadGroup::push(Work* item)
{
    // Pushed before the signal, or a woken worker could find nothing and use up the count.
    work.push_front(item);
    semaphore.signal(1);
}

//==============================================================================
struct ParallelFor::LoopState : FifoStoreAllocated<>
{
    LoopState(Iteration& it, juce::WaitableEvent& e, int count, int threads)
        : iteration(it), finished(e), n(count), remaining(count), refs(threads)
    {
    }

    Iteration& iteration;
    juce::WaitableEvent& finished;
    const int n;
    std::atomic<int> lastIndex{-1};
    std::atomic<int> remaining;
    std::atomic<int> refs;
};

ParallelFor::ParallelFor(ThreadGroup& g) : group(g)
{
}

void ParallelFor::runLoopBody(LoopState* state)
{
    for (;;)
    {
        const int index = ++state->lastIndex;
        if (index >= state->n)
            break;
        state->iteration(index);
        if (--state->remaining == 0)
            state->finished.signal();
    }
    // A helper may start after the loop has ended, so whoever leaves last frees the state.
    if (--state->refs == 0)
        delete state;
}

void ParallelFor::doLoop(int n, Iteration& iteration)
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        iteration(0);
        return;
    }

    // With n = 3 and 8 workers, 2 helpers join the caller and refs starts at 3.
    const int helpers = std::min(n - 1, group.getNumberOfThreads());
    auto* state = new (group.getAllocator()) LoopState(iteration, finished, n, helpers + 1);
    group.callf(helpers, [state] { runLoopBody(state); });
    runLoopBody(state);
    finished.wait(-1);
}

} // namespace kt
