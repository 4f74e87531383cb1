// The stream reader against a real peer: Icecast2 on 127.0.0.1, fed by ffmpeg in real time, with titles
// set through its admin interface.
#include "RecordingShoutcast.h"

#include <common/IcecastServer.h>

#include <gtest/gtest.h>

#include <thread>

TEST(Icecast, ReaderFollowsAdminTitleChanges)
{
    orvane_test::IcecastServer server;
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
