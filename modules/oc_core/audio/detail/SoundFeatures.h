#pragma once

#include <cstddef>
#include <memory>
#include <vector>

struct AVTXContext;
struct AVComplexFloat;

namespace oc::detail
{
/** The sound of short stretches of mono audio: the spectral shape (log energies of bands spaced evenly in
    pitch, their mean removed so that loudness does not count) and the pitch-class profile. What a song
    boundary changes and a louder or softer passage of one song mostly keeps. */
class SoundFeatures
{
public:
    static constexpr int bands = 20;

    /** Throws std::runtime_error when no transform can be set up. */
    explicit SoundFeatures(double sampleRate);
    ~SoundFeatures();

    /** Features of the stretch centred on centre (a sample index; the stretch may reach past either end,
        which counts as silence). */
    void Analyse(const std::vector<float>& mono, long long centre, std::vector<float>& shape,
                 std::vector<float>& chroma);

    /** The band powers of the last stretch analysed, as they are (not shares): a mix of two songs is
        their weighted sum. */
    const std::vector<float>& BandPower() const { return bandPower; }

private:
    static constexpr int size = 2048;

    struct Release
    {
        void operator()(AVTXContext* context) const;
        void operator()(void* buffer) const;
    };

    std::vector<float> window;
    std::vector<int> bandOfBin, pitchClassOfBin;
    std::vector<float> bandPower;
    // A real-input transform: the stretch is real, so half the spectrum is all there is to compute.
    std::unique_ptr<AVTXContext, Release> context;
    void (*transform)(AVTXContext*, void*, void*, std::ptrdiff_t) = nullptr;
    std::unique_ptr<float, Release> input;
    std::unique_ptr<AVComplexFloat, Release> spectrum;

    SoundFeatures(const SoundFeatures&) = delete;
    SoundFeatures& operator=(const SoundFeatures&) = delete;
};
} // namespace oc::detail
