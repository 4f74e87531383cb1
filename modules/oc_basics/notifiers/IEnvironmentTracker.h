#pragma once

#include <juce_core/juce_core.h>

namespace kt
{
class CallQueue;
}

namespace oc
{
/** Tells whether the application is in the foreground. A new listener is sent the current state at
    once, on its own queue. */
class IEnvironmentTracker : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IEnvironmentTracker>;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onForegroundStatusChanged(bool foreground) = 0;
    };

    ~IEnvironmentTracker() override = default;

    /** [[ any_thread ]] */
    virtual void addListener(Listener* listener, kt::CallQueue* queue) = 0;
    /** [[ any_thread ]] */
    virtual void removeListener(Listener* listener) = 0;

    /** A tracker that follows the application's activity announcements. */
    static Ptr New();
};
} // namespace oc
