#pragma once

#include <functional>
#include <memory>

namespace oc
{
/** The platform's watcher of internet reachability, one per reachability provider.

    Once started it calls the change handler on the message thread whenever the system's routes or
    addresses may have changed; `Status` then tells the current reachability.
*/
class IReachabilityMonitor
{
public:
    enum Status
    {
        eNotReachable = 0,
        eReachableViaWiFi = 1, // on the desktop every reachable network counts as Wi-Fi
        eReachableViaWWAN = 2
    };

    virtual ~IReachabilityMonitor() = default;

    /** Starts watching; onChange runs on the message thread. [[ message_thread ]] */
    virtual void Start(std::function<void()> onChange) = 0;
    /** Stops watching; no onChange runs after this returns. [[ message_thread ]] */
    virtual void Stop() = 0;
    /** [[ any_thread ]] */
    virtual Status CurrentStatus() = 0;

    /** The platform's monitor: on Linux a netlink watcher of routes, links and addresses. */
    static std::unique_ptr<IReachabilityMonitor> CreateSystemMonitor();
};
} // namespace oc
