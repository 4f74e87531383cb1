#pragma once

namespace oc
{
/** The peak and trough of one slice of audio in each of three bands (raw, high, low), as waveform views
    draw them. */
class Envelope
{
public:
    enum EnvelopeBand
    {
        eRaw = 0,
        eHigh = 1,
        eLow = 2,
        eNumBands = 3
    };

    Envelope() = default;

    double Peak(int band) const { return peak[band]; }
    void Peak(int band, double value) { peak[band] = value; }
    double Trough(int band) const { return trough[band]; }
    void Trough(int band, double value) { trough[band] = value; }

private:
    double peak[eNumBands] = {0.0, 0.0, 0.0};
    double trough[eNumBands] = {0.0, 0.0, 0.0};
};
} // namespace oc
