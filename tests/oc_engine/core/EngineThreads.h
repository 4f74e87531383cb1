#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <chrono>

namespace orvane_test
{
/** The names of the process's threads now, as the system shows them (at most 15 characters). */
inline juce::StringArray threadNames()
{
    juce::StringArray names;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        names.add(task.getChildFile("comm").loadFileAsString().trim());
    names.sort(false);
    return names;
}

/** True when no thread name occurs more often now than in the baseline. Threads that started before the
    baseline (another test's, or a pool's) may end meanwhile; none may be new. */
inline bool noThreadBeyond(const juce::StringArray& baseline, const juce::StringArray& now)
{
    auto left = baseline;
    for (const auto& name : now)
    {
        const int at = left.indexOf(name);
        if (at < 0)
            return false;
        left.remove(at);
    }
    return true;
}

/** Runs the message loop until the condition holds or the time is up; for tests on the message thread whose
    events come through a GUI call queue. */
template <class Condition>
bool pumpUntil(Condition&& condition, int milliseconds = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}
} // namespace orvane_test
