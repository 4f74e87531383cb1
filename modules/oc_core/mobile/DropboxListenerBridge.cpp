/*
 * Turns each event of the Dropbox link into a named message to the delegate, moving any text into
 * the copy that send() holds; none is optional, so respondsToSelector() is not asked first.
 */
#include <oc_core/mobile/DropboxListenerBridge.h>

namespace oc
{
DropboxListenerBridge::DropboxListenerBridge(IDelegate* delegate) : DelegateBridge(delegate)
{
}

void DropboxListenerBridge::OnDropboxNeedsAuthorize(juce::String url)
{
    send("onDropboxNeedsAuthorize:", false, std::move(url));
}

void DropboxListenerBridge::OnDropboxAuthorizeFinished()
{
    send("onDropboxAuthorizeFinished", false);
}

void DropboxListenerBridge::OnDropboxBadToken()
{
    send("onDropboxBadToken", false);
}

void DropboxListenerBridge::OnDropboxError(juce::String message)
{
    send("onDropboxError:", false, std::move(message));
}

void DropboxListenerBridge::OnDropboxStateChanged()
{
    send("onDropboxStateChanged", false);
}
} // namespace oc
