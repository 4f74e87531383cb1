#pragma once

#include <kt_core/containers/List.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace oc
{
/** A block of decoded float audio that remembers which track frames and which encoded bytes it holds.

    Readers consume a block by advancing per-channel cursors instead of moving samples, so a block handed
    down the playback chain is never copied. Blocks are recycled through AudioBufferPoolTemplate; one thread
    owns a block at a time. A block can sit in one intrusive list (queues of decoded blocks) without
    allocating.
*/
class OrvaAudioBlock : public kt::List<OrvaAudioBlock>::Node
{
public:
    OrvaAudioBlock(int channels, int samples);
    virtual ~OrvaAudioBlock() = default;

    virtual juce::int64 StartFrame() const { return startFrame; }
    virtual juce::int64 InputStart() const { return inputStart; }
    virtual juce::int64 InputEnd() const { return inputEnd; }
    /** Samples per channel of the storage. */
    virtual int Capacity() const { return storage.getNumSamples(); }

    /** Rewinds every cursor and forgets position, fill, input range and tag; the samples stay as they are. */
    virtual void Reset();

    /** Called by the producer once it has filled the block. */
    virtual void Update(juce::int64 startFrame, int fill, juce::int64 inputStart, juce::int64 inputEnd,
                        juce::int64 tag);

    /** Consumes n frames: the cursors move forward and fill shrinks. */
    virtual void Advance(int n);

    /** Makes room for channels x samples; the content is not kept. Reuses the memory when it is big enough.
     */
    virtual void Resize(int channels, int samples);

    /** Writes silence over the whole storage, so that its pages are mapped: a block that the audio thread
        fills later meets no first-touch page fault there. Positions and fill stay as they are. */
    void TouchStorage();

    virtual juce::int64 CurrentFrame() const;
    virtual int Fill() const { return fill; }
    virtual bool Empty() const { return fill == 0; }
    virtual int NumberOfChannels() const { return storage.getNumChannels(); }
    virtual void Tag(juce::int64 newTag) { tag = newTag; }
    virtual juce::int64 Tag() const { return tag; }

    /** The pool's entry point. */
    virtual void resize(int channels, int samples) { Resize(channels, samples); }
    virtual int getNumSamplesAllocated() const { return samplesAllocated; }

    /** Channel i's cursor: where the next unread sample of that channel lies. */
    float* Channel(int i) const { return cursors[(size_t) i]; }
    float* const* Channels() const { return cursors.getData(); }

private:
    void makeCursors(int channels);

    juce::AudioBuffer<float> storage;
    juce::HeapBlock<float*> cursors;
    juce::int64 startFrame = 0;
    int fill = 0;
    juce::int64 inputStart = 0;
    juce::int64 inputEnd = 0;
    juce::int64 tag = 0;
    int samplesAllocated = 0;

    JUCE_DECLARE_NON_COPYABLE(OrvaAudioBlock)
};
} // namespace oc
