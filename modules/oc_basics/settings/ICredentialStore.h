#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace oc
{
/** Where passwords and access tokens live instead of the settings table: the desktop's secret store
    on Linux, a plain in-memory map in tests.

    Implementations never write a value to the log. [[ any_thread ]]
*/
class ICredentialStore
{
public:
    virtual ~ICredentialStore() = default;

    /** Reads the value kept under key; false (value untouched) when there is none. */
    virtual bool load(const juce::String& key, juce::String& value) = 0;
    /** Keeps value under key. Returns true only when the value is kept beyond this session, which is
        when the caller may drop any other copy of it. */
    virtual bool store(const juce::String& key, const juce::String& value) = 0;
    /** Forgets the value of key; true when nothing is kept under it any more beyond this session. */
    virtual bool remove(const juce::String& key) = 0;

    /** The store of this platform: the Secret Service, or memory for the session when none runs. */
    static std::unique_ptr<ICredentialStore> createDefault();
};
} // namespace oc
