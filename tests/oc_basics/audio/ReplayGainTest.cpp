/*
 * Tests loudness measurement and the volume control built on it. The first half feeds histograms
 * or samples to the analyzer and checks the gain, at the end against FFmpeg's own filter on
 * generated audio. The second half checks how measured gains turn into a factor that lowers the
 * volume, and how that factor is applied to a block. An analyzer has to be initialized with a
 * supported rate before it is given samples.
 */
#include <oc_basics/audio/IDynamicVolumeAdjustement.h>
#include <oc_basics/audio/ReplayGain.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using oc::ReplayGain;

TEST(ReplayGain, AcceptsOnlyTheTwelveRates)
{
    ReplayGain rg;
    for (long rate :
         {96000L, 88200L, 64000L, 48000L, 44100L, 32000L, 24000L, 22050L, 16000L, 12000L, 11025L, 8000L})
        EXPECT_TRUE(rg.Initialize(rate, 89)) << rate;
    for (long rate : {50000L, 0L, 44101L, 192000L})
        EXPECT_FALSE(rg.Initialize(rate, 89)) << rate;
}

TEST(ReplayGain, GainFromHistogram)
{
    auto rg = std::make_unique<ReplayGain>();
    std::vector<std::uint32_t> histogram(ReplayGain::histogramSize, 0);
    EXPECT_EQ(rg->CalculateGainAdjustment(histogram.data()), ReplayGain::noMeasurement);

    // Bins are hundredths of a decibel and the gain is bin / 100 - 25.49, so bin 500 gives 5.00 -
    // 25.49 = -20.49.
    histogram[500] = 1000;
    EXPECT_NEAR(rg->CalculateGainAdjustment(histogram.data()), -20.49, 1e-9);

    // More than 65535 windows in one bin: 16-bit counting used to wrap here and answer "no measurement".
    std::fill(histogram.begin(), histogram.end(), 0u);
    histogram[700] = 65536;
    EXPECT_NEAR(rg->CalculateGainAdjustment(histogram.data()), 7.0 - 25.49, 1e-9);

    // The loudest 5 % decide: 95 quiet windows and 5 loud ones give the loud bin.
    std::fill(histogram.begin(), histogram.end(), 0u);
    // Low bins stand for loud windows, so the 5 counts here are the loud ones. They are exactly 5
    // % of 100, which is enough to decide the result: -22.49 dB.
    histogram[300] = 5;
    histogram[2000] = 95;
    EXPECT_NEAR(rg->CalculateGainAdjustment(histogram.data()), 3.0 - 25.49, 1e-9);
}

TEST(ReplayGain, WindowCompletesAcrossCalls)
{
    auto rg = std::make_unique<ReplayGain>();
    rg->Initialize(44100, 89);
    // At 44100 Hz a 50 ms window is 2205 frames of two interleaved floats. The calls below pass
    // 1000 and 1205 frames, which fill exactly one window, so the first part has to be carried
    // over.
    std::vector<float> stereo(2 * 2205, 0.25f);
    rg->Analyze(stereo.data(), 1000);
    // Sums over all bins because the test cares that a window was counted, not how loud it was.
    auto total = [&]
    {
        std::uint64_t sum = 0;
        for (int i = 0; i < ReplayGain::histogramSize; ++i)
            sum += rg->getHistogram()[i];
        return sum;
    };
    EXPECT_EQ(total(), 0u) << "a block shorter than 50 ms adds no count";
    rg->Analyze(stereo.data(), 1205);
    EXPECT_EQ(total(), 1u);
    EXPECT_EQ(rg->FramesAnalyzed(), 2205);
}

namespace
{
// Returns interleaved stereo with the same sample in both channels, so the vector holds twice as
// many floats as frames.
std::vector<float> sine(double hz, double amplitude, int rate, int frames)
{
    std::vector<float> stereo((size_t) frames * 2);
    for (int i = 0; i < frames; ++i)
        stereo[(size_t) i * 2] = stereo[(size_t) i * 2 + 1] =
            (float) (amplitude * std::sin(2.0 * M_PI * hz * i / rate));
    return stereo;
}

bool haveTool(const char* name)
{
    return juce::File("/usr/bin").getChildFile(name).existsAsFile();
}
} // namespace

TEST(ReplayGain, LouderSignalGivesLowerGainBySameDecibels)
{
    auto measure = [](double amplitude)
    {
        // A fresh analyzer for each amplitude keeps the windows of one measurement out of the
        // other.
        auto rg = std::make_unique<ReplayGain>();
        rg->Initialize(44100, 89);
        auto s = sine(1000.0, amplitude, 44100, 44100 * 5);
        rg->Analyze(s.data(), s.size() / 2);
        return rg->GetTitleGain();
    };
    const double quiet = measure(0.1);
    const double loud = measure(0.4);
    // Four times the amplitude is about 12.04 dB more, and the quiet signal needs that much more
    // gain, so the difference is positive.
    EXPECT_NEAR(quiet - loud, 20.0 * std::log10(4.0), 0.05);
}

TEST(ReplayGain, AgreesWithFfmpegWithinATenthOfADecibel)
{
    if (!haveTool("ffmpeg") || !haveTool("sox"))
        GTEST_SKIP() << "ffmpeg or sox missing";
    orvane_test::TempFolder temp;
    struct Case
    {
        const char* rate;
        juce::StringArray synth;
    };
    const Case cases[] = {
        {"44100", {"synth", "20", "pinknoise", "vol", "0.3"}},
        {"48000", {"synth", "20", "sine", "220", "sine", "3000", "vol", "0.5"}},
        {"22050", {"synth", "20", "pinknoise", "vol", "0.6"}},
        {"8000", {"synth", "20", "whitenoise", "vol", "0.2"}},
    };
    for (const auto& c : cases)
    {
        const auto wav = temp.getChild(juce::String("in") + c.rate + ".wav");
        juce::StringArray soxArgs{"/usr/bin/sox",       "-n", "-r", c.rate, "-c", "2", "-b", "16",
                                  wav.getFullPathName()};
        soxArgs.addArray(c.synth);
        ASSERT_EQ(orvane_test::runProcess(soxArgs), 0);

        juce::String log;
        // The replaygain filter reports its result as an info message, so the log level must not
        // be lowered here as it is for the raw export below. The null output discards the audio
        // itself.
        ASSERT_EQ(orvane_test::runProcess({"/usr/bin/ffmpeg", "-hide_banner", "-nostats", "-i",
                                           wav.getFullPathName(), "-af", "replaygain", "-f", "null", "-"},
                                          &log),
                  0);
        const auto line = log.fromFirstOccurrenceOf("track_gain = ", false, false)
                              .upToFirstOccurrenceOf(" dB", false, false);
        ASSERT_TRUE(line.isNotEmpty()) << log;
        const double expected = line.getDoubleValue();

        const auto raw = temp.getChild(juce::String("in") + c.rate + ".f32");
        ASSERT_EQ(orvane_test::runProcess({"/usr/bin/ffmpeg", "-y", "-hide_banner", "-loglevel", "error",
                                           "-i", wav.getFullPathName(), "-f", "f32le", "-acodec", "pcm_f32le",
                                           raw.getFullPathName()}),
                  0);
        juce::MemoryBlock data;
        ASSERT_TRUE(raw.loadFileAsData(data));
        auto rg = std::make_unique<ReplayGain>();
        ASSERT_TRUE(rg->Initialize(juce::String(c.rate).getIntValue(), 89));
        // One frame is two 4-byte floats, hence the division by 8.
        rg->Analyze(static_cast<const float*>(data.getData()), data.getSize() / 8);
        EXPECT_NEAR(rg->GetTitleGain(), expected, 0.1) << c.rate;
    }
}

using oc::ReplaygainDynamicVolumeAdjustementImpl;

TEST(DynamicVolume, OnlyLowersAndRestartsOnLargeDrops)
{
    ReplaygainDynamicVolumeAdjustementImpl adjust;
    EXPECT_EQ(adjust.getMinimumFactor(), 1.0f);
    // The level does not rise above -4 dB, where the factor is 1. Below that the factor is
    // 10^((level + 4) / 20), so -10 dB gives 10^(-0.3), about 0.501.
    adjust.applyGain(-2.0);
    EXPECT_EQ(adjust.getLevel(), -4.0f);
    EXPECT_EQ(adjust.getMinimumFactor(), 1.0f);
    adjust.applyGain(-10.0);
    EXPECT_EQ(adjust.getLevel(), -10.0f);
    EXPECT_NEAR(adjust.getMinimumFactor(), 0.501, 0.001);
    // A gain above the current level changes nothing, so the volume does not creep up again during
    // a quiet passage.
    adjust.applyGain(-8.0);
    EXPECT_EQ(adjust.getLevel(), -10.0f);
    // This lies 15.5 dB below the current -10. A drop of more than 15 dB starts over at -4 instead
    // of being followed down.
    adjust.applyGain(-25.5);
    EXPECT_EQ(adjust.getLevel(), -4.0f);
    EXPECT_EQ(adjust.getMinimumFactor(), 1.0f);
    adjust.applyGain(ReplayGain::noMeasurement);
    EXPECT_EQ(adjust.getLevel(), -4.0f);
}

TEST(DynamicVolume, EvaluatesOnlyAfterMoreThan65536Frames)
{
    auto adjust = oc::IDynamicVolumeAdjustement::create();
    ASSERT_TRUE(adjust->init(44100));
    EXPECT_FALSE(adjust->init(50000));
    ASSERT_TRUE(adjust->init(44100));
    // A loud mono tone: its ReplayGain is far below -4 dB but within 15 dB.
    oc::OrvaAudioBlock block(1, 4096);
    for (int i = 0; i < 4096; ++i)
        block.Channel(0)[i] = (float) (0.5 * std::sin(2.0 * M_PI * 1000.0 * i / 44100.0));
    int blocks = 0;
    // The limit of 100 blocks ends the loop even if the factor never falls.
    while (adjust->getMinimumFactor() == 1.0f && blocks < 100)
    {
        block.Update((juce::int64) blocks * 4096, 4096, -1, -1, 0);
        adjust->analyze(block);
        ++blocks;
    }
    EXPECT_EQ(blocks, 17) << "65536 frames are 16 blocks; the 17th crosses the threshold";
    EXPECT_LT(adjust->getMinimumFactor(), 1.0f);
    // The lowest level reachable from -4 in one step is -19 dB, which is a factor of 10^(-15/20),
    // about 0.178; a deeper drop would restart at 1.
    EXPECT_GT(adjust->getMinimumFactor(), std::pow(10.0f, -15.0f / 20.0f));
}

TEST(DynamicVolume, ApplyScalesCopiesOrClears)
{
    auto adjust = oc::IDynamicVolumeAdjustement::create();
    oc::OrvaAudioBlock in(2, 8), out(2, 8);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
        {
            in.Channel(ch)[i] = 1.0f + (float) i;
            // A marker no factor can produce from the input, which shows whether apply writes past
            // the frames left.
            out.Channel(ch)[i] = -7.0f;
        }
    in.Update(0, 8, -1, -1, 0);
    in.Advance(2); // works at the cursors: 6 frames left
    // One pass each for clearing, copying and scaling. The first sample behind the cursor is 3,
    // and the same input serves all passes, so apply must leave the input cursor where it is.
    for (float factor : {0.0f, 1.0f, 0.5f})
    {
        adjust->apply(in, out, factor);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < 6; ++i)
                EXPECT_FLOAT_EQ(out.Channel(ch)[i], (3.0f + (float) i) * factor);
            EXPECT_EQ(out.Channel(ch)[6], -7.0f) << "nothing beyond the fill is touched";
        }
    }
}
