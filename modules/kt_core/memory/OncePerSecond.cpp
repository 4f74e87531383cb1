#include <kt_core/memory/OncePerSecond.h>

namespace kt
{

class OncePerSecond::TimerSingleton : public RefCountedSingleton<TimerSingleton>, private juce::Thread
{
public:
    TimerSingleton() : juce::Thread("Once Per Second") { startThread(); }

    ~TimerSingleton() override
    {
        signalThreadShouldExit();
        notify();
        stopThread(-1);
    }

    void insert(OncePerSecond* object)
    {
        const juce::ScopedLock lock(mutex);
        if (object->registered)
            return;
        object->next = nullptr;
        OncePerSecond** link = &first;
        while (*link != nullptr)
            link = &(*link)->next;
        *link = object;
        object->registered = true;
    }

    void remove(OncePerSecond* object)
    {
        const juce::ScopedLock lock(mutex);
        if (!object->registered)
            return;
        for (OncePerSecond** link = &first; *link != nullptr; link = &(*link)->next)
        {
            if (*link == object)
            {
                *link = object->next;
                break;
            }
        }
        object->next = nullptr;
        object->registered = false;
    }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            if (wait(1000))
                continue; // a stop request; the loop condition ends the thread
            const juce::ScopedLock lock(mutex);
            for (auto* object = first; object != nullptr; object = object->next)
                object->doOncePerSecond();
        }
    }

    juce::CriticalSection mutex;
    OncePerSecond* first = nullptr;
};

OncePerSecond::OncePerSecond() : timer(TimerSingleton::getInstance())
{
}

OncePerSecond::~OncePerSecond()
{
    // Subclasses end their calls first thing in their own destructor; this only catches a forgotten one.
    endOncePerSecond();
}

void OncePerSecond::startOncePerSecond()
{
    timer->insert(this);
}

void OncePerSecond::endOncePerSecond()
{
    timer->remove(this);
}

} // namespace kt
