/*
 * Turns measured loudness into a volume factor and scales audio blocks by a factor the caller
 * passes in. Analysis feeds the meter, and once more than 65536 frames are counted, each further
 * block hands the title gain to applyGain, which updates level and factor together.
 */
#include <oc_basics/audio/IDynamicVolumeAdjustement.h>

#include <cmath>
#include <cstring>

namespace oc
{
IDynamicVolumeAdjustement::Ptr IDynamicVolumeAdjustement::create()
{
    return new ReplaygainDynamicVolumeAdjustementImpl();
}

// Neither block's cursors or fill are changed, so out needs at least in's channels and room for
// its fill, and the caller advances both.
void DynamicVolumeAdjustementBase::apply(OrvaAudioBlock& in, OrvaAudioBlock& out, float factor)
{
    const int n = in.Fill();
    for (int ch = 0; ch < in.NumberOfChannels(); ++ch)
    {
        float* dest = out.Channel(ch);
        const float* src = in.Channel(ch);
        if (factor == 0.0f)
            std::memset(dest, 0, (size_t) n * sizeof(float));
        else if (factor == 1.0f)
            std::memcpy(dest, src, (size_t) n * sizeof(float));
        else
            juce::FloatVectorOperations::copyWithMultiply(dest, src, factor, n);
    }
}

ReplaygainDynamicVolumeAdjustementImpl::ReplaygainDynamicVolumeAdjustementImpl()
{
    replayGain.Initialize(sampleRate, referenceLevel);
}

bool ReplaygainDynamicVolumeAdjustementImpl::init(long rate)
{
    level = startLevel;
    factor = 1.0f;
    sampleRate = rate;
    return replayGain.Initialize(rate, referenceLevel);
}

void ReplaygainDynamicVolumeAdjustementImpl::analyze(OrvaAudioBlock& block)
{
    if (block.NumberOfChannels() < 1 || block.Fill() <= 0)
        return;
    const float* left = block.Channel(0);
    // A mono block is measured as two identical channels.
    const float* right = block.NumberOfChannels() > 1 ? block.Channel(1) : left;
    replayGain.Analyze(left, right, (size_t) block.Fill());

    if (replayGain.FramesAnalyzed() <= evaluationFrames)
        return;
    applyGain(replayGain.GetTitleGain());
}

void ReplaygainDynamicVolumeAdjustementImpl::applyGain(double gain)
{
    if (gain == ReplayGain::noMeasurement || gain >= level)
        return;
    // From level -4, a gain of -20 is a drop of 16, so measuring starts afresh and level and
    // factor return to -4 and 1.
    if (level - gain > restartDrop)
    {
        replayGain.Initialize(sampleRate, referenceLevel);
        gain = startLevel;
    }
    level = (float) gain;
    // The factor is relative to startLevel: a gain of -10 is 6 dB below -4 and gives about 0.5.
    factor = (float) std::pow(10.0, (gain - startLevel) / 20.0);
}
} // namespace oc
