#pragma once

#include <juce_core/juce_core.h>

namespace orvane_test
{
/** A fresh folder under the system temp folder, deleted with everything in it when the object goes. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    const juce::File& getFile() const { return folder; }
    juce::File getChild(const juce::String& relativePath) const { return folder.getChildFile(relativePath); }
    juce::String getPath() const { return folder.getFullPathName(); }

private:
    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE(TempFolder)
};

/** Sets an environment variable for the lifetime of the object and restores the old value after. */
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const juce::String& value);
    ~ScopedEnv();

private:
    std::string name;
    bool hadValue = false;
    std::string oldValue;
    JUCE_DECLARE_NON_COPYABLE(ScopedEnv)
};

/** Runs a command with an argument vector, waits up to timeoutMs; returns the exit code, -1 on failure. */
int runProcess(const juce::StringArray& args, juce::String* output = nullptr, int timeoutMs = 120000);

/** The Debian interpreter that fixture scripts must use (it has python3-cryptography and numpy). */
inline const char* fixturePython() { return "/usr/bin/python3"; }

/** The folder of fixture servers and generators. */
inline juce::File fixturesDir() { return juce::File(ORVANE_FIXTURES_DIR); }
} // namespace orvane_test
