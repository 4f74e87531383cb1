#pragma once

#include <oc_basics/settings/ICredentialStore.h>

#include <map>
#include <mutex>

namespace oc
{
/** Credentials kept in memory: the session-only fallback when no secret store is running, and the
    stand-in for one in tests.

    A fallback store answers store() with false, so that callers keep their other copy; a stand-in
    made with persistent = true behaves like a real secret store. */
class MemoryCredentialStore : public ICredentialStore
{
public:
    explicit MemoryCredentialStore(bool persistent = false) : persistent(persistent) {}

    bool load(const juce::String& key, juce::String& value) override;
    bool store(const juce::String& key, const juce::String& value) override;
    bool remove(const juce::String& key) override;

    /** Makes the next store() calls fail as a locked or broken secret store would. */
    void setFailing(bool shouldFail);
    std::map<juce::String, juce::String> contents() const;

private:
    mutable std::mutex lock;
    std::map<juce::String, juce::String> values;
    const bool persistent;
    bool failing = false;
};
} // namespace oc
