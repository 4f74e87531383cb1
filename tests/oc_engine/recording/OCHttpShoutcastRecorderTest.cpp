#include "RecorderFixtures.h"

#include <common/IcyTestServer.h>
#include <oc_engine/recording/OCHttpShoutcastRecorder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using oc::OCHttpShoutcastRecorder;
using orvane_test::makeProgramme;
using orvane_test::RecordingLibrary;
using orvane_test::ToneSong;

namespace
{
/** 128 kbit/s CBR: 16000 bytes a second. */
constexpr double bytesPerSecond = 16000.0;
constexpr int metaint = 4000;

juce::var title(double atByte, const juce::String& text)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("at", (juce::int64) atByte);
    o->setProperty("text", "StreamTitle='" + text + "';");
    return o;
}

juce::var streamRoute(const juce::File& audio, const juce::Array<juce::var>& titles, int interval = metaint,
                      const juce::String& status = {})
{
    auto* route = new juce::DynamicObject();
    auto* source = new juce::DynamicObject();
    source->setProperty("file", audio.getFullPathName());
    route->setProperty("audio", source);
    route->setProperty("metaint", interval);
    route->setProperty("titles", titles);
    if (status.isNotEmpty())
        route->setProperty("status", status);
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", route);
    auto* config = new juce::DynamicObject();
    config->setProperty("routes", routes);
    return config;
}

/** The audio bytes received before the metadata block that carries a title placed at byte at. */
juce::int64 changeAt(double at, int interval = metaint)
{
    return (juce::int64) std::ceil(at / interval) * interval;
}

/** One connection of the recorder to the fixture server, run to its end on the test thread. */
struct Connection
{
    explicit Connection(bool splitStream = true) : split(splitStream) { listeners.add(&events, queue); }
    ~Connection() { listeners.remove(&events); }

    void run(const juce::String& url, int searchWindowMs = 8000, int searchOffsetMs = 0)
    {
        OCHttpShoutcastRecorder::Ptr recorder =
            new OCHttpShoutcastRecorder(nullptr, library, radio, list, {}, split, false, listeners);
        recorder->SetUrl(url);
        recorder->setRecordingParameters(searchWindowMs, searchOffsetMs, 0, 0, 1000, 20);
        recorder->Perform();
        headersReceived = recorder->HeadersReceived();
        queue.synchronize();
    }

    /** Every medium the library was given, in order. */
    std::vector<oc::TrackMedia::Ptr> media() const
    {
        std::vector<oc::TrackMedia::Ptr> out;
        for (const auto& c : library->callsOf("add"))
            out.push_back(c.media);
        return out;
    }

    bool split;
    juce::ReferenceCountedObjectPtr<RecordingLibrary> library = new RecordingLibrary();
    oc::Radio::Ptr radio = oc::Radio::New();
    oc::TrackList::Ptr list = new oc::TrackList(radio);
    kt::ManualCallQueue queue{"recorder events"};
    orvane_test::StreamerEvents events;
    OCHttpShoutcastRecorder::StreamerListeners listeners;
    bool headersReceived = false;
};

/** The invariants every cut keeps: offsets inside the files, and consecutive media joined at one byte of
    the stream. */
void expectJoined(const std::vector<oc::TrackMedia::Ptr>& media)
{
    for (size_t i = 0; i < media.size(); ++i)
    {
        const auto& m = media[i];
        EXPECT_GE(m->getInOffset(), 0) << i;
        EXPECT_LE(m->getInOffset(), m->getFile().getSize()) << i;
        EXPECT_LE(m->getOutOffset(), m->getFile().getSize()) << i;
        EXPECT_TRUE(m->getWritingHasFinished()) << i;
        if (i > 0)
            EXPECT_EQ(media[i - 1]->getStreamInOffset() + media[i - 1]->getOutOffset(),
                      m->getStreamInOffset() + m->getInOffset())
                << "media " << i - 1 << " and " << i << " do not join";
    }
}
} // namespace

TEST(OCHttpShoutcastRecorder, BytesCountAKilobitAs1024Bits)
{
    struct Case
    {
        int ms, br;
        juce::int64 bytes;
    };
    const Case cases[] = {{30000, 128, 491520}, {15000, 128, 245760}, {30000, 0, 491520}, {30000, -3, 491520},
                          {1000, 64, 8192},     {0, 128, 0},          {2000, 320, 81920}};
    for (const auto& c : cases)
        EXPECT_EQ(OCHttpShoutcastRecorder::Bytes(c.ms, c.br), c.bytes) << c.ms << " ms at " << c.br;
}

TEST(OCHttpShoutcastRecorder, EverySongInItsOwnMediumCutOnTheBoundary)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    // Songs start at 0, 12.6 s and 25.2 s after 0.6 s of silence; titles come 1.5 s late.
    const auto audio = makeProgramme(folder, "programme",
                                     {{300, 12, 0.5, 0.6}, {450, 12, 0.3, 0.6}, {600, 12, 0.4, 0}});
    orvane_test::IcyTestServer server(streamRoute(audio, {title(0, "Artist A - Song A"),
                                                          title(14.1 * bytesPerSecond, "Artist B - Song B"),
                                                          title(26.7 * bytesPerSecond, "Artist C - Song C")}));
    Connection c;
    c.run(server.url("/stream"));

    const auto added = c.library->callsOf("add");
    ASSERT_EQ(added.size(), 3u) << c.events.lines().joinIntoString("\n");
    EXPECT_EQ(added[0].artist + "|" + added[0].title, "Artist A|Song A");
    EXPECT_EQ(added[1].artist + "|" + added[1].title, "Artist B|Song B");
    EXPECT_EQ(added[2].artist + "|" + added[2].title, "Artist C|Song C");
    EXPECT_EQ(c.library->callsOf("finish").size(), 3u);
    EXPECT_EQ(c.events.count("new "), 3);
    EXPECT_EQ(c.events.count("finished "), 3);
    EXPECT_EQ(c.events.lines()[c.events.lines().size() - 1], "end");

    const auto media = c.media();
    expectJoined(media);
    EXPECT_EQ(media[0]->getStreamInOffset(), 0);
    EXPECT_EQ(media[0]->getInOffset(), 0);
    // Each cut lands inside the silence before the next song (with a codec frame of slack).
    const double silences[][2] = {{12.0, 12.6}, {24.6, 25.2}};
    for (int i = 0; i < 2; ++i)
    {
        const auto cut = (media[(size_t) i]->getStreamInOffset() + media[(size_t) i]->getOutOffset()) / bytesPerSecond;
        EXPECT_GE(cut, silences[i][0] - 0.05) << "cut " << i;
        EXPECT_LE(cut, silences[i][1] + 0.05) << "cut " << i;
    }
    // Nothing received is lost: the last medium ends with the stream.
    EXPECT_EQ(media[2]->getStreamInOffset() + media[2]->getOutOffset(), audio.getSize());
}

TEST(OCHttpShoutcastRecorder, TitleChangeBehaviours)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    const auto audio = makeProgramme(folder, "p", {{300, 10, 0.5, 0.5}, {450, 10, 0.3, 0.5}, {600, 10, 0.4, 0}});
    const auto size = audio.getSize();

    {
        SCOPED_TRACE("the same title again only sends the message");
        orvane_test::IcyTestServer server(streamRoute(audio, {title(0, "A - One"), title(80000, "A - One")}));
        Connection c;
        c.run(server.url("/stream"));
        EXPECT_EQ(c.library->callsOf("add").size(), 1u);
        EXPECT_EQ(c.events.count("message New metadata \"StreamTitle='A - One';\""), 2);
        expectJoined(c.media());
    }
    {
        SCOPED_TRACE("a second change before the cut forces the pending one over the newest bytes");
        const double second = 11.0 * bytesPerSecond, third = 12.0 * bytesPerSecond;
        orvane_test::IcyTestServer server(
            streamRoute(audio, {title(0, "A - One"), title(second, "B - Two"), title(third, "C - Three")}));
        Connection c;
        c.run(server.url("/stream"));
        const auto calls = c.library->calls();
        juce::StringArray order;
        for (const auto& call : calls)
            if (call.operation == "add" || call.operation == "finish")
                order.add(call.operation + " " + call.title);
        EXPECT_EQ(order.joinIntoString(", "), "add One, add Two, finish , add Three, finish , finish ");
        const auto media = c.media();
        ASSERT_EQ(media.size(), 3u);
        expectJoined(media);
        // The forced search covered only the bytes the newest medium holds beyond the old one's change.
        const auto firstCut = media[0]->getOutOffset();
        EXPECT_GE(firstCut, changeAt(second) - (changeAt(third) - changeAt(second)) -
                                (changeAt(second) - std::max<juce::int64>(0, changeAt(second) - 65536)));
        EXPECT_LE(firstCut, changeAt(third));
    }
    {
        SCOPED_TRACE("without the split flag every title stays in one medium");
        orvane_test::IcyTestServer server(streamRoute(audio, {title(0, "A - One"), title(160000, "B - Two")}));
        Connection c(false);
        c.run(server.url("/stream"));
        ASSERT_EQ(c.library->callsOf("add").size(), 1u);
        EXPECT_EQ(c.events.count("message Warning! No metadata in stream"), 1);
        EXPECT_EQ(c.media()[0]->getOutOffset(), size);
    }
    {
        SCOPED_TRACE("no metadata: one medium, registered after icy-br x 2000 bytes");
        orvane_test::IcyTestServer server(streamRoute(audio, {}, 0));
        Connection c;
        c.run(server.url("/stream"));
        const auto added = c.library->callsOf("add");
        ASSERT_EQ(added.size(), 1u);
        // Registered in the network piece that brought the total to 256000 bytes (libcurl hands over at
        // most 16 KiB at a time).
        EXPECT_GE(added[0].fileSize, 128 * 2000);
        EXPECT_LT(added[0].fileSize, 128 * 2000 + 16384);
        EXPECT_EQ(c.media()[0]->getOutOffset(), size);
    }
}

TEST(OCHttpShoutcastRecorder, FaultsKeepEverythingReceived)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());

    {
        SCOPED_TRACE("no endpoint found: the cut falls on the title change");
        const auto silent = makeProgramme(folder, "silent", {{300, 20, 0.0, 0}});
        const double at = 8.0 * bytesPerSecond;
        orvane_test::IcyTestServer server(streamRoute(silent, {title(0, "A - One"), title(at, "B - Two")}));
        Connection c;
        c.run(server.url("/stream"));
        const auto media = c.media();
        ASSERT_EQ(media.size(), 2u);
        EXPECT_EQ(media[0]->getOutOffset(), changeAt(at));
        expectJoined(media);
    }
    {
        SCOPED_TRACE("a disconnection while a split is pending finishes both media whole");
        const auto audio = makeProgramme(folder, "short", {{300, 10, 0.5, 0.5}, {450, 2, 0.3, 0}});
        const double at = 11.0 * bytesPerSecond; // the cut would need 4 s more
        orvane_test::IcyTestServer server(streamRoute(audio, {title(0, "A - One"), title(at, "B - Two")}));
        Connection c;
        c.run(server.url("/stream"));
        const auto media = c.media();
        ASSERT_EQ(media.size(), 2u);
        EXPECT_EQ(c.library->callsOf("finish").size(), 2u);
        EXPECT_EQ(media[0]->getOutOffset(), audio.getSize());
        EXPECT_EQ(media[0]->getFile().getSize(), audio.getSize());
        EXPECT_EQ(media[1]->getOutOffset(), media[1]->getFile().getSize());
        EXPECT_EQ(media[1]->getStreamInOffset() + media[1]->getFile().getSize(), audio.getSize());
    }
    {
        SCOPED_TRACE("a search window placed far before the change keeps the new begin inside its file");
        const auto audio = makeProgramme(folder, "offset", {{300, 10, 0.5, 0.5}, {450, 10, 0.3, 0}});
        orvane_test::IcyTestServer server(
            streamRoute(audio, {title(0, "A - One"), title(12.0 * bytesPerSecond, "B - Two")}));
        Connection c;
        c.run(server.url("/stream"), 8000, -7000);
        ASSERT_EQ(c.media().size(), 2u);
        expectJoined(c.media());
    }
    {
        SCOPED_TRACE("an error answer labelled audio is not recorded");
        const auto audio = makeProgramme(folder, "error", {{300, 3, 0.5, 0}});
        // A storage folder of its own: the partial media of the cases above are removed only while the
        // settings are open, and an earlier test of the same run may have closed them.
        orvane_test::TempFolder storage;
        orvane_test::CaptureSettings errorSettings(storage.getFile());
        orvane_test::IcyTestServer server(streamRoute(audio, {}, 0, "HTTP/1.0 503 Service Unavailable"));
        Connection c;
        c.run(server.url("/stream"));
        EXPECT_FALSE(c.headersReceived);
        EXPECT_TRUE(c.library->calls().empty());
        EXPECT_EQ(c.events.count("connected"), 0);
        EXPECT_EQ(storage.getChild("medias").getNumberOfChildFiles(juce::File::findFiles), 0);
    }
}

// A station sends a frame at a time; the recorder takes the stream in batches of half a second (a few
// wake-ups a second, not forty), and when the station pauses it still writes what came before the pause.
TEST(OCHttpShoutcastRecorder, ReadsAStationInBatchesAndTakesEverythingBeforeAPause)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    const auto audio = makeProgramme(folder, "paced", {{300, 10, 0.5, 0}});
    // Pure audio (no metadata), so body bytes are file bytes: 6.25 s at the station's pace in pieces of
    // one frame, then a pause of 5 s.
    constexpr juce::int64 pauseAt = 100000;
    auto config = streamRoute(audio, {}, 0);
    auto* route = config["routes"]["/stream"].getDynamicObject();
    route->setProperty("rate", bytesPerSecond);
    route->setProperty("chunk", 418);
    auto* stall = new juce::DynamicObject();
    stall->setProperty("at", pauseAt);
    stall->setProperty("seconds", 5.0);
    route->setProperty("stalls", juce::Array<juce::var>{juce::var(stall)});
    orvane_test::IcyTestServer server(config);

    Connection c;
    std::thread capture([&] { c.run(server.url("/stream")); });
    const auto recordingSize = [&]
    {
        juce::Array<juce::File> files;
        folder.getFile().findChildFiles(files, juce::File::findFiles, true, "*.mp3");
        files.removeAllInstancesOf(audio);
        return files.size() == 1 ? files[0].getSize() : 0;
    };
    std::vector<juce::int64> steps;
    juce::int64 last = 0;
    juce::int64 firstAtPause = 0;
    for (int i = 0; i < 1000 && firstAtPause == 0; ++i)
    {
        const auto size = recordingSize();
        if (size >= pauseAt)
            firstAtPause = size;
        else if (size > last)
            steps.push_back(size - last);
        last = std::max(last, size);
        juce::Thread::sleep(20);
    }
    capture.join();

    ASSERT_GT(steps.size(), 4u);
    std::sort(steps.begin(), steps.end());
    EXPECT_GE(steps[steps.size() / 2], 4096) << "the recorder wakes up for every piece the station sends";
    EXPECT_EQ(firstAtPause, pauseAt) << "the bytes before the pause waited for the stream to go on";
    const auto media = c.media();
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0]->getFile().getSize(), audio.getSize());
}
