// The recorder against a real peer: Icecast2 on 127.0.0.1, fed a programme of songs by ffmpeg in real
// time, with each title set through the admin interface a moment after its song began.
#include "RecorderFixtures.h"

#include <common/IcecastServer.h>
#include <oc_engine/recording/OCHttpShoutcastRecorder.h>

#include <gtest/gtest.h>

#include <thread>

TEST(IcecastRecorder, EverySongOfAProgrammeInItsOwnMedium)
{
    orvane_test::TempFolder folder;
    orvane_test::CaptureSettings settings(folder.getFile());
    // Songs start at 0, 8.6 s and 17.2 s; the last one goes on long enough for its cut to be searched.
    const auto audio = orvane_test::makeProgramme(folder, "programme",
                                                  {{300, 8, 0.5, 0.6}, {450, 8, 0.3, 0.6}, {600, 14, 0.4, 0}});
    orvane_test::IcecastServer server;
    ASSERT_TRUE(server.isRunning()) << "icecast2 did not start";
    const auto started = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(server.startSource("/programme.mp3", audio)) << "ffmpeg could not feed icecast2";
    ASSERT_TRUE(server.setTitle("/programme.mp3", "Artist A - Song A"));

    oc::OCHttpShoutcastRecorder::StreamerListeners listeners;
    kt::ManualCallQueue queue("events");
    orvane_test::StreamerEvents events;
    listeners.add(&events, queue);
    juce::ReferenceCountedObjectPtr<orvane_test::RecordingLibrary> library = new orvane_test::RecordingLibrary();
    auto radio = oc::Radio::New();
    oc::OCHttpShoutcastRecorder::Ptr recorder =
        new oc::OCHttpShoutcastRecorder(nullptr, library, radio, new oc::TrackList(radio), {}, true, false, listeners);
    recorder->SetUrl(server.url("/programme.mp3"));
    // Icecast's burst on connect and its metadata interval move the announcement by a few seconds.
    recorder->setRecordingParameters(12000, 0, 0, 0, 1000, 20);
    std::thread transfer([&recorder] { recorder->Perform(); });

    // The titles follow the source's clock, one second into each song; the stream ends with the source.
    const std::pair<double, const char*> changes[] = {{9.6, "Artist B - Song B"}, {18.2, "Artist C - Song C"}};
    for (const auto& [at, title] : changes)
    {
        const auto wait = started + at * 1000.0 - juce::Time::getMillisecondCounterHiRes();
        if (wait > 0)
            juce::Thread::sleep((int) wait);
        EXPECT_TRUE(server.setTitle("/programme.mp3", title));
    }
    transfer.join();
    queue.synchronize();
    listeners.remove(&events);

    const auto added = library->callsOf("add");
    ASSERT_EQ(added.size(), 3u) << events.lines().joinIntoString("\n");
    EXPECT_EQ(added[0].title, "Song A");
    EXPECT_EQ(added[1].title, "Song B");
    EXPECT_EQ(added[2].title, "Song C");
    ASSERT_EQ(library->callsOf("finish").size(), 3u);
    // Each cut joins two media at one byte of the stream, and the first two cuts were made by the
    // detection (not at a disconnection): both media before them end inside their file.
    for (size_t i = 1; i < added.size(); ++i)
        EXPECT_EQ(added[i - 1].media->getStreamInOffset() + added[i - 1].media->getOutOffset(),
                  added[i].media->getStreamInOffset() + added[i].media->getInOffset());
    EXPECT_LT(added[0].media->getOutOffset(), added[0].media->getFile().getSize());
    EXPECT_LT(added[1].media->getOutOffset(), added[1].media->getFile().getSize());
}
