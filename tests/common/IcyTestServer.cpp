/*
 * Saves the configuration as a temporary .json file, then starts the fixture script on it, so the
 * file exists before the script looks.
 */
#include "IcyTestServer.h"

namespace orvane_test
{
IcyTestServer::IcyTestServer(const juce::var& config, double lifetimeSeconds) : configFile(".json")
{
    configFile.getFile().replaceWithText(juce::JSON::toString(config));
    server = std::make_unique<FixtureServer>(
        "icy/icy_server.py", juce::StringArray{"--config", configFile.getFile().getFullPathName()},
        lifetimeSeconds);
}
} // namespace orvane_test
