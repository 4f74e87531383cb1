#include "RecorderFixtures.h"

#include <oc_basics/tracer/CTracer.h>

#include <common/Eventually.h>
#include <common/IcyTestServer.h>
#include <oc_engine/recording/OCHttpShoutcastStreamer.h>
#include <oc_engine/recording/ShoutcastSimulator.h>
#include <oc_engine/recording/ShoutcastStreamer.h>

#include <gtest/gtest.h>

using orvane_test::eventually;
using orvane_test::RecordingLibrary;

namespace
{
juce::var object(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        o->setProperty(name, value);
    return o;
}

juce::var document(const juce::String& body)
{
    return object({{"body", body}, {"content_type", "audio/x-mpegurl"}});
}

juce::var titleAt(int at, const juce::String& text)
{
    return object({{"at", at}, {"text", "StreamTitle='" + text + "';"}});
}

int requestsFor(const orvane_test::IcyTestServer& server, const juce::String& path)
{
    int n = 0;
    for (const auto& r : server.requests())
        n += r["request"].toString().contains(" " + path + " ") ? 1 : 0;
    return n;
}

/** A live streamer for one radio on its own capture thread, with its events noted. */
struct LiveCapture
{
    LiveCapture(oc::Radio::Ptr r) : radio(std::move(r))
    {
        events.start(nullptr);
        streamer = oc::ShoutcastStreamer::New(new kt::ThreadWithCallQueue(radio->getName()), library, radio,
                                              new oc::TrackList(radio), false);
        streamer->addListener(&log, events);
        streamer->start();
    }
    ~LiveCapture()
    {
        streamer->removeListener(&log);
        streamer = nullptr;
        events.stop(true);
    }
    oc::Radio::Ptr radio;
    juce::ReferenceCountedObjectPtr<RecordingLibrary> library = new RecordingLibrary();
    kt::ThreadWithCallQueue events{"events"};
    orvane_test::StreamerEvents log;
    oc::IShoutcastStreamer::Ptr streamer;
};

/** One connection of the live streamer run to its end on the test thread. */
struct LiveConnection
{
    LiveConnection() { listeners.add(&log, queue); }
    ~LiveConnection() { listeners.remove(&log); }
    void run(const juce::String& url)
    {
        oc::OCHttpShoutcastStreamer::Ptr c =
            new oc::OCHttpShoutcastStreamer(nullptr, library, radio, new oc::TrackList(radio), listeners);
        c->SetUrl(url);
        c->Perform();
        queue.synchronize();
    }
    oc::Radio::Ptr radio = oc::Radio::New();
    juce::ReferenceCountedObjectPtr<RecordingLibrary> library = new RecordingLibrary();
    kt::ManualCallQueue queue{"live events"};
    orvane_test::StreamerEvents log;
    oc::OCHttpShoutcastStreamer::StreamerListeners listeners;
};
} // namespace

TEST(ShoutcastStreamer, FollowsPlaylistsOnlyOverTheWebAndOnlySoDeep)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    const auto audio = orvane_test::makeProgramme(folder, "live", {{300, 3, 0.5, 0}});
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", object({{"audio", object({{"file", audio.getFullPathName()}})}, {"metaint", 0}}));
    // A dead stream, another scheme, a playlist leading back to itself, a chain one step too deep, and at
    // last the stream.
    routes->setProperty("/list.m3u", document("http://127.0.0.1:1/dead\nfile:///etc/passwd\n{base}/loop.m3u\n"
                                              "{base}/deep1.m3u\n{base}/stream\n"));
    routes->setProperty("/loop.m3u", document("{base}/loop.m3u\n"));
    for (int i = 1; i <= 5; ++i)
        routes->setProperty("/deep" + juce::String(i) + ".m3u", document("{base}/deep" + juce::String(i + 1) + ".m3u\n"));
    routes->setProperty("/deep6.m3u", document("{base}/elsewhere\n"));
    orvane_test::IcyTestServer server(object({{"routes", juce::var(routes)}}));

    auto radio = oc::Radio::New();
    radio->Playlists().push_back({});
    radio->Playlists().back().Url(server.url("/list.m3u"));
    LiveCapture capture(radio);
    ASSERT_TRUE(eventually([&] { return capture.log.count("end") == 1; }, 30000))
        << capture.log.lines().joinIntoString("\n");

    EXPECT_EQ(requestsFor(server, "/loop.m3u"), oc::ShoutcastStreamer::maxPlaylistDepth);
    EXPECT_EQ(requestsFor(server, "/deep5.m3u"), 1);
    EXPECT_EQ(requestsFor(server, "/deep6.m3u"), 0);
    EXPECT_EQ(requestsFor(server, "/stream"), 2); // the probe and the connection
    ASSERT_EQ(radio->Streams().size(), 1u);
    EXPECT_EQ(radio->Streams()[0].Url(), server.url("/stream"));
    EXPECT_EQ(capture.library->callsOf("add").size(), 1u);
    EXPECT_EQ(capture.library->callsOf("finish").size(), 1u);
    EXPECT_TRUE(capture.library->callsOf("activity").empty());
}

TEST(ShoutcastStreamer, LogsItsAddressesWithoutCredentialsOrTokens)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    const auto audio = orvane_test::makeProgramme(folder, "live", {{300, 2, 0.5, 0}});
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", object({{"audio", object({{"file", audio.getFullPathName()}})}, {"metaint", 0}}));
    routes->setProperty("/list.m3u", document("http://listener:secret-two@127.0.0.1:{port}/stream?token=secret-three\n"));
    orvane_test::IcyTestServer server(object({{"routes", juce::var(routes)}}));

    const auto traceFile = folder.getChild("trace.log");
    oc::CTracer::Instance().SetTraceFile(traceFile);
    oc::CTracer::Instance().SetTraceLevel(oc::CTracer::DETAIL);
    // A playlist that is not on the web is refused by address; a playlist on the web leads to a stream
    // whose end is logged by address.
    struct Case
    {
        juce::String playlist, line;
    };
    const Case cases[] = {
        {"ftp://listener:secret-one@127.0.0.1/list.m3u?token=secret-four",
         "Not probing ftp://127.0.0.1/list.m3u: not an http or https address"},
        {server.url("/list.m3u").replace("http://", "http://listener:secret-one@") + "?token=secret-four",
         server.url("/stream") + " disconnected"},
    };
    for (const auto& c : cases)
    {
        auto radio = oc::Radio::New();
        radio->Playlists().push_back({});
        radio->Playlists().back().Url(c.playlist);
        LiveCapture capture(radio);
        EXPECT_TRUE(eventually([&] { return traceFile.loadFileAsString().contains(c.line); }, 30000))
            << c.line << " not in\n" << traceFile.loadFileAsString();
    }
    oc::CTracer::Instance().SetTraceLevel(oc::CTracer::NONE);
    oc::CTracer::Instance().CloseTraceFile();

    const auto text = traceFile.loadFileAsString();
    for (const auto* secret : {"listener", "secret-one", "secret-two", "secret-three", "secret-four"})
        EXPECT_FALSE(text.contains(secret)) << secret << " in\n" << text;
}

TEST(ShoutcastStreamer, AsksTheWebApiOnlyForAStationItKnows)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    orvane_test::StreamDirectory directory("http://127.0.0.1:1/stream");
    const auto asked = [&directory]
    {
        int n = 0;
        for (const auto& r : directory.server.requests())
            n += r["path"].toString() == "/api/streams/getbystationid" ? 1 : 0;
        return n;
    };
    const int before = asked();
    {
        // The line is read while the tracer keeps writing (it flushes every line).
        orvane_test::TempFolder traceFolder;
        const auto traceFile = traceFolder.getChild("trace.log");
        oc::CTracer::Instance().SetTraceFile(traceFile);
        oc::CTracer::Instance().SetTraceLevel(oc::CTracer::DETAIL);
        auto unknown = oc::Radio::New();
        unknown->setName("Unknown FM");
        {
            LiveCapture capture(unknown);
            EXPECT_TRUE(eventually(
                [&] { return traceFile.loadFileAsString().contains("Unable to connect at all to Unknown FM, no streams found"); }))
                << traceFile.loadFileAsString();
        }
        oc::CTracer::Instance().SetTraceLevel(oc::CTracer::NONE);
        oc::CTracer::Instance().CloseTraceFile();
    }
    EXPECT_EQ(asked(), before);
    {
        auto known = oc::Radio::New();
        known->setServerID(101);
        LiveCapture capture(known);
        ASSERT_TRUE(eventually([&] { return !capture.library->callsOf("activity").empty(); }, 20000));
    }
    EXPECT_EQ(asked(), before + 1);
}

TEST(OCHttpShoutcastStreamer, AFullBufferDoublesEightTimesThenTheConnectionEnds)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    orvane_test::IcyTestServer server(object(
        {{"routes", object({{"/stream", object({{"audio", object({{"pattern", "random"}, {"length", 3000000}})},
                                                 {"metaint", 0}})}})}}));
    LiveConnection c;
    c.run(server.url("/stream"));
    EXPECT_EQ(c.log.count("message The live buffer stays full, aborting"), 1);
    ASSERT_EQ(c.library->callsOf("add").size(), 1u);
    EXPECT_EQ(c.library->callsOf("finish").size(), 1u);
    // Nobody reads the ring, so it holds at most its largest size.
    EXPECT_LE(c.library->callsOf("add")[0].media->getOutOffset(), 1 << 20);
}

TEST(OCHttpShoutcastStreamer, RetagsOnANewTitleOnly)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    orvane_test::IcyTestServer server(object(
        {{"routes",
          object({{"/stream", object({{"audio", object({{"pattern", "counter"}, {"length", 100000}})},
                                      {"metaint", 4000},
                                      {"titles", juce::Array<juce::var>{titleAt(40000, "A - One"),
                                                                        titleAt(60000, "A - One"),
                                                                        titleAt(80000, "B - Two")}},
                                      {"repeat_metadata", true}})}})}}));
    LiveConnection c;
    c.run(server.url("/stream"));
    const auto retags = c.library->callsOf("retag");
    ASSERT_EQ(retags.size(), 2u) << c.log.lines().joinIntoString("\n");
    EXPECT_EQ(retags[0].artist + "|" + retags[0].title, "A|One");
    EXPECT_EQ(retags[1].artist + "|" + retags[1].title, "B|Two");
    EXPECT_GE(c.log.count("message New metadata"), 10);
}

TEST(ShoutcastSimulator, ReplaysAStoredStreamThroughTheRecorder)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    // A stored AAC stream at 64 kbit/s with its metadata blocks every 32768 bytes, as a dump holds it.
    const auto aac = folder.getChild("songs.aac");
    {
        juce::String out;
        ASSERT_EQ(orvane_test::runProcess(
                      {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=300:duration=12", "-f",
                       "lavfi", "-i", "anullsrc=r=44100:cl=mono:d=0.6", "-f", "lavfi", "-i",
                       "sine=frequency=450:duration=30", "-filter_complex",
                       "[0:a][1:a][2:a]concat=n=3:v=0:a=1,aformat=sample_rates=44100:channel_layouts=stereo",
                       "-c:a", "aac", "-b:a", "64k", "-f", "adts", aac.getFullPathName()},
                      &out),
                  0)
            << out;
    }
    juce::MemoryBlock audio;
    ASSERT_TRUE(aac.loadFileAsData(audio));
    juce::MemoryOutputStream body;
    const size_t interval = 32768;
    for (size_t at = 0; at < audio.getSize(); at += interval)
    {
        const auto n = std::min(interval, audio.getSize() - at);
        body.write(static_cast<const char*>(audio.getData()) + at, n);
        if (n < interval)
            break;
        // The title changes with the block after 14 s (the second song starts at 12.6 s).
        const std::string text = at + interval < 14 * 8000 ? "StreamTitle='A - One';" : "StreamTitle='B - Two';";
        const auto units = (text.size() + 15) / 16;
        body.writeByte((char) units);
        body.write(text.data(), text.size());
        for (size_t i = text.size(); i < units * 16; ++i)
            body.writeByte(0);
    }
    ASSERT_TRUE(folder.getChild(oc::ShoutcastSimulator::fileName).replaceWithData(body.getData(), body.getDataSize()));

    juce::ReferenceCountedObjectPtr<RecordingLibrary> library = new RecordingLibrary();
    auto radio = oc::Radio::New();
    auto simulator = oc::ShoutcastSimulator::New(library, radio, new oc::TrackList(radio), {}, false);
    EXPECT_EQ(simulator->getFeed(), radio);
    simulator->start();

    const auto added = library->callsOf("add");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].title, "Two");
    ASSERT_EQ(library->callsOf("finish").size(), 2u);
    // The cut lands in the silence between the songs: 12 s to 12.6 s at 8000 bytes a second, give or take
    // an AAC frame.
    const auto first = added[0].media;
    EXPECT_GE(first->getOutOffset(), 12.0 * 8000 - 400);
    EXPECT_LE(first->getOutOffset(), 12.6 * 8000 + 400);
    EXPECT_EQ(first->getOutOffset(), added[1].media->getStreamInOffset() + added[1].media->getInOffset());
}
