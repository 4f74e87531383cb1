/*
 * Gives tests their throw-away surroundings: a randomly named folder and an environment variable,
 * both undone by destructors, and a blocking way to run a command.
 */
#include "TempFolder.h"

#include <cstdlib>

namespace orvane_test
{
TempFolder::TempFolder()
{
    folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getNonexistentChildFile("orvane-test-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()), {}, false);
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

ScopedEnv::ScopedEnv(const char* n, const juce::String& value) : name(n)
{
    // An unset variable gives null and an empty one gives "", so hadValue lets the destructor
    // remove the first and restore the second.
    if (const char* old = std::getenv(n))
    {
        hadValue = true;
        oldValue = old;
    }
    ::setenv(n, value.toRawUTF8(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (hadValue)
        ::setenv(name.c_str(), oldValue.c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

int runProcess(const juce::StringArray& args, juce::String* output, int timeoutMs)
{
    juce::ChildProcess process;
    if (!process.start(args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;
    // Draining the output before waiting keeps a talkative child from blocking on a full pipe.
    juce::String text = process.readAllProcessOutput();
    if (!process.waitForProcessToFinish(timeoutMs))
    {
        process.kill();
        return -1;
    }
    if (output != nullptr)
        *output = text;
    return (int) process.getExitCode();
}
} // namespace orvane_test
