#include <oc_core/audio/detail/SoundFeatures.h>

#include <algorithm>
#include <cmath>

namespace oc::detail
{
namespace
{
/** In-place radix-2 FFT; n is a power of two. */
void transform(std::vector<std::complex<float>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * M_PI / (double) len;
        const std::complex<float> step((float) std::cos(angle), (float) std::sin(angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<float> w(1.0f, 0.0f);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}
} // namespace

SoundFeatures::SoundFeatures(double rate)
    : window(size), buffer(size), bandOfBin(size / 2, -1), pitchClassOfBin(size / 2, -1)
{
    for (int i = 0; i < size; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos(2.0 * M_PI * i / (size - 1)));
    const double lowest = 50.0;
    const double highest = std::min(16000.0, rate * 0.45);
    for (int bin = 1; bin < size / 2; ++bin)
    {
        const double hz = bin * rate / size;
        if (hz >= lowest && hz < highest)
            bandOfBin[(size_t) bin] =
                std::min(bands - 1, (int) (bands * std::log(hz / lowest) / std::log(highest / lowest)));
        // Below 100 Hz the bins are wider than a semitone.
        if (hz >= 100.0 && hz <= 5000.0)
            pitchClassOfBin[(size_t) bin] = (int) (((std::lround(12.0 * std::log2(hz / 440.0)) % 12) + 12) % 12);
    }
}

void SoundFeatures::Analyse(const std::vector<float>& mono, long long centre, std::vector<float>& shape,
                               std::vector<float>& chroma)
{
    const long long start = centre - size / 2;
    for (int i = 0; i < size; ++i)
    {
        const long long at = start + i;
        const float v = at >= 0 && at < (long long) mono.size() ? mono[(size_t) at] : 0.0f;
        buffer[(size_t) i] = {v * window[(size_t) i], 0.0f};
    }
    transform(buffer);

    double energy[bands] = {};
    double pitch[12] = {};
    for (int bin = 1; bin < size / 2; ++bin)
    {
        const double power = std::norm(buffer[(size_t) bin]);
        if (bandOfBin[(size_t) bin] >= 0)
            energy[bandOfBin[(size_t) bin]] += power;
        if (pitchClassOfBin[(size_t) bin] >= 0)
            pitch[pitchClassOfBin[(size_t) bin]] += std::sqrt(power);
    }

    // Shares of the power rather than levels in dB: a mix of two songs then lies between them in
    // proportion to their power, so the middle of a crossfade is where the change is halfway.
    bandPower.assign(energy, energy + bands);
    shape.assign(bands, 0.0f);
    double power = 0.0;
    for (double e : energy)
        power += e;
    if (power > 1e-9)
        for (int b = 0; b < bands; ++b)
            shape[(size_t) b] = (float) std::sqrt(energy[b] / power);

    chroma.assign(12, 0.0f);
    double total = 0.0;
    for (double p : pitch)
        total += p;
    if (total > 1e-6)
        for (int c = 0; c < 12; ++c)
            chroma[(size_t) c] = (float) (pitch[c] / total);
}
} // namespace oc::detail
