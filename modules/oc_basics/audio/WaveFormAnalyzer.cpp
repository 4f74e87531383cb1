#include <oc_basics/audio/WaveFormAnalyzer.h>

#include <juce_core/juce_core.h>

namespace oc
{
WaveFormAnalyzer::WaveFormAnalyzer(int rate, int block, int decimation)
    : sampleRate(rate), blockSize(juce::jmax(1, block)), step(juce::jmax(1, decimation))
{
    detail::init_3band_state(splitter, 100, 2500, sampleRate);
    for (auto& follower : followers)
        follower.Setup(250.0f, sampleRate);
    // Room for every kept frame of a full block, also when the block is not a multiple of the step.
    const size_t bandSize = (size_t) ((blockSize + step - 1) / step);
    for (auto& band : bands)
        band.resize(bandSize);
}

void WaveFormAnalyzer::Process(int channels, const float* interleaved, size_t frames)
{
    // Larger inputs are taken in passes of one block, so the band buffers never overflow.
    for (size_t first = 0; first < frames; first += (size_t) blockSize)
        processPass(channels, interleaved, first, juce::jmin((size_t) blockSize, frames - first));
}

void WaveFormAnalyzer::processPass(int channels, const float* interleaved, size_t firstFrame, size_t frames)
{
    size_t kept = 0;
    const size_t s = (size_t) step;
    size_t frame = firstFrame + (s - firstFrame % s) % s;
    for (; frame < firstFrame + frames; frame += s)
    {
        const float sample = interleaved[frame * (size_t) channels];
        samplePeak = juce::jmax(samplePeak, std::abs(sample));
        detail::do_3band(splitter, sample);
        bands[0][kept] = sample;
        bands[1][kept] = (float) splitter.lastHigh;
        bands[2][kept] = (float) splitter.lastLow;
        ++kept;
    }
    for (int band = 0; band < 3; ++band)
        followers[band].Process(kept, bands[band].data());
}
} // namespace oc
