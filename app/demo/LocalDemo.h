#pragma once

#include <oc_basics/native/ReachabilityMonitor.h>

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace orvane_demo
{
/** The local stations are on 127.0.0.1: the network counts as reachable whatever the routes say. */
class LoopbackMonitor : public oc::IReachabilityMonitor
{
public:
    void Start(std::function<void()>) override {}
    void Stop() override {}
    Status CurrentStatus() override { return eReachableViaWiFi; }
};

/** One fixture script on 127.0.0.1, stopped with the demo. */
class LocalServer
{
public:
    LocalServer(const juce::String& script, juce::StringArray args, const juce::File& folder);
    ~LocalServer();
    juce::String url(const juce::String& path) const;
    bool isRunning() const { return port != 0; }

private:
    juce::ChildProcess process;
    int port = 0;
};

/** The local demo: the station directory stand-in with a few stations and a station list, and an ICY
    server playing a programme of generated songs with real title changes on each station's stream. The
    settings' directory address points at the stand-in while it runs; both servers end with this object. */
class LocalDemo
{
public:
    static constexpr juce::int64 firstStationID = 101;
    static constexpr int stationCount = 3;

    using Log = std::function<void(const juce::String&)>;

    /** Makes the programme in the folder (kept there for the next start) and starts both servers; false,
        after a line in the log, when ffmpeg or python3 is missing. */
    bool start(const juce::File& folder, const Log& log);
    juce::String directoryUrl() const;
    /** The demo's songs are short and its first one starts mid-song, so by the default rules every
        recording would be deleted; the demo keeps them, so they are there to find afterwards. */
    static void keepEveryRecording();
    /** The demo's stations in the library as favourites (once), as if the user had picked them in the
        directory; answers the library's id of the first. */
    static juce::int64 addStationsToLibrary(const juce::File& databaseFile);
    static juce::String stationName(int station);
    juce::String streamUrl(int station) const;

private:
    std::unique_ptr<LocalServer> icy, directory;
};
} // namespace orvane_demo
