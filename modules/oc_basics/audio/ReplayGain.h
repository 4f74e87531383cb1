#pragma once

#include <cstddef>
#include <cstdint>

namespace oc
{
/** The published ReplayGain loudness analysis for two channels: equal-loudness filtering, 50 ms RMS
    windows and a histogram from which the 95th-percentile loudness gives the gain.

    Works in place on fixed buffers of 1152 samples per channel, so analysing allocates nothing.
    Belongs to one thread.
*/
class ReplayGain
{
public:
    static constexpr int yuleOrder = 10;
    static constexpr int butterOrder = 2;
    static constexpr int maxOrder = 10;
    static constexpr size_t chunkSize = 1152;
    static constexpr int histogramSize = 12000;
    static constexpr int numRates = 12;
    /** The answer when nothing has been measured. */
    static constexpr double noMeasurement = 32767.0;

    /** Filter kernels interleaved as b0, a1, b1, a2, b2 ...; rows 96000, 88200, 64000, 48000, 44100, 32000,
        24000, 22050, 16000, 12000, 11025 and 8000 Hz. */
    static const double ABYule[numRates][2 * yuleOrder + 1];
    static const double ABButter[numRates][2 * butterOrder + 1];

    ReplayGain();

    /** False, with nothing reset, for a rate without a coefficient row. */
    bool Initialize(long sampleRate, double referenceLevel);

    void Analyze(const float* interleavedStereo, size_t frames);
    void Analyze(const double* interleavedStereo, size_t frames);
    void Analyze(const float* left, const float* right, size_t frames);
    void Analyze(const double* left, const double* right, size_t frames);

    std::int64_t FramesAnalyzed() const { return framesAnalyzed; }

    /** The gain for what was analysed since the last call; the histogram keeps accumulating. */
    double GetTitleGain();
    double CalculateGainAdjustment(const std::uint32_t* histogram) const;
    double GetTitlePeak() const { return titlePeak; }

    const std::uint32_t* getHistogram() const { return histogram; }

    static void ApplyEqualLoudnessContour(const double* input, double* output, size_t n,
                                          const double* kernel);
    static void FilterYule(const double* input, double* output, size_t n, const double* kernel);

private:
    static void filterButter(const double* input, double* output, size_t n, const double* kernel);
    void analyzeChunk(const double* left, const double* right, size_t n);
    template <typename Sample>
    void analyzeInterleaved(const Sample* interleavedStereo, size_t frames);

    struct Channel
    {
        // History first, then the chunk: the filters read up to maxOrder samples behind each position.
        double input[maxOrder + chunkSize] = {};
        double step[maxOrder + chunkSize] = {};
        double output[maxOrder + chunkSize] = {};
        void clear();
        void keepHistory(size_t n);
    };

    Channel channels[2];
    double splitBuffer[2][chunkSize] = {};
    int rateIndex = 4;
    long windowLength = 0;
    double leftSum = 0.0;
    double rightSum = 0.0;
    long windowCount = 0;
    double referenceLevel = 89.0;
    // 32-bit counts: a live stream fills 16-bit bins within the hour and would then wrap.
    std::uint32_t histogram[histogramSize] = {};
    std::int64_t framesAnalyzed = 0;
    double titlePeak = 0.0;
};
} // namespace oc
