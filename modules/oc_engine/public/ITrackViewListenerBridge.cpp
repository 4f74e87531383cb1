/*
 * Forwards track view events to a mobile delegate as optional messages; the row events carry the
 * row number exactly as received, with no range check here.
 */
#include <oc_engine/public/ITrackViewListenerBridge.h>

namespace oc
{
ITrackViewListenerBridge::ITrackViewListenerBridge(IDelegate* delegate) : DelegateBridge(delegate)
{
}

ITrackViewListenerBridge::~ITrackViewListenerBridge() = default;

void ITrackViewListenerBridge::onTrackViewRefresh()
{
    send("onTrackViewRefresh", true);
}

void ITrackViewListenerBridge::onTrackViewUpdateRow(int row)
{
    send("onTrackViewUpdateRow:", true, row);
}

void ITrackViewListenerBridge::onTrackViewShowRow(int row)
{
    send("onTrackViewShowRow:", true, row);
}
} // namespace oc
