/*
 * Adjusts the receive low-water mark on the socket of a running libcurl transfer. The open hook
 * installed by watch collects descriptors, start picks the connected one among them and sets the
 * mark, and from then on received and idle share the time of the last read and the dropped flag to
 * lower and restore it.
 */
#include <oc_basics/http/ReceiveBatching.h>

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace oc
{
namespace
{
int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    // No match is possible with -1, as connectedSocket compares only with positive ports.
    return -1;
}
} // namespace

void ReceiveBatching::watch(void* session)
{
    auto* curl = static_cast<CURL*>(session);
    if (curl == nullptr)
        return;
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, &ReceiveBatching::socketOpened);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, this);
}

int ReceiveBatching::socketOpened(void* self, int fd, int purpose)
{
    if (purpose == CURLSOCKTYPE_IPCXN)
        static_cast<ReceiveBatching*>(self)->opened.push_back(fd);
    return CURL_SOCKOPT_OK;
}

int ReceiveBatching::connectedSocket(void* session) const
{
    // libcurl does not name the socket of a transfer still running; of the sockets it opened (a redirect
    // or a second address family opens more, and a closed one's number may be taken again) the one
    // connected is the one whose two ends are the transfer's.
    long localPort = -1, peerPort = -1;
    auto* curl = static_cast<CURL*>(session);
    if (curl == nullptr || curl_easy_getinfo(curl, CURLINFO_LOCAL_PORT, &localPort) != CURLE_OK ||
        curl_easy_getinfo(curl, CURLINFO_PRIMARY_PORT, &peerPort) != CURLE_OK || localPort <= 0 || peerPort <= 0)
        return -1;
    // Newest first; a descriptor closed since then fails the name queries and is passed over.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
    {
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof(local), peerLength = sizeof(peer);
        if (::getsockname(*it, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 &&
            ::getpeername(*it, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 &&
            portOf(local) == localPort && portOf(peer) == peerPort)
            return *it;
    }
    return -1;
}

bool ReceiveBatching::start(void* session, int bytes)
{
    // One byte is the system's default mark, so a batch of 1 or less leaves batching off.
    socket = bytes > 1 ? connectedSocket(session) : -1;
    if (socket < 0)
        return false;
    batch = bytes;
    if (!setMark(batch))
    {
        socket = -1;
        return false;
    }
    dropped = false;
    lastRead = juce::Time::getMillisecondCounter();
    return true;
}

void ReceiveBatching::received()
{
    if (socket < 0)
        return;
    lastRead = juce::Time::getMillisecondCounter();
    if (dropped && setMark(batch))
        dropped = false;
}

void ReceiveBatching::idle()
{
    // Unsigned subtraction survives the counter's wrap: a last read at 4294967000 and a present
    // 704 give 1000 ms, enough to drop the mark.
    if (socket < 0 || dropped || juce::Time::getMillisecondCounter() - lastRead < stallMs)
        return;
    // If the system refuses, the flag stays false and the next idle turn tries again.
    dropped = setMark(1);
}

bool ReceiveBatching::setMark(int bytes)
{
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof(bytes)) == 0;
}
} // namespace oc
