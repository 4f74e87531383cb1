#pragma once

#include <oc_data/nodes/IOVNode.h>

#include <juce_core/juce_core.h>

namespace kt
{
class CallQueue;
}

namespace oc
{
/** Lets the panels tell each other that a page request has started or finished, so that the top panel can
    show a busy indicator. Open requests are not counted: every report becomes exactly one event, in the
    order the reports were made. */
class INavigation : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<INavigation>;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onNavigationStarted() {}
        virtual void onNavigationFinished() {}
        virtual void onNavigationPageChanged(IOVNode::Ptr node) {}
    };

    ~INavigation() override = default;

    /** [[ any_thread ]] A new listener is sent nothing. */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    /** [[ any_thread ]] */
    virtual void removeListener(Listener* listener) = 0;
    /** [[ message_thread ]] */
    virtual void start() = 0;
    /** [[ message_thread ]] Waits for the worker; reports made before are delivered first. */
    virtual void stop() = 0;
    /** [[ any_thread ]] Never blocks. */
    virtual void requestStarted() = 0;
    virtual void requestStarted(IOVNode::Ptr node) = 0;
    virtual void requestFinished() = 0;
    /** Finished, then the page changed to node. */
    virtual void requestFinished(IOVNode::Ptr node) = 0;
};

/** The factory of the navigation busy signal. */
class Navigation : public INavigation
{
public:
    /** Its worker "Navigation Worker" runs from start() on; reports made before are kept until then. */
    static INavigation::Ptr New();
};
} // namespace oc
