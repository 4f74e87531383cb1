/*
 * Forwards the core's library event to the delegate as a required message, together with a counted
 * library reference.
 */
#include <oc_engine/public/IOVCoreListenerBridge.h>

namespace oc
{
IOVCoreListenerBridge::IOVCoreListenerBridge(IDelegate* delegate) : DelegateBridge(delegate)
{
}

IOVCoreListenerBridge::~IOVCoreListenerBridge() = default;

void IOVCoreListenerBridge::onCoreLibraryLoaded(ILibrary::Ptr library)
{
    send("onCoreLibraryLoaded:", false, std::move(library));
}
} // namespace oc
