#include <kt_concurrent/objects/ConcurrentObject.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace kt
{

class ConcurrentObject::Deleter : public ThreadWithCallQueue::EntryPoints
{
public:
    Deleter() { thread.start(this); }
    ~Deleter() override { thread.stop(true); }

    static Deleter& get()
    {
        // JUCE keeps its thread bookkeeping in a function-local static too; touching it first makes sure it
        // outlives the deleter, which still stops a JUCE thread at exit.
        juce::Thread::getCurrentThread();
        static Deleter deleter;
        return deleter;
    }

    ThreadWithCallQueue thread{"AsyncDeleter"};
};

CallQueue& ConcurrentObject::getDeleterQueue()
{
    return Deleter::get().thread;
}

void ConcurrentObject::destroyConcurrentObject()
{
    auto& thread = Deleter::get().thread;
    if (thread.isAssociatedWithCurrentThread())
        delete this;
    else
        thread.callf([this] { delete this; });
}

} // namespace kt
