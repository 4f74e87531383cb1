// The media keys as the desktop sends them: MPRIS2 requests from dbus-send on a private session bus, answered
// by the program's player on the message thread.
#include "../miniplayer/MiniPlayerFixture.h"

#include <common/SessionBus.h>
#include <common/TempFolder.h>

#include <oc_juceui/general/MediaKeyCommands.h>
#include <oc_juceui/general/MultimediaKeyHandler.h>
#include <oc_juceui/nowplaying/TransportPanel.h>

#include <oc_basics/tracer/CTracer.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;
using Handler = oc::MultimediaKeyHandler;

namespace
{
// Adds the user and system time of the calling thread, in milliseconds: 1 s and 250000 µs give
// 1250. RUSAGE_THREAD leaves other threads out, so two readings can be compared only if the same
// thread took both.
double threadCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return 1000.0 * (double) (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

class HeardKeys : public Handler::Listener
{
public:
    // The expectations sit inside the callback, so each press that arrives is checked for its
    // flags and its thread, whichever test caused it.
    void mediaKeyPressed(Handler::KeyType key, bool isDown, bool isRepeat) override
    {
        keys.push_back(key);
        EXPECT_TRUE(isDown);
        EXPECT_FALSE(isRepeat);
        EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
    }
    void mediaPlayerRaiseRequested() override { ++raised; }

    std::vector<Handler::KeyType> keys;
    int raised = 0;
};

/** The tracer's lines in a file of their own, at the program's level, while the object lives. */
class TracerLines
{
public:
    TracerLines()
    {
        oc::CTracer::Instance().SetTraceFile(folder.getChild("trace.log"));
        oc::CTracer::Instance().SetTraceLevel(oc::CTracer::STANDARD);
    }
    // The body of a destructor runs before the members go, so tracing is switched off while the
    // folder with the trace file still exists.
    ~TracerLines() { oc::CTracer::Instance().SetTraceLevel(oc::CTracer::NONE); }
    juce::StringArray matching(const juce::String& text)
    {
        // The trace file is closed for the read and opened again afterwards, so the tracer can go
        // on writing between two calls.
        oc::CTracer::Instance().CloseTraceFile();
        juce::StringArray lines;
        lines.addLines(folder.getChild("trace.log").loadFileAsString());
        oc::CTracer::Instance().OpenTraceFile();
        juce::StringArray found;
        for (const auto& line : lines)
            if (line.contains(text))
                found.add(line);
        return found;
    }

private:
    orvane_test::TempFolder folder;
};

class MediaKeyPlayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon starts";
        // The listener is in place before the start, so no early request can go unheard.
        handler.addListener(&heard);
        ASSERT_TRUE(handler.start());
        // The requests are addressed to the player's bus name, so a test that went on before the
        // name is owned would send them to nobody.
        ASSERT_TRUE(pumpUntil([&] { return handler.ownsName(); })) << "the bus gives the player its name";
    }

    // Members are destroyed in reverse order: declared first, the bus outlives the handler
    // connected to it.
    orvane_test::SessionBus bus;
    Handler handler;
    HeardKeys heard;
};
} // namespace

TEST_F(MediaKeyPlayer, EveryPlayerRequestBecomesItsKeyOnTheMessageThread)
{
    const std::vector<std::pair<const char*, Handler::KeyType>> cases = {
        {"PlayPause", Handler::play},    {"Play", Handler::playOnly}, {"Pause", Handler::pauseOnly},
        {"Stop", Handler::stopPlayback},         {"Next", Handler::next},     {"Previous", Handler::previous}};
    for (const auto& [method, key] : cases)
    {
        SCOPED_TRACE(method);
        heard.keys.clear();
        ASSERT_TRUE(bus.callPlayer(method));
        ASSERT_TRUE(pumpUntil([&] { return !heard.keys.empty(); }, 2000));
        // The wait above ends at the first key. Another 20 ms of pumping gives a wrong second
        // press time to arrive, and the comparison with a list of exactly one key would then fail.
        pumpFor(20);
        EXPECT_EQ(heard.keys, std::vector<Handler::KeyType>{key}) << "one press per request";
    }
    heard.keys.clear();
    // Seeking is not offered (CanSeek is false): answered, and no key.
    EXPECT_TRUE(bus.send({"--dest=org.mpris.MediaPlayer2.orvane", "/org/mpris/MediaPlayer2",
                          "org.mpris.MediaPlayer2.Player.Seek", "int64:5000000"})
                    .isNotEmpty());
    // Here an empty answer from send stands for a refusal, while the text expected from Seek and
    // Raise shows that the player replied.
    EXPECT_TRUE(bus.send({"--dest=org.mpris.MediaPlayer2.orvane", "/org/mpris/MediaPlayer2",
                          "org.mpris.MediaPlayer2.Player.OpenUri", "string:file:///etc/passwd"})
                    .isEmpty())
        << "opening an address is refused";
    EXPECT_TRUE(bus.send({"--dest=org.mpris.MediaPlayer2.orvane", "/org/mpris/MediaPlayer2",
                          "org.mpris.MediaPlayer2.Raise"})
                    .isNotEmpty());
    // Raise was sent last, so the key list is checked only once it has been heard; a stray key
    // from Seek or OpenUri has had its time to appear by then.
    ASSERT_TRUE(pumpUntil([&] { return heard.raised == 1; }, 2000));
    EXPECT_TRUE(heard.keys.empty());
    EXPECT_TRUE(bus.playerProperty("org.mpris.MediaPlayer2", "Identity").contains("\"Orvane\""));
    EXPECT_TRUE(bus.playerProperty("org.mpris.MediaPlayer2", "CanQuit").contains("boolean false"));
}

TEST_F(MediaKeyPlayer, StatusAndTrackReadBackAndEachChangeIsAnnouncedOnce)
{
    EXPECT_TRUE(bus.playerProperty("org.mpris.MediaPlayer2.Player", "PlaybackStatus").contains("\"Stopped\""));
    EXPECT_TRUE(bus.playerProperty("org.mpris.MediaPlayer2.Player", "Metadata")
                    .contains("/org/mpris/MediaPlayer2/TrackList/NoTrack"));

    orvane_test::TempFolder folder;
    const auto seen = folder.getChild("signals.txt");
    juce::ChildProcess monitor;
    // With exec the monitor takes the place of the shell, so the later kill ends dbus-monitor
    // itself and not just a shell around it. The path is quoted because the shell would split it
    // at a space.
    ASSERT_TRUE(monitor.start(juce::StringArray{
        "sh", "-c",
        "exec dbus-monitor --session "
        "\"type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'\" > " +
            seen.getFullPathName().quoted('\'')}));
    // The monitor listens once it hears a change: the volume is changed until it does.
    double volume = 1.0;
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            // The volume drops by 0.01 on each pass, to 0.99, 0.98 and so on, so that every call
            // is a real change; a repeated value might not be announced, just as a repeated status
            // is not.
            handler.setVolume(volume -= 0.01);
            pumpFor(50);
            return seen.loadFileAsString().contains("\"Volume\"");
        },
        10000));

    // Status and track are each set twice with equal values. The counts at the end allow one
    // announcement of each, so the second call has to be recognised as no change.
    handler.setPlaybackStatus(Handler::PlaybackStatus::playing);
    handler.setPlaybackStatus(Handler::PlaybackStatus::playing);
    Handler::Track track;
    track.id = "12_7";
    track.title = "Blue Train";
    track.artist = "John Coltrane";
    track.album = "Blue Train";
    track.lengthSeconds = 643.5;
    handler.setTrack(track);
    handler.setTrack(track);

    const auto status = bus.playerProperty("org.mpris.MediaPlayer2.Player", "PlaybackStatus");
    EXPECT_TRUE(status.contains("\"Playing\"")) << status;
    const auto metadata = bus.playerProperty("org.mpris.MediaPlayer2.Player", "Metadata");
    // The length goes out in microseconds, so 643.5 s must read 643500000. The id 12_7 becomes the
    // last part of an object path, with a t put before it.
    for (auto* expected : {"\"xesam:title\"", "\"Blue Train\"", "\"John Coltrane\"", "int64 643500000",
                           "object path \"/org/orvane/track/t12_7\""})
        EXPECT_TRUE(metadata.contains(expected)) << expected << " in " << metadata;

    // Half a second lets late or repeated signals reach the file before the monitor is ended;
    // without it a duplicate could be missed and the counts would pass wrongly.
    pumpFor(500);
    monitor.kill();
    const auto signals = seen.loadFileAsString();
    // Counts the places where the text begins, searching on from one character after the last hit
    // until indexOf gives -1. The quotes in the search texts keep a longer word from matching.
    auto count = [&](const juce::String& text)
    {
        int n = 0;
        for (int i = signals.indexOf(text); i >= 0; i = signals.indexOf(i + 1, text))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\"PlaybackStatus\""), 1) << signals;
    EXPECT_EQ(count("\"Metadata\""), 1) << signals;
    EXPECT_GE(count("\"Playing\""), 1) << signals;
}

TEST(MediaKeyPlayerWithoutBus, WithoutASessionBusItDoesNotStartAndSaysSoOnce)
{
    orvane_test::TempFolder runtime;
    orvane_test::ScopedEnv noAddress("DBUS_SESSION_BUS_ADDRESS", "");
    // The scoped object above sets the variable to an empty text; this call removes it altogether,
    // so the handler finds no address at all.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // D-Bus clients without an address may look for a socket named bus in XDG_RUNTIME_DIR. An
    // empty folder there keeps the test off the desktop's real session bus.
    orvane_test::ScopedEnv emptyRuntime("XDG_RUNTIME_DIR", runtime.getPath());
    TracerLines trace;
    Handler handler;
    EXPECT_FALSE(handler.start());
    EXPECT_FALSE(handler.isStarted());
    handler.setPlaybackStatus(Handler::PlaybackStatus::playing); // nothing to tell, nothing breaks
    pumpFor(50);
    // Counted after the status change and 50 ms of pumping, so a second message from either of
    // them would show as 2.
    EXPECT_EQ(trace.matching("Media keys are off").size(), 1);
}

TEST(MediaKeyPlayerWithoutBus, ABusThatGoesAwayEndsThePlayerAndTheMessageThreadGoesOn)
{
    orvane_test::SessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    TracerLines trace;
    Handler handler;
    ASSERT_TRUE(handler.start());
    ASSERT_TRUE(pumpUntil([&] { return handler.ownsName(); }));
    bus.kill();
    EXPECT_TRUE(pumpUntil([&] { return !handler.isStarted(); }, 5000)) << "the lost bus ends the player";
    // A socket left in the loop would wake every pass of the message loop with its hang-up: the thread
    // would spin instead of sleeping.
    const auto before = threadCpuMilliseconds();
    // A spinning thread would use close to the full 500 ms of CPU time in this stretch, while a
    // sleeping one uses little. The limit of 200 ms lies between the two and leaves room for
    // ordinary work.
    pumpFor(500);
    EXPECT_LT(threadCpuMilliseconds() - before, 200.0);
    EXPECT_EQ(trace.matching("the session bus is gone").size(), 1);
}

namespace
{
/** The program's player over a real core playing a playlist on the Virtual device, with the transport
    panel as the owner of the transport commands. */
class MediaKeysOnTheTransport : public orvane_test::MiniPlayerFixture
{
protected:
    // The order matters: the bus runs before anything connects to it, and the transport panel has
    // its library and playlist before the media keys start, since a key pressed earlier would find
    // no owner for its command.
    void SetUp() override
    {
        MiniPlayerFixture::SetUp();
        ASSERT_TRUE(bus.isRunning());
        ASSERT_NE(openCore(), nullptr);
        buildPanel();
        transport = std::make_unique<oc::TransportPanel>(*coreView);
        transport->onCoreLibraryLoaded(coreLibrary());
        activateTwenty();
        keys = std::make_unique<oc::MediaKeyCommands>(*coreView);
        ASSERT_TRUE(keys->start());
        ASSERT_TRUE(pumpUntil([&] { return keys->getHandler().ownsName(); }));
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion stopped SetUp halfway, hence the null checks. The
        // keys go first because they act on the transport, and the base fixture is taken down
        // last, as both were built on its core view.
        if (keys != nullptr)
            keys->aboutToClose();
        keys.reset();
        if (transport != nullptr)
            transport->aboutToClose();
        transport.reset();
        MiniPlayerFixture::TearDown();
    }

    juce::String status() { return bus.playerProperty("org.mpris.MediaPlayer2.Player", "PlaybackStatus"); }
    bool statusBecomes(const char* text)
    {
        // The status is asked for over the bus on each pass, so this waits for what a desktop
        // would see, not for the state inside the program.
        return pumpUntil([&] { return status().contains(juce::String("\"") + text + "\""); }, 10000);
    }

    orvane_test::SessionBus bus;
    std::unique_ptr<oc::TransportPanel> transport;
    std::unique_ptr<oc::MediaKeyCommands> keys;
};
} // namespace

TEST_F(MediaKeysOnTheTransport, PlayPauseTogglesPlaybackAndTheStatusAndTrackFollow)
{
    auto ref = refAt(0);
    ASSERT_NE(ref, nullptr);
    playRef(ref); // playing, then paused
    ASSERT_TRUE(statusBecomes("Paused"));
    const auto metadata = bus.playerProperty("org.mpris.MediaPlayer2.Player", "Metadata");
    EXPECT_TRUE(metadata.contains("\"" + ref->getITrack()->getTitle() + "\"")) << metadata;

    ASSERT_TRUE(bus.callPlayer("PlayPause"));
    EXPECT_TRUE(pumpUntil([&] { return transport->isPlaying(); }, 10000)) << "the transport plays";
    EXPECT_TRUE(statusBecomes("Playing"));

    ASSERT_TRUE(bus.callPlayer("Play"));
    // That nothing happens cannot be waited for, so a fixed 300 ms gives a wrong toggle the time
    // to take effect.
    pumpFor(300);
    EXPECT_TRUE(transport->isPlaying()) << "Play while playing changes nothing";

    ASSERT_TRUE(bus.callPlayer("Pause"));
    EXPECT_TRUE(pumpUntil([&] { return !transport->isPlaying(); }, 10000));
    EXPECT_TRUE(statusBecomes("Paused"));

    ASSERT_TRUE(bus.callPlayer("Next"));
    // Playback is paused here, so the move shows in the current stream and not in the play state.
    // There may be no stream for a moment between two tracks, which counts as not there yet.
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            auto stream = coreView->getCore().getTransport()->getCurrentStream();
            return stream != nullptr && stream->getITrackRef() != ref;
        },
        10000))
        << "Next moves to the following track";
    EXPECT_TRUE(bus.playerProperty("org.mpris.MediaPlayer2.Player", "CanGoNext").contains("boolean true"));
}
