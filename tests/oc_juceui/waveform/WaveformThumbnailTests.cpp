#include "WaveformMedia.h"

#include <common/GuiTestSupport.h>

#include <oc_juceui/waveform/AudioThumbnailImage.h>
#include <oc_juceui/waveform/OverviewScale.h>
#include <oc_juceui/waveform/WaveFormThumbnail.h>

#include <common/TempFolder.h>

#include <gtest/gtest.h>

using namespace orvane_test;

namespace
{
constexpr int framesPerRecord = 512;
constexpr double rate = 44100.0;

int recordAt(double seconds)
{
    return (int) (seconds * rate) / framesPerRecord;
}

/** Runs a waveform thread until the thumbnail has read everything. */
struct Analysis
{
    explicit Analysis(oc::ITrackRef::Ptr ref)
    {
        thumbnail = oc::WaveFormThumbnail::New(ref, thread, framesPerRecord);
        thread.startThread(juce::Thread::Priority::low);
    }
    ~Analysis()
    {
        thread.signalThreadShouldExit();
        thread.notify();
        thread.waitForThreadToExit(-1);
    }
    bool waitUntilFinished()
    {
        return pumpUntil([&] { return thumbnail->isFinished(); }, 120000);
    }

    juce::TimeSliceThread thread{"Waveform Thread"};
    oc::IWaveFormThumbnail::Ptr thumbnail;
};
} // namespace

TEST(WaveformThumbnail, RecordingsOfKnownTypesAreAnalysedIntoRecordsThatShowTheLoudMoments)
{
    struct Case
    {
        const char* name;
        juce::File file;
        const char* contentType;
    };
    const Case cases[] = {{"mp3", burstMp3(), "audio/mpeg"}, {"aac", burstAac(), "audio/aac"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Analysis analysis(recordingRef(c.file, c.contentType));
        auto& t = *analysis.thumbnail;
        ASSERT_TRUE(analysis.waitUntilFinished());
        EXPECT_FALSE(t.hasFailed());
        EXPECT_EQ(t.getSampleRate(), rate);
        // Every whole record of the minute is there; the frames read cover at least the minute.
        EXPECT_GE(t.getNumSamplesFinished(), (juce::int64)(60 * rate));
        EXPECT_EQ(t.getNumRecords(), (int) (t.getNumSamplesFinished() / framesPerRecord));

        auto envelopes = t.getEnvelopes();
        const juce::ScopedReadLock sl(t.getRecordLock());
        for (int burst = 0; burst < 6; ++burst)
        {
            const double at = firstBurstSeconds + burst * burstPeriodSeconds;
            // Codec delay moves the burst by a few records at most.
            // The last burst's silence runs past the end of the minute: only records that exist are read.
            const int records = (int) envelopes->Size();
            double loudest = 0, quietest = 1;
            for (int r = recordAt(at); r < juce::jmin(records, recordAt(at + burstSeconds) + 6); ++r)
                loudest = juce::jmax(loudest, (*envelopes)[r].Peak(0));
            for (int r = recordAt(at + 4.0); r < juce::jmin(records, recordAt(at + 6.0)); ++r)
                quietest = juce::jmin(quietest,
                                      1.0 - juce::jmax((*envelopes)[r].Peak(0), -(*envelopes)[r].Trough(0)));
            EXPECT_GT(loudest, 0.5) << "burst at " << at << " s";
            EXPECT_GT(quietest, 0.95) << "silence after " << at << " s";
        }
    }
}

TEST(WaveformThumbnail, RecordingThatCannotBeReadReportsWhyInsteadOfCrashing)
{
    TempFolder temp;
    auto deleted = temp.getChild("deleted.mp3");
    burstMp3().copyFileTo(deleted);
    auto deletedRef = recordingRef(deleted, "audio/mpeg");
    deleted.deleteFile();
    auto garbage = temp.getChild("garbage.mp3");
    garbage.replaceWithText(juce::String::repeatedString("not a sound ", 2000));

    struct Case
    {
        const char* name;
        oc::ITrackRef::Ptr ref;
    };
    const Case cases[] = {{"unknown content type", recordingRef(burstMp3(), "audio/x-unknown")},
                          {"deleted file", deletedRef},
                          {"no recording", new oc::TrackRef(nullptr, nullptr, nullptr)},
                          {"no reference", nullptr},
                          {"no sound in the file", recordingRef(garbage, "audio/mpeg")}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Analysis analysis(c.ref);
        auto& t = *analysis.thumbnail;
        ASSERT_TRUE(analysis.waitUntilFinished());
        EXPECT_TRUE(t.hasFailed());
        EXPECT_TRUE(t.getFailureReason().isNotEmpty());
        EXPECT_EQ(t.getNumRecords(), 0);

        // The image of a failed thumbnail finishes empty, and drawing it draws nothing.
        juce::TimeSliceThread imageThread("Image Thread");
        oc::AudioThumbnailImage image(imageThread, analysis.thumbnail, framesPerRecord);
        imageThread.startThread();
        EXPECT_TRUE(pumpUntil([&] { return image.isFinished(); }));
        EXPECT_EQ(image.getNumColumns(), 0);
        imageThread.stopThread(-1);
    }
}

TEST(WaveformImage, LongRecordingKeepsABoundedImageWhoseColumnsKeepEveryLoudMoment)
{
    const int minutes = 10;
    Analysis analysis(recordingRef(longBurstMp3(minutes), "audio/mpeg"));
    oc::AudioThumbnailImage image(analysis.thread, analysis.thumbnail, framesPerRecord);
    ASSERT_TRUE(pumpUntil([&] { return image.isFinished(); }, 300000));
    ASSERT_FALSE(analysis.thumbnail->hasFailed());

    // One column per 512 frames would be 51,000 columns; the image stays at its cap.
    EXPECT_EQ(image.getNumColumns(), oc::AudioThumbnailImage::maxColumns);
    // The decoded length runs a little past the ten minutes asked for.
    EXPECT_NEAR(image.getImageAtTime(0, minutes * 60.0).getWidth(), oc::AudioThumbnailImage::maxColumns, 8);
    EXPECT_NEAR(image.getRenderedTime(), minutes * 60.0, 1.0);

    // At 1,000 columns each one covers 0.6 s: a 0.2 s burst is a few records of the 51 under its column,
    // and still the column's peak.
    const int width = 1000;
    std::vector<oc::Envelope> columns;
    image.getOverviewColumns(width, columns);
    ASSERT_EQ((int) columns.size(), width);
    const double secondsPerColumn = minutes * 60.0 / width;
    int bursts = 0;
    for (double at = firstBurstSeconds; at < minutes * 60.0; at += burstPeriodSeconds, ++bursts)
    {
        const int x = (int) ((at + 0.05) / secondsPerColumn);
        EXPECT_GT(
            juce::jmax(columns[(size_t) x].Peak(0), columns[(size_t) juce::jmin(width - 1, x + 1)].Peak(0)),
            0.5)
            << "burst at " << at << " s";
        // Five seconds after the last burst is the recording's end: its last column.
        const int quiet = juce::jmin(width - 1, (int) ((at + 5.0) / secondsPerColumn));
        EXPECT_LT(columns[(size_t) quiet].Peak(0), 0.05) << "silence after " << at << " s";
    }
    EXPECT_EQ(bursts, minutes * 6);
}

TEST(OverviewScale, FramesBeyondTwoToTheThirtyOneMapToPixelsAndBackWithoutWrapping)
{
    // 14 hours at 44.1 kHz is about 2.22e9 frames, past the largest 32-bit frame.
    const juce::int64 length = (juce::int64) 14 * 3600 * 44100;
    ASSERT_GT(length, (juce::int64) std::numeric_limits<int>::max());
    const oc::OverviewScale scale{1000, length};
    const int span = scale.span();
    struct Case
    {
        juce::int64 frame;
        int offset;
    };
    const Case cases[] = {
        {0, 0},
        {length / 2, span / 2},
        {(juce::int64) std::numeric_limits<int>::max() + 1,
         (int) std::lround(2147483648.0 * span / (double) length)},
        {length - 1, span},
        {length, span},
        {length * 2, span},
        {-5, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(scale.offsetOf(c.frame), c.offset);
    }
    EXPECT_EQ(scale.frameOf(0.0), 0);
    EXPECT_EQ(scale.frameOf((double) span), length);
    EXPECT_EQ(scale.frameOf((double) span / 2), length / 2);
    // Every offset maps back to a frame within half an overview pixel's worth of frames of its own.
    for (int x = 0; x <= span; x += 97)
        EXPECT_EQ(scale.offsetOf(scale.frameOf((double) x)), x) << x;
}
