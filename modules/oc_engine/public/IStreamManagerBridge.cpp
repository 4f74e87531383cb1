/*
 * Forwards streaming states to a mobile delegate as optional messages, each pairing a track source
 * with a state.
 */
#include <oc_engine/public/IStreamManagerBridge.h>

namespace oc
{
IStreamManagerBridge::IStreamManagerBridge(IDelegate* delegate) : DelegateBridge(delegate)
{
}

IStreamManagerBridge::~IStreamManagerBridge() = default;

void IStreamManagerBridge::onStreamManagerStreamingStateChanged(OVTrackSource::Ptr source,
                                                                IStreamManager::State state)
{
    send("onStreamManagerStreamingStateChanged:newState:", true, std::move(source), state);
}

// Has the same arguments as the state change but its own message name, so the delegate can tell an
// activation from a change.
void IStreamManagerBridge::onStreamManagerTrackSourceActivatedWithState(OVTrackSource::Ptr source,
                                                                        IStreamManager::State state)
{
    send("onStreamManagerTrackSourceActivatedWithState:newState:", true, std::move(source), state);
}
} // namespace oc
