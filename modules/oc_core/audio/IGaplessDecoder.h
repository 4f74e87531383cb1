#pragma once

#include <oc_basics/audio/OrvaAudioBlock.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** What the resampler pulls decoded audio from: a source that keeps, for every block, the medium's frame
    position and the input bytes it came from, so that playback positions never depend on the device rate.

    Not reference counted and without a virtual destructor: its owner (the stream) keeps the concrete
    objects and destroys them itself.
*/
class IGaplessDecoder
{
public:
    /** Fills the block with the next decoded audio; fill 0 means nothing is available now, or the end. */
    virtual void Read(OrvaAudioBlock& block) = 0;
    virtual juce::int64 Seek(juce::int64 frame) = 0;
    virtual juce::int64 CurrentFrame() = 0;
    virtual juce::int64 CurrentInputStart() = 0;
    virtual juce::int64 CurrentInputEnd() = 0;
    virtual bool FormatDetected() { return SampleRate() > 0; }
    virtual int NumberOfChannels() = 0;
    virtual int SampleRate() = 0;
    virtual int BitsPerSample() = 0;

protected:
    ~IGaplessDecoder() = default;
};
} // namespace oc
