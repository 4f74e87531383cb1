#pragma once

#include <oc_core/audio/SleepTimerProvider.h>

#include <oc_core/mobile/DelegateBridge.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Passes the sleep timer's remaining seconds to a mobile front end's delegate when it answers them. */
class SleepTimerBridge : public SleepTimerProvider::Listener,
                         public juce::ReferenceCountedObject,
                         public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SleepTimerBridge>;

    explicit SleepTimerBridge(IDelegate* delegate);
    ~SleepTimerBridge() override;

    void onSleepTimerChanged(float remainingSeconds) override;
};
} // namespace oc
