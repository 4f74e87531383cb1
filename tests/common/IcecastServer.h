#pragma once

#include "TempFolder.h"

#include <juce_core/juce_core.h>

namespace orvane_test
{
/** Icecast2 with a config of its own in a temp folder, on a free loopback port; as root it drops to
    "nobody", which must be able to write the log folder. It runs under `timeout`, so that it ends by
    itself even when the test process dies before it could stop it. Sources are fed by ffmpeg in real
    time; titles are set through the admin interface. */
class IcecastServer
{
public:
    IcecastServer();
    ~IcecastServer();

    bool isRunning() const { return ready; }
    juce::String url(const juce::String& mount) const;

    /** Starts ffmpeg sending a real-time 128 kbit/s MP3 stream to the mount, of a 60 s sine or of the
        given audio file; true once Icecast lists the mount. */
    bool startSource(const juce::String& mount, const juce::File& audio = {});
    bool setTitle(const juce::String& mount, const juce::String& song);

private:
    juce::File writeConfig();
    juce::File pidFile() const { return logs.getChildFile("icecast.pid"); }
    void stopIcecast();
    juce::String adminRequest(const juce::String& pathAndQuery);
    void waitForPort();

    TempFolder folder;
    juce::File logs;
    juce::ChildProcess icecast, source;
    int port = 0;
    bool ready = false;
    JUCE_DECLARE_NON_COPYABLE(IcecastServer)
};
} // namespace orvane_test
