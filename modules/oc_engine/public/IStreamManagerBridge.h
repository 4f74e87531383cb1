#pragma once

#include <oc_engine/core/IStreamManager.h>

#include <oc_core/mobile/DelegateBridge.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Passes the stream manager's streaming states to a mobile front end's delegate, each only when the
    delegate answers it. The capture objects' messages are for monitoring and keep the listener's default. */
class IStreamManagerBridge : public IStreamManager::Listener,
                             public juce::ReferenceCountedObject,
                             public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IStreamManagerBridge>;

    explicit IStreamManagerBridge(IDelegate* delegate);
    ~IStreamManagerBridge() override;

    void onStreamManagerStreamingStateChanged(OVTrackSource::Ptr source,
                                              IStreamManager::State state) override;
    void onStreamManagerTrackSourceActivatedWithState(OVTrackSource::Ptr source,
                                                      IStreamManager::State state) override;
};
} // namespace oc
