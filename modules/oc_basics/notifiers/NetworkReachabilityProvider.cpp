/*
 * Translates a platform monitor's status into a Wi-Fi flag and a mobile flag and announces them to
 * listeners. Start hooks updateStatus to the monitor and runs it once for the initial state; later
 * runs come from the monitor's change callback. The flags are guarded by the mutex, while started
 * is a plain bool for the message thread.
 */
#include <oc_basics/notifiers/NetworkReachabilityProvider.h>

namespace oc
{
INetworkReachabilityProvider::Ptr INetworkReachabilityProvider::New()
{
    return New(IReachabilityMonitor::CreateSystemMonitor());
}

INetworkReachabilityProvider::Ptr
INetworkReachabilityProvider::New(std::unique_ptr<IReachabilityMonitor> monitor)
{
    return new NetworkReachabilityProvider(std::move(monitor));
}

NetworkReachabilityProvider::NetworkReachabilityProvider(std::unique_ptr<IReachabilityMonitor> m)
    : monitor(std::move(m))
{
}

NetworkReachabilityProvider::~NetworkReachabilityProvider()
{
    // The monitor's callback captured this, so watching must end before the members are destroyed.
    Close();
}

void NetworkReachabilityProvider::Start()
{
    if (monitor == nullptr)
        return;
    Close();
    // Must be set before updateStatus runs, which returns at once while it is false.
    started = true;
    monitor->Start([this] { updateStatus(); });
    updateStatus();
}

void NetworkReachabilityProvider::Stop()
{
    Close();
}

void NetworkReachabilityProvider::Close()
{
    if (started && monitor != nullptr)
        monitor->Stop();
    // The flags are left as they were, so GetReachability keeps giving the last known state.
    started = false;
}

void NetworkReachabilityProvider::GetReachability(bool& wifi, bool& wwan)
{
    kt::ReadWriteMutex::ScopedReadLock lock(mutex);
    wifi = reachableViaWiFi;
    wwan = reachableViaWWAN;
}

void NetworkReachabilityProvider::AddListener(NetworkListener* listener, kt::CallQueue* queue)
{
    jassert(queue != nullptr);
    // Added before the flags are read, so a change in between is not missed, though it may be
    // heard twice.
    listeners.add(listener, *queue);
    bool wifi, wwan;
    GetReachability(wifi, wwan);
    listeners.queue1(listener, &NetworkListener::OnNetworkStatusChanged, wifi, wwan);
}

void NetworkReachabilityProvider::RemoveListener(NetworkListener* listener)
{
    listeners.remove(listener);
}

void NetworkReachabilityProvider::updateStatus()
{
    if (!started)
        return;
    const auto status = monitor->CurrentStatus();
    {
        // Both flags change under one lock, so a reader cannot see a mix of two states.
        kt::ReadWriteMutex::ScopedWriteLock lock(mutex);
        reachableViaWiFi = status == IReachabilityMonitor::eReachableViaWiFi;
        reachableViaWWAN = status == IReachabilityMonitor::eReachableViaWWAN;
    }
    bool wifi, wwan;
    GetReachability(wifi, wwan);
    listeners.queue(&NetworkListener::OnNetworkStatusChanged, wifi, wwan);
}
} // namespace oc
