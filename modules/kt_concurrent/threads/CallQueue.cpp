#include <kt_concurrent/threads/CallQueue.h>

#include <cstdio>
#include <exception>
#include <mutex>

namespace kt
{

namespace
{
/** Queues an item whose Work part does not start its object: the queue finds items right behind their
    link. */
class ForwardingWork : public CallQueue::Work
{
public:
    explicit ForwardingWork(CallQueue::Work* w) : work(w) {}
    ~ForwardingWork() override { delete work; }
    void operator()() override { (*work)(); }

private:
    CallQueue::Work* const work;
};

std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}

CallQueue::ErrorHook& hookSlot()
{
    static CallQueue::ErrorHook hook;
    return hook;
}
} // namespace

CallQueue::CallQueue(const juce::String& queueName, Wakeup wakeup) : name(queueName), lanes(wakeup)
{
}

// Pending items die unrun with the lanes: their destructors release the counted references they hold.
CallQueue::~CallQueue() = default;

void CallQueue::queuep(Work* work)
{
    if (!CallQueueWork::startsItsObject(work))
        work = new (allocator) ForwardingWork(work);
    if (lanes.push(CallQueueWork::linkOf(work)))
        signal();
}

void CallQueue::callp(Work* work)
{
    queuep(work);
    if (isAssociatedWithCurrentThread() && beingSynchronized.load() == 0)
        synchronize();
}

bool CallQueue::isAssociatedWithCurrentThread() const
{
    return associatedThread.load() == juce::Thread::getCurrentThreadId();
}

bool CallQueue::synchronize()
{
    int expected = 0;
    if (!beingSynchronized.compare_exchange_strong(expected, 1))
        return false;
    associatedThread.store(juce::Thread::getCurrentThreadId());
    const bool ran = doSynchronize();
    beingSynchronized.exchange(0);
    return ran;
}

bool CallQueue::close()
{
    closed.exchange(1);
    return synchronize();
}

bool CallQueue::doSynchronize()
{
    reset();
    bool ran = false;
    // Each item is destroyed right after it ran; its memory goes back to the store a run of items at a
    // time, at the latest when the pass ends.
    while (auto* work = lanes.takeNext())
    {
        aboutToRun();
        runGuarded(work);
        lanes.destroyTaken(work);
        ran = true;
    }
    lanes.flushFreed();
    return ran;
}

void CallQueue::runGuarded(Work* work)
{
    // An escaping exception would leave the queue marked as being synchronized forever and leak the item;
    // report it and go on with the next item.
    try
    {
        (*work)();
    }
    catch (const std::exception& e)
    {
        reportError(name, e.what());
    }
    catch (...)
    {
        reportError(name, "an unknown exception was thrown");
    }
}

void CallQueue::setErrorHook(ErrorHook hook)
{
    const std::lock_guard<std::mutex> lock(hookMutex());
    hookSlot() = std::move(hook);
}

void CallQueue::reportError(const juce::String& queueName, const juce::String& message)
{
    ErrorHook hook;
    {
        const std::lock_guard<std::mutex> lock(hookMutex());
        hook = hookSlot();
    }
    if (hook)
        hook(queueName, message);
    else
        std::fprintf(stderr, "[%s] uncaught exception: %s\n", queueName.toRawUTF8(), message.toRawUTF8());
}

} // namespace kt
