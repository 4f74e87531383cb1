#pragma once

#include <oc_basics/audio/OrvaAudioBlock.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Converts a decode-ahead source's blocks to the output's channels and rate. Positions are not converted:
    an output block carries the frame position and input bytes of the source block it came from.

    [[ audio_thread ]] Read and UpdateSampleRate (the latter from the mixer's queue, drained there).
*/
class IResampler : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IResampler>;

    ~IResampler() override = default;

    virtual void Read(OrvaAudioBlock& block) = 0;
    virtual void UpdateSampleRate(float rate) = 0;
    /** The rate it converts to. */
    virtual int OutputRate() const = 0;

    /** [[ stream_worker ]] Configures the converter for the source's format and lets it take all the memory
        it needs to convert blocks of up to maxInputFrames into output of outputCapacity, so that the
        audio thread's reads need neither. False (nothing done) while the source's format is not known.
        Throws OrvaException when the converter refuses the formats. */
    virtual bool Prepare(int maxInputFrames, int outputCapacity) = 0;

    /** Carries on where another resampler stands that has converted the same signal up to the same input
        position (the stream before a gapless hand-over): its filter history and phase move here, so the
        output continues sample for sample. False, and nothing changes, when the two convert between
        different rates or channel counts. */
    virtual bool ContinueFrom(IResampler& previous) = 0;
};
} // namespace oc
