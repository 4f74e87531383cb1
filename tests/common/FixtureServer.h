#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane_test
{
/** A Python fixture server from tests/fixtures/ on 127.0.0.1, running while the object lives.

    The script gets "--port-file" and "--log" in a private temp folder plus the given arguments, and
    must write its port to the port file once it listens and one JSON object per request to the log.
    It is killed when the object goes and ends by itself after its lifetime otherwise. */
class FixtureServer
{
public:
    FixtureServer(const juce::String& scriptRelativePath, const juce::StringArray& extraArgs,
                  double lifetimeSeconds = 60.0);
    ~FixtureServer();

    bool isRunning() const { return port > 0; }
    int getPort() const { return port; }
    /** http://127.0.0.1:<port><path> */
    juce::String url(const juce::String& path) const;
    /** The requests logged so far, one parsed JSON object each. */
    juce::Array<juce::var> requests() const;
    /** The folder private to this server (for config and data files). */
    const juce::File& getFolder() const { return folder; }

private:
    juce::File folder;
    std::unique_ptr<juce::ChildProcess> process;
    int port = 0;
    JUCE_DECLARE_NON_COPYABLE(FixtureServer)
};
} // namespace orvane_test
