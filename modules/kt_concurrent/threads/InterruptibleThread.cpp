#include <kt_concurrent/threads/InterruptibleThread.h>

#include <kt_core/diagnostic/Error.h>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <ctime>

namespace kt
{

namespace
{
// The thread sleeps on its own state word: waking it is then one system call on the interrupting thread,
// where a notification through an event takes the event's mutex first and the woken thread then often
// blocks once more on that mutex before it can run.
static_assert(sizeof(std::atomic<int>) == sizeof(int), "the state word is a plain int for the kernel");

int* wordOf(std::atomic<int>& state)
{
    return reinterpret_cast<int*>(&state);
}

/** Sleeps while the word holds value, at most milliseconds (-1: without limit); returns early on a wake. */
void sleepWhile(std::atomic<int>& state, int value, int milliseconds)
{
    timespec timeout{};
    timespec* limit = nullptr;
    if (milliseconds >= 0)
    {
        timeout.tv_sec = milliseconds / 1000;
        timeout.tv_nsec = long(milliseconds % 1000) * 1000000L;
        limit = &timeout;
    }
    syscall(SYS_futex, wordOf(state), FUTEX_WAIT_PRIVATE, value, limit, nullptr, 0);
}

void wakeSleeper(std::atomic<int>& state)
{
    syscall(SYS_futex, wordOf(state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
} // namespace

InterruptibleThread::ThreadHelper::ThreadHelper(const juce::String& name, InterruptibleThread& o)
    : juce::Thread(name), owner(o)
{
}

void InterruptibleThread::ThreadHelper::run()
{
    owner.run();
}

InterruptibleThread::InterruptibleThread(const juce::String& name) : thread(name, *this)
{
}

InterruptibleThread::~InterruptibleThread()
{
    runEvent.signal();
    join();
}

void InterruptibleThread::start(EntryPoint* ep)
{
    entryPoint.store(ep);
    thread.startThread();
    runEvent.signal();
}

void InterruptibleThread::run()
{
    threadId.store(juce::Thread::getCurrentThreadId());
    runEvent.wait(-1);
    if (auto* ep = entryPoint.load())
        ep->threadRun();
}

bool InterruptibleThread::wait(int milliseconds)
{
    for (;;)
    {
        int s = state.load();
        if (s == interruptPending)
        {
            if (state.compare_exchange_strong(s, running))
                return true;
            continue;
        }
        jassert(s == running);
        if (state.compare_exchange_strong(s, waiting))
            break;
    }

    // join() asks the thread to exit before it interrupts; when that interrupt was taken up elsewhere (an
    // interruption point, an earlier wait), only the exit request is left to see, and it must be seen
    // before sleeping, or the thread sleeps through its own join.
    if (thread.threadShouldExit())
    {
        int s = waiting;
        state.compare_exchange_strong(s, running);
        return true;
    }

    const double deadline = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    for (;;)
    {
        int timeout = -1;
        if (milliseconds >= 0)
            timeout = juce::jmax(0, (int) std::ceil(deadline - juce::Time::getMillisecondCounterHiRes()));
        if (timeout != 0)
            sleepWhile(state, waiting, timeout);

        // interrupt() makes the state running before it wakes the thread; a wake-up that finds the state
        // still waiting is spurious, or comes from a stop request.
        if (state.load() != waiting)
            return true;
        if (thread.threadShouldExit())
        {
            int s = waiting;
            state.compare_exchange_strong(s, running);
            return true;
        }
        if (milliseconds >= 0 && juce::Time::getMillisecondCounterHiRes() >= deadline)
        {
            int s = waiting;
            if (state.compare_exchange_strong(s, running))
                return false;
            return true; // interrupt() got there first
        }
    }
}

void InterruptibleThread::interrupt()
{
    for (;;)
    {
        int s = state.load();
        if (s == interruptPending)
            return;
        if (s == running)
        {
            if (state.compare_exchange_strong(s, interruptPending))
                return;
            continue;
        }
        if (state.compare_exchange_strong(s, running))
        {
            wakeSleeper(state);
            return;
        }
    }
}

bool InterruptibleThread::interruptionPoint()
{
    int s = state.load();
    if (s == waiting)
        Error::raise(__FILE__, __LINE__, "interruptionPoint was called on a waiting thread");
    if (s == interruptPending)
        return state.compare_exchange_strong(s, running);
    return false;
}

void InterruptibleThread::join()
{
    // The exit request alone could slip in between the thread's last look at it and its sleep; the
    // interrupt changes the state word the sleep is conditional on, so the thread cannot miss it.
    thread.signalThreadShouldExit();
    interrupt();
    thread.stopThread(-1);
}

bool InterruptibleThread::isTheCurrentThread() const
{
    return getCurrentThread() == this;
}

juce::Thread::Priority InterruptibleThread::toJucePriority(int priority)
{
    if (priority <= 1)
        return juce::Thread::Priority::background;
    if (priority <= 3)
        return juce::Thread::Priority::low;
    if (priority <= 6)
        return juce::Thread::Priority::normal;
    if (priority <= 8)
        return juce::Thread::Priority::high;
    return juce::Thread::Priority::highest;
}

void InterruptibleThread::setPriority(int priority)
{
    thread.changePriority(toJucePriority(priority));
}

InterruptibleThread* InterruptibleThread::getCurrentThread()
{
    if (auto* helper = dynamic_cast<ThreadHelper*>(juce::Thread::getCurrentThread()))
        return &helper->getOwner();
    return nullptr;
}

bool CurrentInterruptibleThread::interruptionPoint()
{
    if (auto* t = InterruptibleThread::getCurrentThread())
        return t->interruptionPoint();
    return false;
}

} // namespace kt
