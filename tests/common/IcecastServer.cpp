#include "IcecastServer.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane_test
{
namespace
{
int freePort()
{
    juce::StreamingSocket socket;
    if (!socket.createListener(0, "127.0.0.1"))
        return 0;
    return socket.getBoundPort();
}
} // namespace

IcecastServer::IcecastServer()
{
    logs = folder.getChild("log");
    logs.createDirectory();
    ::chmod(folder.getPath().toRawUTF8(), 0755);
    ::chmod(logs.getFullPathName().toRawUTF8(), 0777);
    // The free port is only free until someone else takes it: try again on another one.
    for (int attempt = 0; attempt < 3 && !ready; ++attempt)
    {
        stopIcecast();
        port = freePort();
        if (port > 0 && icecast.start(juce::StringArray{"timeout", "-s", "KILL", "180", "icecast2", "-c",
                                                        writeConfig().getFullPathName()},
                                      0))
            waitForPort();
    }
}

IcecastServer::~IcecastServer()
{
    // Killed children are also waited for, or they stay behind as zombies until the test ends.
    if (source.isRunning() && source.kill())
        source.waitForProcessToFinish(5000);
    stopIcecast();
}

juce::String IcecastServer::url(const juce::String& mount) const
{
    return "http://127.0.0.1:" + juce::String(port) + mount;
}

bool IcecastServer::startSource(const juce::String& mount, const juce::File& audio)
{
    juce::StringArray args{"ffmpeg", "-v", "error", "-re"};
    if (audio.existsAsFile())
        args.addArray({"-i", audio.getFullPathName()});
    else
        args.addArray({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=60"});
    args.addArray({"-c:a", "libmp3lame", "-b:a", "128k", "-content_type", "audio/mpeg", "-ice_name",
                   "Orvane Icecast", "-f", "mp3",
                   "icecast://source:sourcepw@127.0.0.1:" + juce::String(port) + mount});
    if (!source.start(args, 0))
        return false;
    for (int i = 0; i < 100; ++i)
    {
        if (adminRequest("/admin/listmounts").contains(mount))
            return true;
        juce::Thread::sleep(100);
    }
    return false;
}

bool IcecastServer::setTitle(const juce::String& mount, const juce::String& song)
{
    const auto answer = adminRequest("/admin/metadata?mount=" + juce::URL::addEscapeChars(mount, true) +
                                     "&mode=updinfo&song=" + juce::URL::addEscapeChars(song, true));
    return answer.contains("Metadata update successful");
}

juce::File IcecastServer::writeConfig()
{
    const juce::String config =
        R"(<icecast>
  <location>test</location><admin>test@localhost</admin>
  <limits><clients>10</clients><sources>2</sources><burst-on-connect>1</burst-on-connect></limits>
  <authentication>
<source-password>sourcepw</source-password><relay-password>relaypw</relay-password>
<admin-user>admin</admin-user><admin-password>adminpw</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>)" +
        juce::String(port) + R"(</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>1</fileserve>
  <paths>
<basedir>/usr/share/icecast2</basedir><logdir>)" +
        logs.getFullPathName() + R"(</logdir><pidfile>)" + pidFile().getFullPathName() + R"(</pidfile>
<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>
  <security><chroot>0</chroot>)" +
        (::geteuid() == 0
             ? juce::String("<changeowner><user>nobody</user><group>nogroup</group></changeowner>")
             : juce::String()) +
        R"(</security>
</icecast>
)";
    const auto configFile = folder.getChild("icecast.xml");
    configFile.replaceWithText(config);
    ::chmod(configFile.getFullPathName().toRawUTF8(), 0644);
    return configFile;
}

/** Ends icecast2 itself (its pid file names it); `timeout` then ends with it. Killing only `timeout`
    would leave icecast2 running. */
void IcecastServer::stopIcecast()
{
    const int pid = pidFile().loadFileAsString().trim().getIntValue();
    if (pid > 1 && icecast.isRunning())
        ::kill((pid_t) pid, SIGKILL);
    if (icecast.isRunning() && !icecast.waitForProcessToFinish(5000) && icecast.kill())
        icecast.waitForProcessToFinish(5000);
    pidFile().deleteFile();
    ready = false;
}

juce::String IcecastServer::adminRequest(const juce::String& pathAndQuery)
{
    const juce::String credentials = juce::Base64::toBase64("admin:adminpw");
    auto stream = juce::URL("http://127.0.0.1:" + juce::String(port) + pathAndQuery)
                      .createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                                             .withExtraHeaders("Authorization: Basic " + credentials)
                                             .withConnectionTimeoutMs(5000));
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
}

/** Ready once icecast2 wrote its pid and answers on its port; one that could not bind has ended. */
void IcecastServer::waitForPort()
{
    for (int i = 0; i < 100 && icecast.isRunning(); ++i)
    {
        juce::StreamingSocket probe;
        if (pidFile().existsAsFile() && probe.connect("127.0.0.1", port, 100) && icecast.isRunning())
        {
            ready = true;
            return;
        }
        juce::Thread::sleep(50);
    }
}
} // namespace orvane_test
