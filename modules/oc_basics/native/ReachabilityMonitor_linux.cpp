/*
 * Watches the Linux network configuration and reports whether the internet looks reachable. A
 * thread waits on a netlink socket and posts each burst of changes to the message thread, where
 * the change handler runs. The messages serve only as a signal and are not parsed; CurrentStatus
 * works the state out afresh from the routing tables and interface addresses. The socket, pipe,
 * thread and handler live from Start to Stop, and both belong on the message thread.
 */
#include <oc_basics/native/ReachabilityMonitor.h>

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace oc
{
namespace
{
/** A default route that does not leave through the loopback interface, IPv4 or IPv6. */
bool hasDefaultRoute()
{
    {
        std::ifstream routes("/proc/net/route");
        std::string line;
        std::getline(routes, line); // header
        while (std::getline(routes, line))
        {
            std::istringstream fields(line);
            std::string iface, destination, gateway, flags, refCnt, use, metric, mask;
            fields >> iface >> destination >> gateway >> flags >> refCnt >> use >> metric >> mask;
            // The flags are hexadecimal and bit 0x1 means the route is up: "0003" passes, "0002"
            // does not.
            const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
            if (destination == "00000000" && mask == "00000000" && iface != "lo" && (flagBits & 0x1) != 0)
                return true;
        }
    }
    std::ifstream routes6("/proc/net/ipv6_route");
    std::string line;
    while (std::getline(routes6, line))
    {
        std::istringstream fields(line);
        std::string destination, prefixLength, source, sourceLength, nextHop, metric, refCnt, use, flags,
            iface;
        fields >> destination >> prefixLength >> source >> sourceLength >> nextHop >> metric >> refCnt >>
            use >> flags >> iface;
        // Addresses here are 32 hex digits without colons. Unlike the IPv4 test, this one also
        // asks for a next hop that is not all zeros.
        if (destination == std::string(32, '0') && prefixLength == "00" && iface != "lo" &&
            nextHop != std::string(32, '0'))
            return true;
    }
    return false;
}

bool hasNonLoopbackAddress()
{
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
        return false;
    bool found = false;
    for (auto* a = addresses; a != nullptr && !found; a = a->ifa_next)
    {
        // getifaddrs lists interfaces without an address too, with a null ifa_addr, so this test
        // must come before the family is read.
        if (a->ifa_addr == nullptr || (a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        // The list also carries link-layer entries, so an interface that is up counts only with an
        // IPv4 or IPv6 address.
        found = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(addresses);
    return found;
}

/** Watches rtnetlink for link, address and route changes on a thread of its own and forwards each
    burst to the message thread. */
class NetlinkReachabilityMonitor : public IReachabilityMonitor
{
public:
    ~NetlinkReachabilityMonitor() override { Stop(); }

    void Start(std::function<void()> onChange) override
    {
        // A second Start first ends the earlier watch, since the thread, the descriptors and the
        // handler are single members.
        Stop();
        // Each Start gets a Handler of its own. Messages still queued from an earlier watch hold
        // the old one, whose callback is cleared, and so cannot reach the new callback.
        handler = std::make_shared<Handler>();
        handler->callback = std::move(onChange);

        socketFd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (socketFd >= 0)
        {
            sockaddr_nl address{};
            address.nl_family = AF_NETLINK;
            address.nl_groups =
                RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
            if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            {
                ::close(socketFd);
                socketFd = -1;
            }
        }
        if (socketFd < 0 || ::pipe2(wakePipe, O_CLOEXEC) != 0)
            return; // no events then: the status is still asked once at start

        watcher = std::thread([this, h = handler] { watch(h); });
    }

    void Stop() override
    {
        if (handler != nullptr)
        {
            // Clearing the callback under the lock turns messages already queued into no-ops. As
            // they run on the message thread, like Stop, none can be halfway through a call from
            // there.
            std::lock_guard<std::mutex> guard(handler->lock);
            handler->callback = nullptr;
        }
        if (watcher.joinable())
        {
            const char byte = 0;
            // The thread sleeps in poll without a timeout, so a byte in the pipe is what wakes it
            // for the join.
            [[maybe_unused]] auto ignored = ::write(wakePipe[1], &byte, 1);
            watcher.join();
        }
        // The descriptors are closed only after the join, as the thread uses them until it ends.
        // Setting them to -1 makes a repeated Stop harmless.
        for (int* fd : {&socketFd, &wakePipe[0], &wakePipe[1]})
        {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        handler.reset();
    }

    Status CurrentStatus() override
    {
        return hasDefaultRoute() && hasNonLoopbackAddress() ? eReachableViaWiFi : eNotReachable;
    }

private:
    // Shared by the monitor, its thread and the queued messages, so a message that runs after the
    // monitor is gone still finds valid memory.
    struct Handler
    {
        std::mutex lock;
        std::function<void()> callback;
    };

    void watch(std::shared_ptr<Handler> target)
    {
        char buffer[8192];
        for (;;)
        {
            pollfd fds[2] = {{socketFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            // The wake pipe is checked first, so a stop request wins over pending changes. If it
            // is quiet, poll returned for the socket, and the recv below does not block.
            if (fds[1].revents != 0)
                return;
            if (::recv(socketFd, buffer, sizeof(buffer), 0) <= 0)
                continue;
            // Drain the burst that one change produces so listeners hear about it once or twice, not
            // once per message.
            while (::recv(socketFd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0)
            {
            }
            juce::MessageManager::callAsync(
                [target]
                {
                    std::function<void()> callback;
                    {
                        std::lock_guard<std::mutex> guard(target->lock);
                        // The callback is copied and then called without the lock, because it may
                        // itself call Stop, which takes the same non-recursive mutex.
                        callback = target->callback;
                    }
                    if (callback)
                        callback();
                });
        }
    }

    std::shared_ptr<Handler> handler;
    std::thread watcher;
    int socketFd = -1;
    int wakePipe[2] = {-1, -1};
};
} // namespace

std::unique_ptr<IReachabilityMonitor> IReachabilityMonitor::CreateSystemMonitor()
{
    return std::make_unique<NetlinkReachabilityMonitor>();
}
} // namespace oc
