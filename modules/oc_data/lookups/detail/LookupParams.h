#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace oc::detail
{
/** The parameter map of a lookup. The user-interface thread changes it while a list view's thread copies
    it to build a request, so every access runs under the lock and the map is only ever handed out as a
    copy. [[ any_thread ]] */
class LookupParams
{
public:
    using Map = std::map<juce::String, juce::String>;

    Map copy() const
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        return params;
    }

    void replace(Map newParams)
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        params.swap(newParams);
    }

    void set(const juce::String& key, const juce::String& value)
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        params[key] = value;
    }

    /** The value of key, or the fallback when the map has no such key. */
    juce::String get(const juce::String& key, const juce::String& fallback = {}) const
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        auto it = params.find(key);
        return it == params.end() ? fallback : it->second;
    }

    int getInt(const juce::String& key, int fallback) const
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        auto it = params.find(key);
        return it == params.end() ? fallback : it->second.getIntValue();
    }

    juce::int64 getInt64(const juce::String& key, juce::int64 fallback) const
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        auto it = params.find(key);
        return it == params.end() ? fallback : it->second.getLargeIntValue();
    }

    void setInt(const juce::String& key, int value) { set(key, juce::String(value)); }
    void setFlag(const juce::String& key, bool value) { set(key, value ? "1" : "0"); }

    /** Every property of a web-API object as a parameter, its value turned into text. */
    void setAll(const juce::var& object)
    {
        if (auto* dynamic = object.getDynamicObject())
            for (const auto& property : dynamic->getProperties())
                set(property.name.toString(), property.value.toString());
    }

private:
    Map params;
    mutable juce::SpinLock lock;
};
} // namespace oc::detail
