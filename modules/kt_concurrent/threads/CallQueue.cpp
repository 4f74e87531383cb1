#include <kt_concurrent/threads/CallQueue.h>

#include <cstdio>
#include <exception>
#include <mutex>

namespace kt
{

namespace
{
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

CallQueue::CallQueue(const juce::String& queueName) : name(queueName)
{
}

CallQueue::~CallQueue()
{
    // Pending items die unrun: their destructors release the counted references they hold.
    while (auto* work = workList.pop_front())
        delete work;
}

void CallQueue::queuep(Work* work)
{
    if (workList.push_back(work))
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
    // time, so the pass does not fight the producers for the block header on every item.
    FifoFreeStoreWithoutTLS::DeallocationBatch freed;
    while (auto* work = workList.pop_front())
    {
        aboutToRun();
        runGuarded(work);
        void* memory = dynamic_cast<void*>(work);
        work->~Work();
        freed.add(memory);
        ran = true;
    }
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
