#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace oc
{
/** Turns the window system's focus changes into the application's foreground state. Opening a dialog or a
    call-out moves the focus to another of our windows for a moment, which would count as going to the
    background: the state is taken only once it has held for a while, and only real changes are told.
    [[ message_thread ]] */
class ForegroundDebouncer : private juce::Timer
{
public:
    static constexpr int settleMilliseconds = 250;

    /** isForeground: whether any of our windows has the focus now; changed: told with the settled state. */
    ForegroundDebouncer(std::function<bool()> isForeground, std::function<void(bool)> changed);
    ~ForegroundDebouncer() override;

    /** Called on every focus change of our windows. */
    void focusChanged();
    bool isForeground() const { return foreground; }

private:
    void timerCallback() override;

    std::function<bool()> query;
    std::function<void(bool)> changed;
    bool foreground = true;
};
} // namespace oc
