#pragma once

#include "FixtureServer.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane_test
{
/** The scriptable ICY fixture server (tests/fixtures/icy/icy_server.py) on 127.0.0.1, running for the
    lifetime of the object. The configuration is the JSON object the script documents; the server
    stops when this object goes, or by itself after its lifetime. */
class IcyTestServer
{
public:
    explicit IcyTestServer(const juce::var& config, double lifetimeSeconds = 60.0);

    bool isRunning() const { return server->isRunning(); }
    int getPort() const { return server->getPort(); }
    /** http://127.0.0.1:<port><path> */
    juce::String url(const juce::String& path) const { return server->url(path); }
    /** One parsed JSON object per request received so far ({"request": line, "headers": {...}}). */
    juce::Array<juce::var> requests() const { return server->requests(); }

private:
    juce::TemporaryFile configFile;
    std::unique_ptr<FixtureServer> server;
    JUCE_DECLARE_NON_COPYABLE(IcyTestServer)
};
} // namespace orvane_test
