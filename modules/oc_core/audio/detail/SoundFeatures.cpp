/*
 * Turns a 2048-sample stretch of mono audio into 20 band values and a 12-value pitch-class
 * profile. The constructor prepares the window, the transform and the tables from bin to band and
 * pitch class, which Analyse then only looks up. Analyse overwrites the object's buffers, so calls
 * on one object must not overlap, and BandPower() has to be read before the next call.
 */
#include <oc_core/audio/detail/SoundFeatures.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// FFmpeg's headers are plain C; without this the linker would look for mangled C++ names.
extern "C"
{
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

namespace oc::detail
{
SoundFeatures::SoundFeatures(double rate)
    : window(size), bandOfBin(size / 2, -1), pitchClassOfBin(size / 2, -1)
{
    AVTXContext* made = nullptr;
    const float scale = 1.0f;
    if (av_tx_init(&made, &transform, AV_TX_FLOAT_RDFT, 0, size, &scale, 0) < 0 || made == nullptr)
        throw std::runtime_error("cannot set up the spectrum transform");
    // Owned from here on, so a throw below still frees the context and whichever buffer was
    // allocated.
    context.reset(made);
    input.reset(static_cast<float*>(av_malloc(sizeof(float) * size)));
    spectrum.reset(static_cast<AVComplexFloat*>(av_malloc(sizeof(AVComplexFloat) * (size / 2 + 1))));
    if (input == nullptr || spectrum == nullptr)
        throw std::runtime_error("cannot set up the spectrum transform");

    for (int i = 0; i < size; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos(2.0 * M_PI * i / (size - 1)));
    const double lowest = 50.0;
    const double highest = std::min(16000.0, rate * 0.45);
    for (int bin = 1; bin < size / 2; ++bin)
    {
        // At 48000 Hz, bin 43 is about 1008 Hz: 20 * ln(1008 / 50) / ln(320) gives 10.4, so band
        // 10, and 14 semitones above 440 Hz give pitch class 2 (A is 0). Adding 12 before the
        // second remainder keeps notes below 440 Hz from going negative.
        const double hz = bin * rate / size;
        if (hz >= lowest && hz < highest)
            bandOfBin[(size_t) bin] =
                std::min(bands - 1, (int) (bands * std::log(hz / lowest) / std::log(highest / lowest)));
        // Below 100 Hz the bins are wider than a semitone.
        if (hz >= 100.0 && hz <= 5000.0)
            pitchClassOfBin[(size_t) bin] = (int) (((std::lround(12.0 * std::log2(hz / 440.0)) % 12) + 12) % 12);
    }
}

SoundFeatures::~SoundFeatures() = default;

void SoundFeatures::Release::operator()(AVTXContext* made) const
{
    av_tx_uninit(&made);
}

void SoundFeatures::Release::operator()(void* buffer) const
{
    av_free(buffer);
}

void SoundFeatures::Analyse(const std::vector<float>& mono, long long centre, std::vector<float>& shape,
                               std::vector<float>& chroma)
{
    // A centre of 1000 starts at -24, so the first 24 samples are read as 0.
    const long long start = centre - size / 2;
    for (int i = 0; i < size; ++i)
    {
        const long long at = start + i;
        const float v = at >= 0 && at < (long long) mono.size() ? mono[(size_t) at] : 0.0f;
        input.get()[i] = v * window[(size_t) i];
    }
    transform(context.get(), spectrum.get(), input.get(), sizeof(float));
    const AVComplexFloat* bins = spectrum.get();

    double energy[bands] = {};
    double pitch[12] = {};
    for (int bin = 1; bin < size / 2; ++bin)
    {
        const float re = bins[bin].re, im = bins[bin].im;
        const double power = re * re + im * im;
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
    // Near silence the shape stays all 0, which avoids dividing by almost nothing. Otherwise a
    // band with a quarter of the power gets 0.5.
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
