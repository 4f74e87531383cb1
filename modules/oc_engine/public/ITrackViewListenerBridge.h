#pragma once

#include <oc_engine/views/TrackView.h>

#include <oc_core/mobile/DelegateBridge.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Passes a track table's events to a mobile front end's delegate, each only when the delegate answers it. */
class ITrackViewListenerBridge : public TrackView::Listener,
                                 public juce::ReferenceCountedObject,
                                 public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrackViewListenerBridge>;

    explicit ITrackViewListenerBridge(IDelegate* delegate);
    ~ITrackViewListenerBridge() override;

    void onTrackViewRefresh() override;
    void onTrackViewUpdateRow(int row) override;
    void onTrackViewShowRow(int row) override;
};
} // namespace oc
