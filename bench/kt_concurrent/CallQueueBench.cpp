// Call queue throughput (1, 4 and 8 producers into one consumer) next to moodycamel's ConcurrentQueue and a
// std::mutex + std::deque queue, the latency from a push to the run on a sleeping worker, and the system
// page allocations of a steady stream of pushes.
#include <kt_concurrent/threads/ManualCallQueue.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <kt_core/memory/GlobalPagedFreeStore.h>

#include <benchmark/benchmark.h>
#include <concurrentqueue/concurrentqueue.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr int itemsPerIteration = 200000;

std::atomic<long> counter{0};

void bump(std::atomic<long>* c)
{
    c->fetch_add(1, std::memory_order_relaxed);
}

/** The plain form of a queued call for the other queues: a function and its argument, no allocation. */
struct PlainCall
{
    void (*fn)(std::atomic<long>*);
    std::atomic<long>* arg;
};

/** The polled kt queue, like the other queues here: the consumer looks for work in a loop. */
struct KtQueue
{
    kt::ManualCallQueue queue{"Bench"};
    void push() { queue.queue(&bump, &counter); }
    bool drain() { return queue.synchronize(); }
};

/** For comparison: a kt queue whose pushes tell its owner when it turns non-empty, as a worker's queue does
    (the signal only raises a flag here, so the figure is the queue's own cost of finding that change). */
struct KtSignalledQueue
{
    class Queue : public kt::CallQueue
    {
    public:
        Queue() : kt::CallQueue("Bench") {}
        using kt::CallQueue::synchronize;
        std::atomic<bool> signalled{false};

    protected:
        void signal() override { signalled.store(true, std::memory_order_relaxed); }
        void reset() override { signalled.store(false, std::memory_order_relaxed); }
    };
    Queue queue;
    void push() { queue.queue(&bump, &counter); }
    bool drain() { return queue.synchronize(); }
};

struct MoodycamelQueue
{
    moodycamel::ConcurrentQueue<PlainCall> queue;
    void push() { queue.enqueue(PlainCall{&bump, &counter}); }
    bool drain()
    {
        PlainCall calls[64];
        bool ran = false;
        while (const auto n = queue.try_dequeue_bulk(calls, 64))
        {
            for (size_t i = 0; i < n; ++i)
                calls[i].fn(calls[i].arg);
            ran = true;
        }
        return ran;
    }
};

struct MutexDequeQueue
{
    std::mutex mutex;
    std::deque<PlainCall> queue;
    std::deque<PlainCall> taken;
    void push()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(PlainCall{&bump, &counter});
    }
    bool drain()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            std::swap(queue, taken);
        }
        const bool ran = !taken.empty();
        for (auto& c : taken)
            c.fn(c.arg);
        taken.clear();
        return ran;
    }
};

/** Before a kt run: freed pages are reusable only one to two seconds after they were freed, so a run
    right after another one would otherwise eat into the page budget. */
void letPagesAge()
{
    auto pages = kt::GlobalPagedFreeStore::getInstance();
    if (pages->getPagesLeft() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
}

template <class Queue>
void BM_PushAndRun(benchmark::State& state)
{
    const int producers = int(state.range(0));
    if constexpr (std::is_same_v<Queue, KtQueue> || std::is_same_v<Queue, KtSignalledQueue>)
        letPagesAge();

    Queue q;
    std::atomic<bool> stop{false};
    std::thread consumer(
        [&]
        {
            while (!stop.load(std::memory_order_relaxed))
                if (!q.drain())
                    std::this_thread::yield();
            q.drain();
        });

    for (auto _ : state)
    {
        counter.store(0);
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p)
            threads.emplace_back(
                [&]
                {
                    for (int i = 0; i < itemsPerIteration / producers; ++i)
                        q.push();
                });
        for (auto& t : threads)
            t.join();
        const long expected = long(itemsPerIteration / producers) * producers;
        while (counter.load(std::memory_order_relaxed) < expected)
            std::this_thread::yield();
    }
    stop = true;
    consumer.join();
    state.SetItemsProcessed(int64_t(state.iterations()) * itemsPerIteration);
}

// Fixed iterations: the kt runs stay well inside the page budget of the global store.
BENCHMARK_TEMPLATE(BM_PushAndRun, KtQueue)->Arg(1)->Arg(4)->Arg(8)->Iterations(20)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PushAndRun, KtSignalledQueue)->Arg(1)->Arg(4)->Arg(8)->Iterations(20)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PushAndRun, MoodycamelQueue)->Arg(1)->Arg(4)->Arg(8)->Iterations(20)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PushAndRun, MutexDequeQueue)->Arg(1)->Arg(4)->Arg(8)->Iterations(20)->UseRealTime();

/** Push to run on a worker that sleeps in its wait. */
void BM_LatencyPushToRunSleepingWorker(benchmark::State& state)
{
    kt::ThreadWithCallQueue worker("Latency");
    worker.start(nullptr);
    std::atomic<bool> ran{false};
    std::chrono::steady_clock::time_point runAt;

    for (auto _ : state)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200)); // the worker is asleep again
        ran = false;
        const auto pushedAt = std::chrono::steady_clock::now();
        worker.queue(
            [&]
            {
                runAt = std::chrono::steady_clock::now();
                ran.store(true, std::memory_order_release);
            });
        while (!ran.load(std::memory_order_acquire))
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(runAt - pushedAt).count());
    }
    worker.stop(true);
}
BENCHMARK(BM_LatencyPushToRunSleepingWorker)->UseManualTime()->Iterations(2000);

/** The same on a std::mutex + std::deque worker sleeping on a condition variable. */
void BM_LatencyPushToRunSleepingWorker_MutexDequeCondvar(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool quit = false;
    std::thread worker(
        [&]
        {
            std::unique_lock<std::mutex> lock(mutex);
            for (;;)
            {
                wake.wait(lock, [&] { return quit || !queue.empty(); });
                if (quit)
                    return;
                auto call = std::move(queue.front());
                queue.pop_front();
                lock.unlock();
                call();
                lock.lock();
            }
        });
    std::atomic<bool> ran{false};
    std::chrono::steady_clock::time_point runAt;
    for (auto _ : state)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ran = false;
        const auto pushedAt = std::chrono::steady_clock::now();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            queue.emplace_back(
                [&]
                {
                    runAt = std::chrono::steady_clock::now();
                    ran.store(true, std::memory_order_release);
                });
        }
        wake.notify_one();
        while (!ran.load(std::memory_order_acquire))
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(runAt - pushedAt).count());
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_one();
    worker.join();
}
BENCHMARK(BM_LatencyPushToRunSleepingWorker_MutexDequeCondvar)->UseManualTime()->Iterations(2000);

/** A steady stream (about 1 million pushes a second) for six seconds: counts the pages taken from the system
    allocator in the last three, after the recycling has settled. */
void BM_SteadyStateSystemAllocations(benchmark::State& state)
{
    letPagesAge();
    auto pages = kt::GlobalPagedFreeStore::getInstance();
    KtQueue q;
    std::atomic<bool> stop{false};
    std::thread consumer(
        [&]
        {
            while (!stop.load(std::memory_order_relaxed))
                if (!q.drain())
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            q.drain();
        });

    std::uint64_t allocationsInSteadyState = 0;
    long pushes = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t before = 0;
        bool measuring = false;
        for (;;)
        {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            if (elapsed > std::chrono::seconds(6))
                break;
            if (!measuring && elapsed > std::chrono::seconds(3))
            {
                measuring = true;
                before = pages->getSystemAllocations();
            }
            for (int i = 0; i < 1000; ++i)
                q.push();
            pushes += 1000;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        allocationsInSteadyState = pages->getSystemAllocations() - before;
    }
    stop = true;
    consumer.join();
    state.counters["pushes"] = double(pushes);
    state.counters["systemPagesInSteadyState"] = double(allocationsInSteadyState);
}
BENCHMARK(BM_SteadyStateSystemAllocations)->Iterations(1)->Unit(benchmark::kSecond);

/** The rate of an audio thread's events: 10,000 pushes a second from one producer onto a worker that
    sleeps between them, for six seconds. Counts the pages taken from the system allocator after the first
    second, which must stay at zero: the items' blocks are reused instead. */
void BM_AudioRateSystemAllocations(benchmark::State& state)
{
    auto pages = kt::GlobalPagedFreeStore::getInstance();
    kt::ThreadWithCallQueue worker("AudioRate");
    worker.start(nullptr);
    std::atomic<long> ran{0};

    std::uint64_t afterFirstSecond = 0;
    long pushes = 0;
    for (auto _ : state)
    {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        auto next = start;
        std::uint64_t before = 0;
        bool measuring = false;
        while (next - start < std::chrono::seconds(6))
        {
            if (!measuring && next - start >= std::chrono::seconds(1))
            {
                measuring = true;
                before = pages->getSystemAllocations();
            }
            worker.queue(&bump, &ran);
            ++pushes;
            next += std::chrono::microseconds(100);
            std::this_thread::sleep_until(next);
        }
        afterFirstSecond = pages->getSystemAllocations() - before;
    }
    worker.stop(true);
    state.counters["pushes"] = double(pushes);
    state.counters["ran"] = double(ran.load());
    state.counters["systemPagesAfterFirstSecond"] = double(afterFirstSecond);
}
BENCHMARK(BM_AudioRateSystemAllocations)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
