/*
 * Checks the audio envelope code from the bottom up: a single peak and trough follower, then the
 * analyzer that reports a sample peak and per-band envelopes, then the index that stores envelope
 * records in a file. The analyzer tests feed synthetic interleaved or mono buffers through Process
 * and read the results afterwards, so state carried between calls matters. The index test appends
 * records, writes them out and compares a second index read from the same file.
 */
#include <oc_basics/audio/IEnvelopeIndex.h>
#include <oc_basics/audio/WaveFormAnalyzer.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

TEST(EnvelopeFollower, JumpsToExtremesAndRelaxes)
{
    oc::EnvelopeFollowerPeakTrough follower;
    follower.Setup(250.0f, 44100);
    const float c = follower.getCoefficient();
    // The coefficient is a per-sample decay that leaves 1% after the release time: 250 ms at 44100
    // Hz is 11025 samples, so c is 0.01^(1/11025), about 0.99958.
    EXPECT_NEAR(c, std::pow(0.01, 1.0 / (44100 * 250 * 0.001)), 1e-7);

    const float samples[] = {1.0f, 0.0f};
    follower.Process(1, samples);
    EXPECT_EQ(follower.Peak(), 1.0f);
    follower.Process(1, samples + 1);
    // One zero sample after a peak of 1.0 scales it once, so exactly c remains.
    EXPECT_FLOAT_EQ(follower.Peak(), c);
    EXPECT_EQ(follower.Trough(), 0.0f);

    const float negative = -0.5f;
    follower.Process(1, &negative);
    EXPECT_EQ(follower.Trough(), -0.5f) << "not rectified: the trough follows the lower edge";
}

TEST(WaveFormAnalyzer, DecimatesByStep)
{
    // Only frames 0, 4, 8 and 12 carry a value; if any other frame were analysed the peak would be 0.9.
    std::vector<float> interleaved(16 * 2, 0.0f);
    for (int f = 0; f < 16; ++f)
        interleaved[(size_t) f * 2] = f % 4 == 0 ? 0.25f : 0.9f;
    // Frame 12 is the last one analysed at step 4, so the envelope peak jumps to 0.5 with no later
    // frame to relax it.
    interleaved[12 * 2] = 0.5f;

    oc::WaveFormAnalyzer analyzer(44100, 16, 4);
    analyzer.Process(2, interleaved.data(), 16);
    EXPECT_FLOAT_EQ(analyzer.SamplePeak(), 0.5f);
    EXPECT_FLOAT_EQ(analyzer.EnvelopePeak(0), 0.5f);
    EXPECT_GE(analyzer.EnvelopeTrough(0), 0.0f);
}

TEST(WaveFormAnalyzer, SilenceKeepsTinyPeak)
{
    std::vector<float> silence(1024 * 2, 0.0f);
    oc::WaveFormAnalyzer analyzer(44100, 1024, 8);
    analyzer.Process(2, silence.data(), 1024);
    // Silence reports a small positive floor instead of zero.
    EXPECT_FLOAT_EQ(analyzer.SamplePeak(), 1e-11f);
}

TEST(WaveFormAnalyzer, BlockSizeNotMultipleOfStepAndLargerInputsStayInBounds)
{
    // 1000 / 3 leaves a remainder, and 5000 frames are five blocks: both used to write past the band buffers.
    const int frames = 5000;
    std::vector<float> mono((size_t) frames);
    // The louder 0.8 amplitude starts only after frame 4000, inside the fifth block of 1000, so a
    // peak above 0.7 proves that block was reached.
    for (int i = 0; i < frames; ++i)
        mono[(size_t) i] = (float) std::sin(2.0 * M_PI * 440.0 * i / 44100.0) * (i > 4000 ? 0.8f : 0.3f);
    oc::WaveFormAnalyzer analyzer(44100, 1000, 3);
    analyzer.Process(1, mono.data(), (size_t) frames);
    EXPECT_GT(analyzer.SamplePeak(), 0.7f) << "frames of the last pass are analysed too";
    EXPECT_LE(analyzer.SamplePeak(), 0.8f);
}

TEST(WaveFormAnalyzer, BandsSplitLowAndHigh)
{
    auto run = [](double hz)
    {
        oc::WaveFormAnalyzer analyzer(44100, 4410, 1);
        std::vector<float> mono(44100);
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = (float) (0.5 * std::sin(2.0 * M_PI * hz * (double) i / 44100.0));
        // The followers relax between the waveform's crests, so take the largest value seen per block.
        float high = 0.0f, low = 0.0f;
        for (size_t first = 0; first < mono.size(); first += 441)
        {
            analyzer.Process(1, mono.data() + first, 441);
            // Skips the first half second, 50 of the 100 blocks, so the start-up transient does
            // not count towards the maxima.
            if (first >= 22050)
            {
                high = std::max(high, analyzer.EnvelopePeak(1));
                low = std::max(low, analyzer.EnvelopePeak(2));
            }
        }
        return std::make_pair(high, low);
    };
    auto [highOfLow, lowOfLow] = run(25.0);
    auto [highOfHigh, lowOfHigh] = run(8000.0);
    // Band 1 must reject the 25 Hz tone and band 2 the 8000 Hz tone; each input has amplitude 0.5.
    EXPECT_GT(lowOfLow, 0.3f);
    EXPECT_LT(highOfLow, 0.05f);
    EXPECT_GT(highOfHigh, 0.3f);
    EXPECT_LT(lowOfHigh, 0.05f);
}

TEST(EnvelopeIndex, FileRoundTrip)
{
    orvane_test::TempFolder temp;
    const auto file = temp.getChild("x.env");
    auto index = oc::IEnvelopeIndex::New();
    EXPECT_EQ(index->SamplePeak(), 0.0);
    for (int r = 0; r < 2; ++r)
    {
        oc::Envelope e;
        for (int band = 0; band < 3; ++band)
        {
            e.Peak(band, r + band * 0.1);
            e.Trough(band, -r - band * 0.2);
        }
        index->Append(e);
    }
    index->SamplePeak(0.75);
    index->Write(file);
    // Two records of three bands with a peak and a trough make 12 values, so 96 bytes is 8 per
    // value.
    EXPECT_EQ(file.getSize(), 8 + 96);

    auto copy = oc::IEnvelopeIndex::New();
    copy->Read(file);
    EXPECT_EQ(copy->SamplePeak(), 0.75);
    // Stops here on a size mismatch, since the loop below indexes both records.
    ASSERT_EQ(copy->Size(), 2u);
    for (int r = 0; r < 2; ++r)
        for (int band = 0; band < 3; ++band)
        {
            EXPECT_EQ((*copy)[r].Peak(band), (*index)[r].Peak(band));
            EXPECT_EQ((*copy)[r].Trough(band), (*index)[r].Trough(band));
        }

    // Reading a nonexistent file must return normally and leave the index empty.
    auto untouched = oc::IEnvelopeIndex::New();
    untouched->Read(temp.getChild("missing.env"));
    EXPECT_TRUE(untouched->Empty());
}
