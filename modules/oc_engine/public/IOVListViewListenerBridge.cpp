/*
 * Forwards navigation list events to a mobile delegate, one send call for each event. The false
 * flag marks a message the delegate has to answer, so a new delegate needs methods for all of
 * these except the prepared track source.
 */
#include <oc_engine/public/IOVListViewListenerBridge.h>

namespace oc
{
IOVListViewListenerBridge::IOVListViewListenerBridge(IDelegate* delegate) : DelegateBridge(delegate)
{
}

IOVListViewListenerBridge::~IOVListViewListenerBridge() = default;

void IOVListViewListenerBridge::onOVListViewRefresh()
{
    send("onOVListViewRefresh", false);
}

void IOVListViewListenerBridge::onOVListViewUpdateRow(int row)
{
    send("onOVListViewUpdateRow:", false, row);
}

void IOVListViewListenerBridge::onOVListViewSelectNode(IOVNode::Ptr node)
{
    send("onOVListViewSelectNode:", false, std::move(node));
}

// Both nodes are sent so that the delegate can match the prepared node to the one it asked for.
void IOVListViewListenerBridge::onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared)
{
    send("onOVListViewPrepareFinished:preparedNode:", false, std::move(requested), std::move(prepared));
}

void IOVListViewListenerBridge::onOVListViewPrepareError(IOVNode::Ptr node, juce::String message)
{
    send("onOVListViewPrepareError:errorMsg:", false, std::move(node), std::move(message));
}

// The one message sent with true, so a delegate may leave it out. The context comes first and is
// passed on untouched.
void IOVListViewListenerBridge::onOVListViewTrackSourcePrepared(void* context, IOVNode::Ptr node,
                                                                OVTrackSource::Ptr source,
                                                                TrackList::Ptr list)
{
    send("onOVListViewTrackSourcePrepared:node:trackSource:trackList:", true, context, std::move(node),
         std::move(source), std::move(list));
}

void IOVListViewListenerBridge::onOVListViewTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source)
{
    send("onOVListViewTrackSourceActivated:trackSource:", false, std::move(node), std::move(source));
}
} // namespace oc
