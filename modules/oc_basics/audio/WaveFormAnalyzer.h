#pragma once

#include <oc_basics/audio/EnvelopeFollowerPeakTrough.h>
#include <oc_basics/audio/detail/ThreeBandSplitter.h>

#include <vector>

namespace oc
{
/** Turns decoded audio into envelope values for waveform views: channel 0, decimated by step, split into
    raw (band 0), high above 2500 Hz (band 1) and low below 100 Hz (band 2), each followed by a
   peak-and-trough follower with 250 ms release.

    Belongs to one thread. Works on preallocated buffers, so Process allocates nothing.
*/
class WaveFormAnalyzer
{
public:
    WaveFormAnalyzer(int sampleRate, int blockSize, int step);

    /** Analyses every step-th frame of an interleaved block of any length. */
    void Process(int channels, const float* interleaved, size_t frames);

    float SamplePeak() const { return samplePeak; }
    float EnvelopePeak(int band) const { return followers[band].Peak(); }
    float EnvelopeTrough(int band) const { return followers[band].Trough(); }

private:
    void processPass(int channels, const float* interleaved, size_t firstFrame, size_t frames);

    int sampleRate;
    int blockSize;
    int step;
    float samplePeak = 1e-11f;
    detail::EQSTATE splitter;
    EnvelopeFollowerPeakTrough followers[3];
    std::vector<float> bands[3];
};
} // namespace oc
