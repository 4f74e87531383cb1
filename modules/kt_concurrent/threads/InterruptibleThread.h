#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace kt
{

/** A named thread that can be woken out of a wait, or told at points it chooses that new work is waiting.

    An interrupt raised before the thread waits is never lost: it stays pending and the next wait returns at
    once. Several interrupts before a wait count as one.
*/
class InterruptibleThread
{
public:
    class EntryPoint
    {
    public:
        virtual ~EntryPoint() = default;
        virtual void threadRun() = 0;
    };

    /** The JUCE thread underneath, which knows its owner. */
    class ThreadHelper : public juce::Thread
    {
    public:
        ThreadHelper(const juce::String& name, InterruptibleThread& owner);
        InterruptibleThread& getOwner() const { return owner; }
        void changePriority(juce::Thread::Priority p) { setPriority(p); }

    private:
        void run() override;
        InterruptibleThread& owner;
    };

    explicit InterruptibleThread(const juce::String& name);
    /** Releases a thread that never got its entry point, then joins. */
    ~InterruptibleThread();

    InterruptibleThread(const InterruptibleThread&) = delete;
    InterruptibleThread& operator=(const InterruptibleThread&) = delete;

    /** [[ any_thread ]] Starts the thread running entryPoint->threadRun(). */
    void start(EntryPoint* entryPoint);

    /** [[ this_thread ]] Waits up to milliseconds (-1: without limit); true if interrupted, false on
     * time-out. */
    bool wait(int milliseconds = -1);

    /** [[ any_thread ]] Wakes a waiting thread, or leaves an interrupt pending. */
    void interrupt();

    /** [[ this_thread ]] True (once) if an interrupt was pending. */
    bool interruptionPoint();

    /** [[ any_thread but this one ]] Asks the thread to end and waits without limit until it has. */
    void join();

    juce::Thread::ThreadID getId() const { return threadId.load(); }
    bool isTheCurrentThread() const;

    /** Takes the old 0..10 scale (5 is normal) and maps it onto JUCE's priorities. */
    void setPriority(int priority);
    static juce::Thread::Priority toJucePriority(int priority);

    /** [[ any_thread ]] The interruptible thread running the caller, or null. */
    static InterruptibleThread* getCurrentThread();

private:
    enum State
    {
        running = 0,
        interruptPending = 1,
        waiting = 3
    };

    void run();

    ThreadHelper thread;
    std::atomic<EntryPoint*> entryPoint{nullptr};
    juce::WaitableEvent runEvent;
    std::atomic<juce::Thread::ThreadID> threadId{nullptr};
    std::atomic<int> state{running};
};

/** Polls the interruptible thread running the caller. */
struct CurrentInterruptibleThread
{
    /** [[ any_thread ]] True (once) if an interrupt was pending; false when the caller is no interruptible
        thread. */
    static bool interruptionPoint();
};

} // namespace kt
