#pragma once

#include <chrono>
#include <thread>

namespace orvane_test
{
/** Waits, bounded, for a condition that another thread makes true; tests wait on conditions, never on
    fixed sleeps, so they stay correct on a slow or loaded machine. */
template <class Condition>
bool eventually(Condition&& condition, int milliseconds = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace orvane_test
