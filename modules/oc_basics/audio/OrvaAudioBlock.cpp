/*
 * Manages a sample buffer with one moving cursor per channel, so a block can be consumed in pieces
 * without copying. Update describes the contents, Advance consumes from the front, and Reset
 * returns the cursors to the start and clears the description.
 */
#include <oc_basics/audio/OrvaAudioBlock.h>

namespace oc
{
OrvaAudioBlock::OrvaAudioBlock(int channels, int samples)
    : storage(channels, samples), samplesAllocated(channels * samples)
{
    makeCursors(channels);
    Reset();
}

void OrvaAudioBlock::makeCursors(int channels)
{
    // At least one cursor is allocated, zeroed, even for a block without channels.
    cursors.allocate((size_t) juce::jmax(1, channels), true);
}

void OrvaAudioBlock::Reset()
{
    // getWritePointer also tells the buffer that it holds data, so it will not be treated as silent.
    for (int ch = 0; ch < storage.getNumChannels(); ++ch)
        cursors[(size_t) ch] = storage.getWritePointer(ch);
    Update(0, 0, -1, -1, 0);
}

void OrvaAudioBlock::Update(juce::int64 newStartFrame, int newFill, juce::int64 newInputStart,
                            juce::int64 newInputEnd, juce::int64 newTag)
{
    startFrame = newStartFrame;
    fill = newFill;
    inputStart = newInputStart;
    inputEnd = newInputEnd;
    tag = newTag;
}

// startFrame stays put, because CurrentFrame adds the cursor's distance; n is not checked against
// fill.
void OrvaAudioBlock::Advance(int n)
{
    for (int ch = 0; ch < storage.getNumChannels(); ++ch)
        cursors[(size_t) ch] += n;
    fill -= n;
}

// Old samples are not preserved. The storage may move, so the cursors must be rebuilt afterwards.
// samplesAllocated keeps the largest size requested so far.
void OrvaAudioBlock::Resize(int channels, int samples)
{
    samplesAllocated = juce::jmax(samplesAllocated, channels * samples);
    storage.setSize(channels, samples, false, false, true);
    makeCursors(channels);
    Reset();
}

// Writes to every sample directly, since the buffer's own clear can skip memory already flagged as
// silent.
void OrvaAudioBlock::TouchStorage()
{
    for (int ch = 0; ch < storage.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear(storage.getWritePointer(ch), storage.getNumSamples());
}

juce::int64 OrvaAudioBlock::CurrentFrame() const
{
    if (cursors == nullptr || storage.getNumChannels() == 0)
        return startFrame;
    // With startFrame 1000, the result after Advance(256) is 1256.
    return startFrame + (cursors[0] - storage.getReadPointer(0));
}
} // namespace oc
