#pragma once

#include <cmath>
#include <cstddef>

namespace oc
{
/** Loudness of one analysis window: the root mean square over its first two channels. */
template <typename T>
class RMSAnalyzer
{
public:
    explicit RMSAnalyzer(int numChannels) : channels(numChannels < 1 ? 1 : numChannels) {}

    /** Takes one window of interleaved samples (one or two values per frame) and sets RMS(). */
    void Process(const T* interleaved, size_t frames)
    {
        sum0 = 0;
        sum1 = 0;
        if (frames == 0)
        {
            rms = 0;
            return;
        }
        if (channels > 1)
        {
            for (size_t i = 0; i < frames; ++i)
            {
                sum0 += interleaved[2 * i] * interleaved[2 * i];
                sum1 += interleaved[2 * i + 1] * interleaved[2 * i + 1];
            }
        }
        else
        {
            for (size_t i = 0; i < frames; ++i)
                sum0 += interleaved[i] * interleaved[i];
        }
        rms = std::sqrt((sum0 + sum1) / (T) frames / (T) channels);
    }

    T RMS() const { return rms; }
    int NumberOfChannels() const { return channels; }

private:
    int channels;
    T rms = 0;
    T sum0 = 0;
    T sum1 = 0;
};
} // namespace oc
