/*
 * Keeps credentials in a map for the life of the object, with the same mutex held by each call so
 * that threads can share a store. The flag given at construction decides whether a successful
 * store or remove is reported as lasting.
 */
#include <oc_basics/settings/MemoryCredentialStore.h>

namespace oc
{
bool MemoryCredentialStore::load(const juce::String& key, juce::String& value)
{
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = values.find(key);
    if (found == values.end())
        return false;
    value = found->second;
    return true;
}

bool MemoryCredentialStore::store(const juce::String& key, const juce::String& value)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (failing)
        return false;
    values[key] = value;
    // The value is kept either way; false tells the caller not to drop its other copy.
    return persistent;
}

bool MemoryCredentialStore::remove(const juce::String& key)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (failing)
        return false;
    values.erase(key);
    return persistent;
}

void MemoryCredentialStore::setFailing(bool shouldFail)
{
    const std::lock_guard<std::mutex> guard(lock);
    failing = shouldFail;
}

std::map<juce::String, juce::String> MemoryCredentialStore::contents() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return values;
}
} // namespace oc
