#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace oc
{
/** Lets a long transfer (a station's stream) wake its reader once a batch of bytes has arrived instead of
    for every small piece the server sends: the connected socket gets a receive low-water mark, so libcurl
    and the write hooks behind it run a few times a second rather than forty. A stream that pauses with
    less than a batch waiting is still read: after `stallMs` without a read the mark drops to one byte,
    and it comes back with the next read. [[ transfer_thread ]] */
class ReceiveBatching
{
public:
    static constexpr juce::uint32 stallMs = 1000;

    /** Notes the sockets the libcurl handle opens from now on (call before the transfer starts). */
    void watch(void* session);
    /** Sets the mark of `bytes` on the handle's connected socket; false when there is none or the system
        refuses (the transfer then reads as before). */
    bool start(void* session, int bytes);
    /** After a read: the mark is back if a pause had dropped it. */
    void received();
    /** At every turn of the transfer: drops the mark after `stallMs` without a read. */
    void idle();

    bool isActive() const { return socket >= 0; }

private:
    static int socketOpened(void* self, int fd, int purpose);
    int connectedSocket(void* session) const;
    bool setMark(int bytes);

    std::vector<int> opened;
    int socket = -1;
    int batch = 1;
    bool dropped = false;
    juce::uint32 lastRead = 0;
};
} // namespace oc
