/*
 * Turns each change of the sleep timer into one delegate message carrying the remaining seconds as
 * a float.
 */
#include <oc_engine/public/SleepTimerBridge.h>

namespace oc
{
SleepTimerBridge::SleepTimerBridge(IDelegate* delegate) : DelegateBridge(delegate)
{
}

SleepTimerBridge::~SleepTimerBridge() = default;

void SleepTimerBridge::onSleepTimerChanged(float remainingSeconds)
{
    send("onSleepTimerChanged:", true, remainingSeconds);
}
} // namespace oc
