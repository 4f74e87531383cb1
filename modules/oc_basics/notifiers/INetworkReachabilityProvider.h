#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kt
{
class CallQueue;
}

namespace oc
{
class IReachabilityMonitor;

/** Tells whether the internet can be reached, over Wi-Fi (on the desktop: any network) or over mobile
    data. Before `Start` it reports no network. A new listener is sent the current state at once, on its
    own queue. */
class INetworkReachabilityProvider : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<INetworkReachabilityProvider>;

    class NetworkListener
    {
    public:
        virtual ~NetworkListener() = default;
        virtual void OnNetworkStatusChanged(bool wifi, bool wwan) = 0;
    };

    ~INetworkReachabilityProvider() override = default;

    /** Starts watching the system and announces the current state. [[ message_thread ]] */
    virtual void Start() = 0;
    /** The same as Close. [[ message_thread ]] */
    virtual void Stop() = 0;
    /** Stops watching; the last flags stay readable. [[ message_thread ]] */
    virtual void Close() = 0;
    /** [[ any_thread ]] */
    virtual void GetReachability(bool& wifi, bool& wwan) = 0;
    /** [[ any_thread ]] */
    virtual void AddListener(NetworkListener* listener, kt::CallQueue* queue) = 0;
    /** [[ any_thread ]] */
    virtual void RemoveListener(NetworkListener* listener) = 0;

    /** A provider on the platform's reachability monitor. */
    static Ptr New();
    /** A provider on the given monitor (tests pass a fake). */
    static Ptr New(std::unique_ptr<IReachabilityMonitor> monitor);
};
} // namespace oc
