/*
 * Runs a real recorder against local servers and checks what it reports to its listener and to the
 * library. StreamDirectory answers the station lookup with a stream URL, the recorder connects to
 * that URL, and RecordingLibrary logs the resulting media calls. Because the recorder works on its
 * own thread, the tests poll with eventually() before they inspect the log.
 */
#include "RecorderFixtures.h"

#include <common/Eventually.h>
#include <common/FixtureServer.h>
#include <common/IcyTestServer.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_engine/recording/ShoutcastRecorder.h>

#include <gtest/gtest.h>

using orvane_test::eventually;
using orvane_test::RecordingLibrary;
using orvane_test::StreamDirectory;


TEST(ShoutcastRecorder, RecordsReconnectsAndStopsPromptlyWhileWaiting)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    // One 4 s tone at 128 kbit/s comes to about 64,000 bytes.
    const auto audio = orvane_test::makeProgramme(folder, "p", {{300, 4, 0.5, 0}});
    auto* route = new juce::DynamicObject();
    auto* source = new juce::DynamicObject();
    source->setProperty("file", audio.getFullPathName());
    route->setProperty("audio", source);
    route->setProperty("metaint", 0);
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", route);
    auto* config = new juce::DynamicObject();
    config->setProperty("routes", routes);
    // Has to be created before the directory, whose answer contains this server's URL.
    orvane_test::IcyTestServer icy{juce::var(config)};
    StreamDirectory directory(icy.url("/stream"));

    juce::ReferenceCountedObjectPtr<RecordingLibrary> library = new RecordingLibrary();
    auto radio = oc::Radio::New();
    radio->setServerID(101);
    oc::TrackList::Ptr list = new oc::TrackList(radio);
    // Listener events are delivered through this queue thread, apart from the recorder's own
    // thread and the test thread.
    kt::ThreadWithCallQueue events("events");
    events.start(nullptr);
    orvane_test::StreamerEvents log;

    auto recorder = oc::ShoutcastRecorder::New(new kt::ThreadWithCallQueue("Test Radio"), library, radio, list, {},
                                               true, false, false);
    recorder->addListener(&log, events);
    EXPECT_EQ(recorder->getFeed(), radio);
    recorder->start();

    // The whole stream goes into one medium, kept when the server closes the connection.
    ASSERT_TRUE(eventually([&] { return log.count("end") == 1; }, 30000)) << log.lines().joinIntoString("\n");
    // ASSERT, because the next check indexes element 0.
    ASSERT_EQ(library->callsOf("finish").size(), 1u);
    // An out offset equal to the size of the source file means the medium spans the programme to
    // its last byte.
    EXPECT_EQ(library->callsOf("finish")[0].media->getOutOffset(), audio.getSize());
    // A normal disconnection records no failure.
    EXPECT_TRUE(library->callsOf("activity").empty());

    // Now in the 10 s wait before reconnecting: releasing the recorder stops it at once.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // log is declared after events and would be destroyed first, so the listener is removed and
    // the queue stopped before the scope ends.
    recorder->removeListener(&log);
    recorder = nullptr;
    // Half of the 10 s wait: a release that sat out the remaining delay would exceed it.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 5000.0);
    events.stop(true);
}

TEST(ShoutcastRecorder, AConnectionFailureRecordsTheActivity)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    // The lookup itself is answered normally; only the stream URL leads to a port for which the
    // test starts no server. The failure thus comes from the stream connection.
    StreamDirectory directory("http://127.0.0.1:1/stream");
    juce::ReferenceCountedObjectPtr<RecordingLibrary> library = new RecordingLibrary();
    auto radio = oc::Radio::New();
    radio->setServerID(101);
    oc::TrackList::Ptr list = new oc::TrackList(radio);

    auto recorder = oc::ShoutcastRecorder::New(new kt::ThreadWithCallQueue("Failing Radio"), library, radio, list,
                                               {}, true, false, false);
    recorder->start();
    ASSERT_TRUE(eventually([&] { return !library->callsOf("activity").empty(); }, 20000));
    // RecordingLibrary stores the activity type as text in the artist field.
    EXPECT_EQ(library->callsOf("activity")[0].artist, "500");
    EXPECT_TRUE(library->callsOf("add").empty());
    recorder = nullptr;
}
