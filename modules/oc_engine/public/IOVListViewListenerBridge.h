#pragma once

#include <oc_engine/views/OVListView.h>

#include <oc_core/mobile/DelegateBridge.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Passes a navigation list's events to a mobile front end's delegate; only the prepared track source
    is optional. An interrupted preparation keeps the listener's default. */
class IOVListViewListenerBridge : public OVListView::Listener,
                                  public juce::ReferenceCountedObject,
                                  public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IOVListViewListenerBridge>;

    explicit IOVListViewListenerBridge(IDelegate* delegate);
    ~IOVListViewListenerBridge() override;

    void onOVListViewRefresh() override;
    void onOVListViewUpdateRow(int row) override;
    void onOVListViewSelectNode(IOVNode::Ptr node) override;
    void onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared) override;
    void onOVListViewPrepareError(IOVNode::Ptr node, juce::String message) override;
    void onOVListViewTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                         TrackList::Ptr list) override;
    void onOVListViewTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source) override;
};
} // namespace oc
