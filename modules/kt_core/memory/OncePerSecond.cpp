#include <kt_core/memory/OncePerSecond.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace kt
{

// The timer runs on a plain std::thread: it may still be running while the process exits, after JUCE's
// own statics are gone, and a JUCE thread would touch those when it ends.
class OncePerSecond::TimerSingleton : public RefCountedSingleton<TimerSingleton>
{
public:
    TimerSingleton() : thread([this] { run(); }) {}

    ~TimerSingleton() override
    {
        {
            const std::lock_guard<std::mutex> lock(stopMutex);
            stopRequested = true;
        }
        stopSignal.notify_all();
        thread.join();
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
    void run()
    {
        setThreadName();
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(stopMutex);
                if (stopSignal.wait_for(lock, std::chrono::seconds(1), [this] { return stopRequested; }))
                    return;
            }
            const juce::ScopedLock lock(mutex);
            for (auto* object = first; object != nullptr; object = object->next)
                object->doOncePerSecond();
        }
    }

    static void setThreadName() { pthread_setname_np(pthread_self(), "Once Per Second"); }

    juce::CriticalSection mutex;
    OncePerSecond* first = nullptr;
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopRequested = false;
    std::thread thread;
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
