#pragma once

#include <oc_core/mobile/DelegateBridge.h>
#include <oc_core/webservices/dropbox/DropboxProvider.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Passes the cloud-folder link's state and errors to a mobile front end's delegate. */
class DropboxListenerBridge : public DropboxProvider::Listener, public DelegateBridge
{
public:
    explicit DropboxListenerBridge(IDelegate* delegate);

    void OnDropboxNeedsAuthorize(juce::String url) override;
    void OnDropboxAuthorizeFinished() override;
    void OnDropboxBadToken() override;
    void OnDropboxError(juce::String message) override;
    void OnDropboxStateChanged() override;
};
} // namespace oc
