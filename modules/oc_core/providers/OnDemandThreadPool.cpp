/*
 * Creates a JUCE thread pool lazily under a mutex, so callers racing on the first request share
 * one pool, and asking whether it runs does not create it.
 */
#include <oc_core/providers/OnDemandThreadPool.h>

namespace oc
{
OnDemandThreadPool::OnDemandThreadPool(int threads, juce::Thread::Priority threadPriority)
    : numberOfThreads(threads), priority(threadPriority)
{
}

OnDemandThreadPool::~OnDemandThreadPool() = default;

juce::ThreadPool& OnDemandThreadPool::get()
{
    const std::lock_guard<std::mutex> guard(lock);
    if (pool == nullptr)
        pool = std::make_unique<juce::ThreadPool>(numberOfThreads, 0, priority);
    return *pool;
}

bool OnDemandThreadPool::isRunning() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return pool != nullptr;
}
} // namespace oc
