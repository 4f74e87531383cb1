/*
 * Checks the band powers, spectral shape and pitch classes computed for a stretch of samples
 * around a centre. Synthetic tones go through the analysis, and the summed band power is compared
 * with a slow, directly computed DFT. A second test compares stretches reaching past the ends of
 * the signal with the same signal padded by zeros. The band powers are read after each analysis
 * and belong to the latest one.
 */
#include <oc_core/audio/detail/SoundFeatures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

using oc::detail::SoundFeatures;

namespace
{
constexpr double rate = 44100.0;
// Window length of the reference, which has to match the one the analysis uses. Bins lie 44100 /
// 2048, about 21.5 Hz, apart.
constexpr int size = 2048;

std::vector<float> tones(const std::vector<std::pair<double, double>>& hzAndAmplitude, size_t frames)
{
    std::vector<float> out(frames, 0.0f);
    for (size_t i = 0; i < frames; ++i)
        for (const auto& [hz, amplitude] : hzAndAmplitude)
            out[i] += (float) (amplitude * std::sin(2.0 * M_PI * hz * (double) i / rate));
    return out;
}

/** The power per bin of the Hann-windowed stretch, by the definition of the DFT in double precision. */
std::vector<double> referencePower(const std::vector<float>& mono, long long centre)
{
    // Bin 0 stays at zero because the loop starts at 1.
    std::vector<double> power(size / 2, 0.0);
    for (int k = 1; k < size / 2; ++k)
    {
        std::complex<double> sum;
        for (int i = 0; i < size; ++i)
        {
            // The window starts half its length before the centre; with centre 0 the first 1024
            // positions are negative and read as silence.
            const long long at = centre - size / 2 + i;
            const double v = at >= 0 && at < (long long) mono.size() ? mono[(size_t) at] : 0.0;
            // The symmetric Hann form, dividing by size - 1; the periodic form would give slightly
            // different powers.
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (size - 1));
            sum += v * w * std::polar(1.0, -2.0 * M_PI * k * i / size);
        }
        power[(size_t) k] = std::norm(sum);
    }
    return power;
}

size_t largest(const std::vector<float>& v)
{
    return (size_t) (std::max_element(v.begin(), v.end()) - v.begin());
}
} // namespace

TEST(SoundFeatures, MatchTheSpectrumOfTheStretch)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> tones;
        long long centre;
        size_t pitchClass; // semitones above A
    };
    const Case cases[] = {
        {"A 440", {{440.0, 0.5}}, 20000, 0},
        {"C 523 over a quiet high tone", {{523.25, 0.4}, {3000.0, 0.05}}, 20000, 3},
        // Half the stretch lies before the first sample: silence there.
        {"E 659 at the start", {{659.25, 0.5}}, 0, 7},
    };
    SoundFeatures features(rate);
    for (const auto& c : cases)
    {
        const auto mono = tones(c.tones, 40000);
        std::vector<float> shape, chroma;
        features.Analyse(mono, c.centre, shape, chroma);
        ASSERT_EQ(shape.size(), (size_t) SoundFeatures::bands) << c.name;
        ASSERT_EQ(chroma.size(), 12u) << c.name;
        EXPECT_EQ(largest(chroma), c.pitchClass) << c.name;

        // The bands hold the unscaled power of the bins from 50 Hz to 16 kHz: silence thresholds are
        // set on that scale.
        const auto reference = referencePower(mono, c.centre);
        double expected = 0.0;
        // At this rate the limits keep bins 3 (64.6 Hz) to 743 (15999.2 Hz); bin 2, at 43.1 Hz, is
        // left out.
        for (int k = 1; k < size / 2; ++k)
            if (k * rate / size >= 50.0 && k * rate / size < 16000.0)
                expected += reference[(size_t) k];
        const auto& bands = features.BandPower();
        const double total = std::accumulate(bands.begin(), bands.end(), 0.0);
        // The tolerance is relative, since the unscaled power grows with the square of the
        // amplitude.
        EXPECT_NEAR(total, expected, expected * 1e-4) << c.name;
        double shares = 0.0;
        for (float s : shape)
            shares += (double) s * s;
        // The shape has unit length: its squared entries are shares that add up to 1, however loud
        // the stretch is.
        EXPECT_NEAR(shares, 1.0, 1e-5) << c.name;
    }
}

TEST(SoundFeatures, StretchPastEitherEndCountsAsSilence)
{
    SoundFeatures features(rate);
    const auto mono = tones({{440.0, 0.5}, {1250.0, 0.2}}, 6000);
    // A full window of zeros on each side keeps every tested stretch inside the padded signal; its
    // centres move by the same amount.
    std::vector<float> padded(size, 0.0f);
    padded.insert(padded.end(), mono.begin(), mono.end());
    padded.resize(padded.size() + size, 0.0f);
    // Centres 0 and 300 reach before the start and 5900 past the end; at 7000 only the last 24
    // samples are still inside.
    for (const long long centre : {0LL, 300LL, 5900LL, 7000LL})
    {
        std::vector<float> shape, chroma, paddedShape, paddedChroma;
        features.Analyse(mono, centre, shape, chroma);
        // Taken as a copy, so the values outlast the second analysis.
        const auto power = features.BandPower();
        features.Analyse(padded, centre + size, paddedShape, paddedChroma);
        EXPECT_EQ(shape, paddedShape) << centre;
        EXPECT_EQ(chroma, paddedChroma) << centre;
        EXPECT_EQ(power, features.BandPower()) << centre;
    }

    std::vector<float> shape, chroma;
    // This window starts at 18976, far beyond the 6000 samples: pure silence must give zeros at
    // full length, not a division by zero power.
    features.Analyse(mono, 20000, shape, chroma);
    EXPECT_EQ(shape, std::vector<float>(SoundFeatures::bands, 0.0f));
    EXPECT_EQ(chroma, std::vector<float>(12, 0.0f));
}
