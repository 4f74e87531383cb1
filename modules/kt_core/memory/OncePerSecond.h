#pragma once

#include <kt_core/memory/RefCountedSingleton.h>

#include <juce_core/juce_core.h>

namespace kt
{

/** Base of objects that want a call about once a second on the shared "Once Per Second" thread (the paged
    free store recycles its pages there).
*/
class OncePerSecond
{
public:
    OncePerSecond();
    virtual ~OncePerSecond();

    OncePerSecond(const OncePerSecond&) = delete;
    OncePerSecond& operator=(const OncePerSecond&) = delete;

    /** [[ any_thread ]] Starts the calls. */
    void startOncePerSecond();
    /** [[ any_thread ]] Ends the calls: none runs after this returns. */
    void endOncePerSecond();

protected:
    /** Called on the "Once Per Second" thread. */
    virtual void doOncePerSecond() = 0;

private:
    class TimerSingleton;
    friend class TimerSingleton;

    OncePerSecond* next = nullptr;
    bool registered = false;
    SharedPtr<TimerSingleton> timer;
};

} // namespace kt
