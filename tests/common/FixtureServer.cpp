#include "FixtureServer.h"
#include "TempFolder.h"

namespace orvane_test
{
FixtureServer::FixtureServer(const juce::String& script, const juce::StringArray& extraArgs,
                             double lifetimeSeconds)
{
    folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getNonexistentChildFile(
                "orvane-fixture-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()),
                {}, false);
    folder.createDirectory();
    const auto portFile = folder.getChildFile("port");

    juce::StringArray args{fixturePython(), fixturesDir().getChildFile(script).getFullPathName(),
                           "--port-file",   portFile.getFullPathName(),
                           "--log",         folder.getChildFile("requests.log").getFullPathName(),
                           "--lifetime",    juce::String(lifetimeSeconds)};
    args.addArray(extraArgs);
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

FixtureServer::~FixtureServer()
{
    // Waiting reaps the killed server; otherwise it stays a zombie for as long as the test runs.
    if (process != nullptr && process->isRunning() && process->kill())
        process->waitForProcessToFinish(5000);
    process.reset();
    folder.deleteRecursively();
}

juce::String FixtureServer::url(const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String(port) + path;
}

juce::Array<juce::var> FixtureServer::requests() const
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
