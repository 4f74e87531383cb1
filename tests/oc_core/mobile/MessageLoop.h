#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace orvane_test
{
/** Runs the message loop (tests run on the message thread) until the condition holds or the time is up. */
inline bool pumpMessagesUntil(const std::function<bool()>& condition, int milliseconds = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

/** Runs the message loop for that long (for checks that something does NOT happen). */
inline void pumpMessagesFor(int milliseconds)
{
    pumpMessagesUntil([] { return false; }, milliseconds);
}
} // namespace orvane_test
