#pragma once

#include <complex>
#include <vector>

namespace oc::detail
{
/** The sound of short stretches of mono audio: the spectral shape (log energies of bands spaced evenly in
    pitch, their mean removed so that loudness does not count) and the pitch-class profile. What a song
    boundary changes and a louder or softer passage of one song mostly keeps. */
class SoundFeatures
{
public:
    static constexpr int bands = 20;

    explicit SoundFeatures(double sampleRate);

    /** Features of the stretch centred on centre (a sample index; the stretch may reach past either end,
        which counts as silence). */
    void Analyse(const std::vector<float>& mono, long long centre, std::vector<float>& shape,
                 std::vector<float>& chroma);

    /** The band powers of the last stretch analysed, as they are (not shares): a mix of two songs is
        their weighted sum. */
    const std::vector<float>& BandPower() const { return bandPower; }

private:
    static constexpr int size = 2048;
    std::vector<float> window;
    std::vector<std::complex<float>> buffer;
    std::vector<int> bandOfBin, pitchClassOfBin;
    std::vector<float> bandPower;
};
} // namespace oc::detail
