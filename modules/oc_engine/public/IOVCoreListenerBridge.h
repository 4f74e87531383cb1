#pragma once

#include <oc_engine/core/IOVCore.h>

#include <oc_core/mobile/DelegateBridge.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Passes the core's library event to a mobile front end's delegate. The trim and export dialogs are
    the desktop's own and stay with the listener's defaults. */
class IOVCoreListenerBridge : public IOVCore::Listener,
                              public juce::ReferenceCountedObject,
                              public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IOVCoreListenerBridge>;

    explicit IOVCoreListenerBridge(IDelegate* delegate);
    ~IOVCoreListenerBridge() override;

    void onCoreLibraryLoaded(ILibrary::Ptr library) override;
};
} // namespace oc
