#pragma once

#include <oc_engine/views/FeedView.h>

#include <oc_core/mobile/DelegateBridge.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Passes a personal radio's feed list events to a mobile front end's delegate, each only when the
    delegate answers it. */
class FeedListenerBridge : public FeedView::Listener,
                           public juce::ReferenceCountedObject,
                           public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FeedListenerBridge>;

    explicit FeedListenerBridge(IDelegate* delegate);
    ~FeedListenerBridge() override;

    void onFeedViewRefresh() override;
    void onFeedViewAddFeed(Radio::Ptr radio) override;
    void onFeedViewRemoveFeed(Radio::Ptr radio) override;
    void onFeedViewUpdateRow(int row) override;
};
} // namespace oc
