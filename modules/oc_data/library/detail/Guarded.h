#pragma once

#include <juce_core/juce_core.h>

#include <utility>

namespace oc::detail
{

/** A field that one thread replaces while others read it: a text or a counted reference is copied in
    and out under a small lock of its own, so a reader never sees it half replaced. The value a setter
    replaces is released after the lock is left. */
template <typename Value>
class Guarded
{
public:
    Guarded() = default;
    explicit Guarded(Value initial) : value(std::move(initial)) {}

    Value get() const
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        return value;
    }

    void set(Value newValue)
    {
        {
            const juce::SpinLock::ScopedLockType sl(lock);
            std::swap(value, newValue);
        }
    }

private:
    Value value{};
    mutable juce::SpinLock lock;
    JUCE_DECLARE_NON_COPYABLE(Guarded)
};

} // namespace oc::detail
