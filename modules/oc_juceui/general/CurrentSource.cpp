/*
 * Fetches the transport once, so the null check covers the pointer used.
 */
#include <oc_juceui/general/CurrentSource.h>

namespace oc
{
OVTrackSource::Ptr CurrentSource::of(IOVCore& core)
{
    auto* transport = core.getTransport();
    return transport != nullptr ? transport->getCurrentTrackSource() : nullptr;
}
} // namespace oc
