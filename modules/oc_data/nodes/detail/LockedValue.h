#pragma once

#include <juce_core/juce_core.h>

namespace oc::detail
{
/** Reads a value that another thread may replace, whole, under the owner's small lock. */
template <class Value>
Value readLocked(const juce::SpinLock& lock, const Value& value)
{
    const juce::SpinLock::ScopedLockType sl(lock);
    return value;
}

/** Replaces a value that other threads may read, under the owner's small lock. */
template <class Value>
void writeLocked(juce::SpinLock& lock, Value& value, const Value& newValue)
{
    const juce::SpinLock::ScopedLockType sl(lock);
    value = newValue;
}
} // namespace oc::detail
