#pragma once

#include <kt_concurrent/threads/CallQueue.h>
#include <kt_concurrent/threads/InterruptibleThread.h>

#include <juce_core/juce_core.h>

#include <atomic>

namespace kt
{

/** A named worker thread whose only input is its call queue: public operations of a service package their
    arguments and queue a private operation onto it.

    The loop: threadInit; then, until stopped, run the queue, let the service do idle work (threadIdle) and
    sleep until a call arrives; threadExit last. Exceptions that escape a queued call or a hook are reported
    through CallQueue's error hook and the thread goes on.
*/
class ThreadWithCallQueue : public CallQueue, private InterruptibleThread::EntryPoint
{
public:
    /** What a service implements to run on the thread. */
    class EntryPoints
    {
    public:
        virtual ~EntryPoints() = default;
        /** First call on the new thread. */
        virtual void threadInit() {}
        /** Last call on the thread, exactly once. */
        virtual void threadExit() {}
        /** Idle work between calls; return true to be called again without waiting. Long work polls
            interruptionPoint() and returns early when it gives true. */
        virtual bool threadIdle() { return false; }
    };

    explicit ThreadWithCallQueue(const juce::String& name);
    /** Stops the thread and waits for it. */
    ~ThreadWithCallQueue() override;

    /** [[ any_thread ]] Starts the worker with the service's hooks (null: the defaults). */
    void start(EntryPoints* entryPoints);

    /** [[ any_thread but the worker ]] Only the first call acts: it queues the stop request and closes the
        queue (which may run the pending calls on the calling thread), then joins when wait is true. Later
        calls only join when wait is true. */
    void stop(bool wait);

    /** [[ any_thread ]] Wakes the worker (its wait returns, its long work sees interruptionPoint() true). */
    void interrupt();

    /** [[ worker ]] True (once) when a call is waiting; long work polls it and returns early. */
    bool interruptionPoint();

    /** [[ any_thread ]] */
    bool isTheCurrentThread() const { return thread.isTheCurrentThread(); }

    /** Takes the old 0..10 scale (5 is normal). */
    void setPriority(int priority) { thread.setPriority(priority); }

protected:
    void signal() override;
    void reset() override;
    void aboutToRun() override;

private:
    void threadRun() override;
    void doStop();
    static void doNothing();

    template <class Fn>
    bool guarded(Fn&& fn);

    InterruptibleThread thread;
    EntryPoints* entryPoints = nullptr;
    bool startCalled = false;
    bool stopCalled = false;
    std::atomic<bool> shouldStop{false};
    juce::CriticalSection mutex;
};

} // namespace kt
