#include "PlaybackMedia.h"

#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_core/audio/AudioOutScanner2.h>

#include <common/Eventually.h>
#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace oc;
using namespace orvane_test;

namespace
{
struct Heard : AudioOutScanner2::Listener
{
    void OnAudioPropertiesChanged(ITrackMedia::Ptr medium, IFrameIndex::Ptr index) override
    {
        media.push_back(medium);
        indexes.push_back(index);
    }
    int countOf(const ITrackMedia::Ptr& m) const { return (int) std::count(media.begin(), media.end(), m); }

    std::vector<ITrackMedia::Ptr> media;
    std::vector<IFrameIndex::Ptr> indexes;
};

/** Waits until the listener heard of the medium; later events of earlier requests would come first. */
bool hears(kt::ManualCallQueue& queue, Heard& heard, const ITrackMedia::Ptr& medium)
{
    return eventually(
        [&]
        {
            queue.synchronize();
            return heard.countOf(medium) > 0;
        });
}
} // namespace

// Two requests before the scanner runs are both queued, but one pass does the work: the medium is read
// and announced once.
TEST(AudioOutScanner2, TwoRequestsScanTheMediumOnce)
{
    TempFolder temp;
    auto medium =
        finishedMedium(encode(makeWave(temp.getFile(), "a", 1.0, 44100, 2), Codec::mp3), Codec::mp3);
    auto marker =
        finishedMedium(encode(makeWave(temp.getFile(), "b", 1.0, 44100, 2), Codec::aac), Codec::aac);

    AudioOutScanner2 scanner;
    kt::ManualCallQueue queue("listener");
    Heard heard;
    scanner.AddListener(&heard, &queue);
    scanner.Scan(medium, 1024);
    scanner.Scan(medium, 1024);
    scanner.Start();
    ASSERT_TRUE(hears(queue, heard, medium));
    scanner.Scan(marker, 1024);
    ASSERT_TRUE(hears(queue, heard, marker));

    EXPECT_EQ(heard.countOf(medium), 1);
    ASSERT_NE(heard.indexes[0], nullptr);
    EXPECT_GT(heard.indexes[0]->Size(), 30u) << "the side file's frames";
    EXPECT_EQ(heard.indexes[0]->LengthInFrames(), medium->getLengthInFrames());
    scanner.RemoveListener(&heard);
}

TEST(AudioOutScanner2, WhatEachMediumProduces)
{
    TempFolder temp;
    auto withoutSideFile =
        finishedMedium(encode(makeWave(temp.getFile(), "a", 1.0, 44100, 2), Codec::mp3), Codec::mp3);
    ASSERT_TRUE(withoutSideFile->getFile().withFileExtension("sei").deleteFile());
    const auto growingFile = encode(makeWave(temp.getFile(), "b", 1.0, 44100, 2), Codec::mp3);
    auto stillWritten = TrackMedia::New(nullptr, growingFile.getFullPathName(), "audio/mpeg");
    auto marker =
        finishedMedium(encode(makeWave(temp.getFile(), "c", 1.0, 44100, 2), Codec::aac), Codec::aac);

    AudioOutScanner2 scanner;
    scanner.Start();
    kt::ManualCallQueue queue("listener");
    Heard heard;
    scanner.AddListener(&heard, &queue);

    scanner.Scan(withoutSideFile, 1024);
    ASSERT_TRUE(hears(queue, heard, withoutSideFile));
    EXPECT_TRUE(heard.indexes.back()->Empty()) << "no side file: an empty index, still announced";

    scanner.Scan(stillWritten, 1024);
    scanner.Scan(marker, 1024);
    ASSERT_TRUE(hears(queue, heard, marker));
    EXPECT_EQ(heard.countOf(stillWritten), 0) << "a medium still being written is not scanned";

    Heard late;
    scanner.AddListener(&late, &queue);
    scanner.Scan(withoutSideFile, 1024);
    ASSERT_TRUE(hears(queue, late, withoutSideFile)) << "a later request of the same medium is accepted";
    // The worker forgets the marker just after announcing it, so a listener added in between may still
    // hear of it as the current state; nothing older comes, and the new request is answered once.
    EXPECT_EQ(late.countOf(withoutSideFile), 1);
    EXPECT_EQ(late.countOf(stillWritten), 0);
    EXPECT_EQ(late.media.size(), size_t(1 + late.countOf(marker)));
    scanner.RemoveListener(&heard);
    scanner.RemoveListener(&late);
}

// Streams ask from their own workers, often for several media at once (a playlist's next tracks): no
// request may be lost while another waits, and a medium asked for by both is still read once per turn.
TEST(AudioOutScanner2, EveryMediumOfManyRequestedByTwoCallersGetsItsProperties)
{
    TempFolder temp;
    const auto original = encode(makeWave(temp.getFile(), "a", 0.5, 44100, 2), Codec::mp3);
    std::vector<ITrackMedia::Ptr> media;
    for (int i = 0; i < 60; ++i)
    {
        const auto copy = temp.getFile().getChildFile("m" + juce::String(i) + ".mp3");
        ASSERT_TRUE(original.copyFileTo(copy));
        media.push_back(finishedMedium(copy, Codec::mp3));
    }

    AudioOutScanner2 scanner;
    scanner.Start();
    kt::ManualCallQueue queue("listener");
    Heard heard;
    scanner.AddListener(&heard, &queue);

    // One caller asks front to back, the other back to front, both as fast as they can.
    std::atomic<bool> go{false};
    const auto ask = [&](bool forwards)
    {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 60; ++i)
            scanner.Scan(media[(size_t) (forwards ? i : 59 - i)], 1024);
    };
    std::thread first(ask, true), second(ask, false);
    go = true;
    first.join();
    second.join();

    EXPECT_TRUE(eventually(
        [&]
        {
            queue.synchronize();
            return std::all_of(media.begin(), media.end(),
                               [&](const auto& m) { return heard.countOf(m) > 0; });
        }))
        << std::count_if(media.begin(), media.end(), [&](const auto& m) { return heard.countOf(m) > 0; })
        << " of 60 media were announced";
    for (size_t i = 0; i < heard.media.size(); ++i)
    {
        EXPECT_GT(heard.indexes[i]->Size(), 10u)
            << "every announced medium comes with its side file's frames";
        EXPECT_EQ(heard.indexes[i]->LengthInFrames(), heard.media[i]->getLengthInFrames());
    }
    for (const auto& m : media)
        EXPECT_LE(heard.countOf(m), 2) << "at most once per caller";
    scanner.RemoveListener(&heard);
}
