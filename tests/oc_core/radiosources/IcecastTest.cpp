// The stream reader against a real peer: Icecast2 on 127.0.0.1, fed by ffmpeg in real time, with titles
// set through its admin interface.
#include "RecordingShoutcast.h"

#include <common/TempFolder.h>
#include <oc_basics/http/OCHttpRequest.h>

#include <gtest/gtest.h>

#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
int freePort()
{
    juce::StreamingSocket socket;
    if (!socket.createListener(0, "127.0.0.1"))
        return 0;
    return socket.getBoundPort();
}

/** Icecast2 with a config of its own in a temp folder, on a free loopback port; as root it drops to
    "nobody", which must be able to write the log folder. It runs under `timeout`, so that it ends by
    itself even when the test process dies before it could stop it. */
class IcecastServer
{
public:
    IcecastServer()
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

    ~IcecastServer()
    {
        // Killed children are also waited for, or they stay behind as zombies until the test ends.
        if (source.isRunning() && source.kill())
            source.waitForProcessToFinish(5000);
        stopIcecast();
    }

    bool isRunning() const { return ready; }
    juce::String url(const juce::String& mount) const
    {
        return "http://127.0.0.1:" + juce::String(port) + mount;
    }

    /** Starts ffmpeg sending a real-time MP3 stream to the mount; true once Icecast lists the mount. */
    bool startSource(const juce::String& mount)
    {
        juce::StringArray args{"ffmpeg",
                               "-v",
                               "error",
                               "-re",
                               "-f",
                               "lavfi",
                               "-i",
                               "sine=frequency=440:sample_rate=44100:duration=60",
                               "-c:a",
                               "libmp3lame",
                               "-b:a",
                               "128k",
                               "-content_type",
                               "audio/mpeg",
                               "-ice_name",
                               "Orvane Icecast",
                               "-f",
                               "mp3",
                               "icecast://source:sourcepw@127.0.0.1:" + juce::String(port) + mount};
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

    bool setTitle(const juce::String& mount, const juce::String& song)
    {
        const auto answer = adminRequest("/admin/metadata?mount=" + juce::URL::addEscapeChars(mount, true) +
                                         "&mode=updinfo&song=" + juce::URL::addEscapeChars(song, true));
        return answer.contains("Metadata update successful");
    }

private:
    juce::File writeConfig()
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

    juce::File pidFile() const { return logs.getChildFile("icecast.pid"); }

    /** Ends icecast2 itself (its pid file names it); `timeout` then ends with it. Killing only `timeout`
        would leave icecast2 running. */
    void stopIcecast()
    {
        const int pid = pidFile().loadFileAsString().trim().getIntValue();
        if (pid > 1 && icecast.isRunning())
            ::kill((pid_t) pid, SIGKILL);
        if (icecast.isRunning() && !icecast.waitForProcessToFinish(5000) && icecast.kill())
            icecast.waitForProcessToFinish(5000);
        pidFile().deleteFile();
        ready = false;
    }

    juce::String adminRequest(const juce::String& pathAndQuery)
    {
        oc::OCHttpRequest request(65536);
        request.SetUrl("http://admin:adminpw@127.0.0.1:" + juce::String(port) + pathAndQuery);
        request.Perform();
        return request.Response();
    }

    /** Ready once icecast2 wrote its pid and answers on its port; one that could not bind has ended. */
    void waitForPort()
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

    orvane_test::TempFolder folder;
    juce::File logs;
    juce::ChildProcess icecast, source;
    int port = 0;
    bool ready = false;
};
} // namespace

TEST(Icecast, ReaderFollowsAdminTitleChanges)
{
    IcecastServer server;
    ASSERT_TRUE(server.isRunning()) << "icecast2 did not start";
    ASSERT_TRUE(server.startSource("/live.mp3")) << "ffmpeg could not feed icecast2";
    ASSERT_TRUE(server.setTitle("/live.mp3", "First Artist - First Song"));

    orvane_test::RecordingShoutcast reader;
    reader.SetUrl(server.url("/live.mp3"));
    std::thread transfer([&reader] { reader.Perform(); });

    // Wait for audio, change the title, and give the stream time to carry each change.
    for (int i = 0; i < 100 && reader.audioCount < 20000; ++i)
        juce::Thread::sleep(50);
    juce::Thread::sleep(1500);
    EXPECT_TRUE(server.setTitle("/live.mp3", "Second Artist - Second Song"));
    juce::Thread::sleep(2500);
    EXPECT_TRUE(server.setTitle("/live.mp3", "Third Artist - Third Song"));
    juce::Thread::sleep(2500);
    reader.stopRequested = true;
    transfer.join();

    EXPECT_EQ(reader.connected, 1);
    EXPECT_EQ(reader.finished, 1);
    EXPECT_EQ(reader.IcyName(), "Orvane Icecast");
    EXPECT_GT(reader.IcyMetaint(), 0);
    EXPECT_EQ(reader.Format(), oc::FeedFormat::eMP3);
    EXPECT_GT(reader.audio.size(), 60000u);
    // Icecast repeats nothing: each title arrives once, in order.
    std::vector<juce::String> artists;
    for (const auto& b : reader.blocks)
        if (artists.empty() || artists.back() != b.artist)
            artists.push_back(b.artist);
    ASSERT_EQ(artists.size(), 3u);
    EXPECT_EQ(artists[0], "First Artist");
    EXPECT_EQ(artists[1], "Second Artist");
    EXPECT_EQ(artists[2], "Third Artist");
    EXPECT_EQ(reader.blocks.back().title, "Third Song");
    // Every metadata block falls on an interval boundary of the audio.
    for (const auto& b : reader.blocks)
        EXPECT_EQ(b.audioOffset % (size_t) reader.IcyMetaint(), 0u);
}
