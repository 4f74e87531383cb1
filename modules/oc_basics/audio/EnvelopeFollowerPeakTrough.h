#pragma once

#include <cmath>
#include <cstddef>

namespace oc
{
/** Follows the upper and lower edge of a waveform: each jumps to a new extreme at once and relaxes toward
    the signal with the release time. Samples are not rectified. */
class EnvelopeFollowerPeakTrough
{
public:
    EnvelopeFollowerPeakTrough() = default;

    /** The coefficient that decays a difference to 1 % within releaseMs. */
    static float releaseCoefficient(float releaseMs, int sampleRate)
    {
        return (float) std::pow(0.01, 1.0 / ((double) sampleRate * releaseMs * 0.001));
    }

    void Setup(float releaseMs, int sampleRate) { coefficient = releaseCoefficient(releaseMs, sampleRate); }
    void setCoefficient(float c) { coefficient = c; }
    float getCoefficient() const { return coefficient; }

    void Process(size_t n, const float* samples)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const float s = samples[i];
            peak = s >= peak ? s : s + (peak - s) * coefficient;
            trough = s <= trough ? s : s + (trough - s) * coefficient;
        }
    }

    float Peak() const { return peak; }
    float Trough() const { return trough; }

private:
    float peak = 0.0f;
    float trough = 0.0f;
    float coefficient = 0.0f;
};
} // namespace oc
