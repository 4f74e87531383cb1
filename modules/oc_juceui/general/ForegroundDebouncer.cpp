/*
 * Restarts one timer on every focus change and queries the focus only when 250 ms pass without
 * another.
 */
#include <oc_juceui/general/ForegroundDebouncer.h>

namespace oc
{
ForegroundDebouncer::ForegroundDebouncer(std::function<bool()> isForeground,
                                         std::function<void(bool)> onChange)
    : query(std::move(isForeground)), changed(std::move(onChange))
{
}

ForegroundDebouncer::~ForegroundDebouncer()
{
    stopTimer();
}

void ForegroundDebouncer::focusChanged()
{
    startTimer(settleMilliseconds);
}

void ForegroundDebouncer::timerCallback()
{
    stopTimer();
    const auto now = query();
    if (now == foreground)
        return;
    // Stored before the call, so isForeground() already gives the new state inside the callback.
    foreground = now;
    changed(now);
}
} // namespace oc
