#include "IcyTestServer.h"
#include "TempFolder.h"

namespace orvane_test
{
IcyTestServer::IcyTestServer(const juce::var& config, double lifetimeSeconds)
{
    folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getNonexistentChildFile(
                     "orvane-icy-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()),
                     {}, false);
    folder.createDirectory();
    const auto configFile = folder.getChildFile("config.json");
    configFile.replaceWithText(juce::JSON::toString(config));
    const auto portFile = folder.getChildFile("port");

    juce::StringArray args{fixturePython(), fixturesDir().getChildFile("icy/icy_server.py").getFullPathName(),
                           "--config",      configFile.getFullPathName(),
                           "--port-file",   portFile.getFullPathName(),
                           "--log",         folder.getChildFile("requests.log").getFullPathName(),
                           "--lifetime",    juce::String(lifetimeSeconds)};
    process = std::make_unique<juce::ChildProcess>();
    if (!process->start(args, 0))
        return;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (juce::Time::getMillisecondCounter() < deadline && process->isRunning())
    {
        if (portFile.existsAsFile())
        {
            port = portFile.loadFileAsString().trim().getIntValue();
            break;
        }
        juce::Thread::sleep(10);
    }
}

IcyTestServer::~IcyTestServer()
{
    if (process != nullptr && process->isRunning())
        process->kill();
    process.reset();
    folder.deleteRecursively();
}

juce::String IcyTestServer::url(const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String(port) + path;
}

juce::Array<juce::var> IcyTestServer::requests() const
{
    juce::Array<juce::var> out;
    juce::StringArray lines;
    lines.addLines(folder.getChildFile("requests.log").loadFileAsString());
    for (const auto& line : lines)
        if (line.isNotEmpty())
            out.add(juce::JSON::parse(line));
    return out;
}
} // namespace orvane_test
