#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

namespace oc
{
/** A `juce::ThreadPool` made when the first job comes. An idle JUCE pool thread still wakes twice a
    second; a library that records a station for hours and never resizes an image should not pay for
    that. Once made, the pool stays until this object goes. [[ any_thread ]] */
class OnDemandThreadPool
{
public:
    OnDemandThreadPool(int numberOfThreads, juce::Thread::Priority priority);
    /** Ends the pool as `juce::ThreadPool` does: a running job is asked to stop and waited for. */
    ~OnDemandThreadPool();

    /** The pool, made on the first call. */
    juce::ThreadPool& get();

    /** Whether the pool has been made (its threads run). */
    bool isRunning() const;

private:
    const int numberOfThreads;
    const juce::Thread::Priority priority;
    mutable std::mutex lock;
    std::unique_ptr<juce::ThreadPool> pool;

    JUCE_DECLARE_NON_COPYABLE(OnDemandThreadPool)
};
} // namespace oc
