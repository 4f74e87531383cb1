#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** A process-wide free list of audio blocks, so that steady playback allocates nothing.

    [[ any_thread ]] acquireBuffer and releaseBuffer. The lock guards only the list: resizing a block
    happens outside it, so the audio thread never waits for another thread's memory work.
*/
template <class BlockType>
class AudioBufferPoolTemplate
{
public:
    AudioBufferPoolTemplate() = default;

    /** Deletes the free blocks; blocks still handed out must be gone before the pool goes. */
    ~AudioBufferPoolTemplate()
    {
        for (auto* block : freeBlocks)
            delete block;
    }

    /** [[ any_thread ]] A block sized exactly channels x samples, recycled when one is free. */
    BlockType* acquireBuffer(int channels, int samples)
    {
        const int needed = channels * samples;
        BlockType* candidate = nullptr;
        {
            const juce::ScopedLock sl(lock);
            candidate = freeBlocks.isEmpty() ? nullptr : takeBestFitLocked(needed);
        }
        if (candidate == nullptr)
            return new BlockType(channels, samples);
        candidate->resize(channels, samples);
        return candidate;
    }

    /** [[ any_thread ]] Gives a block back; null is ignored. */
    void releaseBuffer(BlockType* block)
    {
        if (block == nullptr)
            return;
        const juce::ScopedLock sl(lock);
        freeBlocks.add(block);
    }

    /** [[ any_thread ]] The number of blocks waiting in the free list. */
    int getNumFree() const
    {
        const juce::ScopedLock sl(lock);
        return freeBlocks.size();
    }

private:
    /** Removes and returns the free block that fits best; the list must not be empty. */
    BlockType* takeBestFitLocked(int needed)
    {
        int candidateIndex = 0;
        auto* candidate = freeBlocks.getUnchecked(0);
        for (int i = 1; i < freeBlocks.size(); ++i)
        {
            auto* block = freeBlocks.getUnchecked(i);
            const int size = block->getNumSamplesAllocated();
            const int candidateSize = candidate->getNumSamplesAllocated();
            // The candidate's own fit is never tested: a big-enough block only beats a bigger one and a
            // too-small block only beats a smaller one. Whatever wins is resized to fit below.
            const bool better = size >= needed ? size < candidateSize : size > candidateSize;
            if (better)
            {
                candidate = block;
                candidateIndex = i;
            }
        }
        freeBlocks.remove(candidateIndex);
        return candidate;
    }

    juce::CriticalSection lock;
    juce::Array<BlockType*> freeBlocks;

    JUCE_DECLARE_NON_COPYABLE(AudioBufferPoolTemplate)
};
} // namespace oc
