#pragma once

#include <oc_engine/core/IOVCore.h>

namespace oc
{
/** What plays now, as the panels ask for it. The core has no transport before a library is open and after
    it closed; then nothing plays, and Play and Stop have nothing to act on. [[ message_thread ]] */
class CurrentSource
{
public:
    /** The transport's current track source; null while there is no transport. */
    static OVTrackSource::Ptr of(IOVCore& core);
    /** True while the core has a transport, so a Play or Stop can reach it. */
    static bool canPlay(IOVCore& core) { return core.getTransport() != nullptr; }

    CurrentSource() = delete;
};
} // namespace oc
