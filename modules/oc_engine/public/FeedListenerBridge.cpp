/*
 * Turns each feed list event into one named message for the delegate, sent as optional, with the
 * radio reference or row number as its argument.
 */
#include <oc_engine/public/FeedListenerBridge.h>

namespace oc
{
FeedListenerBridge::FeedListenerBridge(IDelegate* delegate) : DelegateBridge(delegate)
{
}

FeedListenerBridge::~FeedListenerBridge() = default;

void FeedListenerBridge::onFeedViewRefresh()
{
    send("onFeedViewRefresh", true);
}

void FeedListenerBridge::onFeedViewAddFeed(Radio::Ptr radio)
{
    send("onFeedViewAddFeed:", true, std::move(radio));
}

// The radio is this method's own counted reference, so it can be moved on.
void FeedListenerBridge::onFeedViewRemoveFeed(Radio::Ptr radio)
{
    send("onFeedViewRemoveFeed:", true, std::move(radio));
}

void FeedListenerBridge::onFeedViewUpdateRow(int row)
{
    send("onFeedViewUpdateRow:", true, row);
}
} // namespace oc
