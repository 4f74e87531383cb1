#pragma once

#include <oc_basics/audio/OrvaAudioBlock.h>
#include <oc_basics/audio/ReplayGain.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Per-stream loudness control: measures what a stream plays and turns its volume down whenever the
    measured gain calls for it; it never turns it up.

    [[ audio_thread ]] apply; init and analyze run on the stream's decoding thread.
*/
class IDynamicVolumeAdjustement : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IDynamicVolumeAdjustement>;

    ~IDynamicVolumeAdjustement() override = default;

    /** An adjustment for 44100 Hz at level -4 dB and factor 1. */
    static Ptr create();

    virtual bool init(long sampleRate) = 0;
    virtual void analyze(OrvaAudioBlock& block) = 0;
    /** Writes in's fill into out at both blocks' cursors, scaled by factor. */
    virtual void apply(OrvaAudioBlock& in, OrvaAudioBlock& out, float factor) = 0;
    virtual float getMinimumFactor() = 0;
};

class DynamicVolumeAdjustementBase : public IDynamicVolumeAdjustement
{
public:
    void apply(OrvaAudioBlock& in, OrvaAudioBlock& out, float factor) override;
};

class ReplaygainDynamicVolumeAdjustementImpl : public DynamicVolumeAdjustementBase
{
public:
    /** The loudness the analysis aims at, in dB SPL. */
    static constexpr double referenceLevel = 89.0;
    static constexpr float startLevel = -4.0f;
    /** Frames measured before the gain is evaluated again. */
    static constexpr std::int64_t evaluationFrames = 65536;
    /** A drop larger than this is taken as a new programme and restarts the measurement. */
    static constexpr float restartDrop = 15.0f;

    ReplaygainDynamicVolumeAdjustementImpl();

    bool init(long sampleRate) override;
    void analyze(OrvaAudioBlock& block) override;
    float getMinimumFactor() override { return factor; }

    float getLevel() const { return level; }
    /** Takes one measured gain as analyze does after each evaluation. */
    void applyGain(double gain);

private:
    ReplayGain replayGain;
    long sampleRate = 44100;
    float level = startLevel;
    float factor = 1.0f;
};
} // namespace oc
