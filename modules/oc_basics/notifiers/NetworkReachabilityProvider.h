#pragma once

#include <oc_basics/notifiers/INetworkReachabilityProvider.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <oc_basics/native/ReachabilityMonitor.h>

namespace oc
{
/** The reachability provider over a platform monitor. Every change notification of the monitor is
    announced to every listener, also when the flags stayed the same. */
class NetworkReachabilityProvider : public INetworkReachabilityProvider
{
public:
    explicit NetworkReachabilityProvider(std::unique_ptr<IReachabilityMonitor> monitor);
    ~NetworkReachabilityProvider() override;

    void Start() override;
    void Stop() override;
    void Close() override;
    void GetReachability(bool& wifi, bool& wwan) override;
    void AddListener(NetworkListener* listener, kt::CallQueue* queue) override;
    void RemoveListener(NetworkListener* listener) override;

private:
    void updateStatus();

    bool reachableViaWiFi = false;
    bool reachableViaWWAN = false;
    kt::ReadWriteMutex mutex;
    std::unique_ptr<IReachabilityMonitor> monitor;
    bool started = false;
    kt::Listeners<NetworkListener> listeners;
};
} // namespace oc
