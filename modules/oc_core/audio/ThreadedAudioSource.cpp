/*
 * Moves a fixed set of blocks in a circle: the worker decodes into the front free block and
 * appends it to the filled list, and Read copies out the oldest filled block and returns it to the
 * free list. Seeks and re-priming are queued to the worker, so they run on the thread that
 * decodes. Each block is tagged with the seek generation it was decoded under, which tells audio
 * from before and after a seek apart. Read in turn asks for work through refillRequested and by
 * interrupting the worker.
 */
#include <oc_basics/settings/Options.h>
#include <oc_core/audio/ThreadedAudioSource.h>

namespace oc
{
ThreadedAudioSource::ThreadedAudioSource(DecodingAudioSource* s, kt::ThreadWithCallQueue* t,
                                         AudioBufferPoolTemplate<OrvaAudioBlock>& p)
    : source(s), thread(t), pool(p), adjuster(IDynamicVolumeAdjustement::create())
{
    const juce::ScopedLock sl(lock);
    for (int i = 0; i < numBlocks; ++i)
        freeList.push_back(*pool.acquireBuffer(blockChannels, blockFrames));
    currentFactor = minimumGainFactor = adjuster->getMinimumFactor();
}

ThreadedAudioSource::~ThreadedAudioSource()
{
    // Only blocks in one of the two lists go back, so no Read may be in progress here: the block
    // it copies from is in neither.
    const juce::ScopedLock sl(lock);
    for (auto* list : {&freeList, &filledList})
        while (!list->empty())
            pool.releaseBuffer(&list->pop_front());
}

OrvaAudioBlock* ThreadedAudioSource::takeFreeBlock()
{
    return freeList.empty() ? nullptr : &freeList.front();
}

bool ThreadedAudioSource::doRefillBlocks()
{
    // The exchange clears the request before it is carried out, so one that Read raises meanwhile
    // is kept for the next pass.
    if (refillRequested.exchange(false))
        source->ForceBufferRefill();

    OrvaAudioBlock* block;
    juce::int64 generation;
    {
        const juce::ScopedLock sl(lock);
        block = takeFreeBlock();
        generation = seekGeneration;
    }
    while (block != nullptr)
    {
        // The block stays linked in the free list while it is filled; only this thread takes free blocks.
        source->Read(*block);
        block->Tag(generation);

        if (block->Fill() == 0)
        {
            // While the end is unknown the block just stays in the free list, to be tried again on
            // a later pass. Once it is known, the empty block is queued behind the last audio with
            // end as its input end.
            const juce::int64 end = endOffset.load();
            if (end != -1)
            {
                block->Update(block->StartFrame(), 0, block->InputStart(), end, generation);
                const juce::ScopedLock sl(lock);
                freeList.remove(*block);
                filledList.push_back(*block);
            }
            return false;
        }

        if (sampleRate.load() == 0)
        {
            numberOfChannels = source->NumberOfChannels();
            bitsPerSample = source->BitsPerSample();
            adjuster->init(source->SampleRate());
            // Stored last because FormatDetected goes by the rate: whoever sees it above 0 also
            // finds the channels and bits set.
            sampleRate = source->SampleRate();
        }
        if (Options::DynamicReplayGainAdjustment())
            adjuster->analyze(*block);

        {
            const juce::ScopedLock sl(lock);
            currentFactor = adjuster->getMinimumFactor();
            freeList.remove(*block);
            filledList.push_back(*block);
            // Stale blocks stand in front, so testing the first is enough. Each new block
            // displaces one stale block, the latest: with A1 to A6 kept after a seek, adding B1
            // drops A6, and Read gets A1 to A5, then B1.
            if (filledList.front().Tag() != seekGeneration)
            {
                for (auto it = filledList.end(); it != filledList.begin();)
                {
                    --it;
                    if (it->Tag() != seekGeneration)
                    {
                        auto& stale = *it;
                        filledList.remove(stale);
                        freeList.push_back(stale);
                        break;
                    }
                }
            }
            block = takeFreeBlock();
            generation = seekGeneration;
        }

        if (thread->interruptionPoint())
            return true;
    }
    return false;
}

void ThreadedAudioSource::doSeek(juce::int64 frame)
{
    source->Seek(frame);
    const juce::ScopedLock sl(lock);
    // Drops from the back, so the blocks next in line to play survive: at most 6 * 1184 = 7104
    // frames, about 0.16 s at 44100 Hz.
    while (filledList.size() > (size_t) blocksKeptAtSeek)
        freeList.push_back(filledList.pop_back());
    seeksDone = ++seekGeneration;
}

juce::int64 ThreadedAudioSource::Seek(juce::int64 frame)
{
    // Counted before it is queued, so IsCurrent turns false at once. After a first request
    // seeksAsked is 1 and seeksDone 0; once doSeek has run both are 1, and only blocks tagged 1
    // pass, not the kept ones tagged 0.
    ++seeksAsked;
    thread->queue(&ThreadedAudioSource::doSeek, this, frame);
    return frame;
}

void ThreadedAudioSource::doPrimeDecoder(juce::int64 primeOffset, juce::int64 inOffset)
{
    if (source->IsPrimedAt(primeOffset, inOffset))
        return;
    {
        // What was decoded ahead began at the old in point: played first, it would sound the old
        // beginning until the decode-ahead's length had passed and then jump to the new one. Dropped
        // under the lock that Read takes, so no old block can slip out once the re-priming is decided.
        const juce::ScopedLock sl(lock);
        if (delivered.load())
            return;
        while (!filledList.empty())
            freeList.push_back(filledList.pop_front());
    }
    source->PrimeDecoder(primeOffset, inOffset);
}

void ThreadedAudioSource::PrimeDecoder(juce::int64 primeOffset, juce::int64 inOffset)
{
    thread->queue(&ThreadedAudioSource::doPrimeDecoder, this, primeOffset, inOffset);
}

void ThreadedAudioSource::doPrimeDecoderInit()
{
    source->PrimeDecoder();
}

void ThreadedAudioSource::doSetSeekIndex(IFrameIndex::Ptr index)
{
    if (source->FormatDetected())
        source->FrameIndex(index);
}

void ThreadedAudioSource::doWrite(juce::int64)
{
    thread->interrupt();
}

void ThreadedAudioSource::doWritingHasFinished(juce::int64 end)
{
    endOffset = end;
}

void ThreadedAudioSource::Read(OrvaAudioBlock& block)
{
    block.Reset();
    OrvaAudioBlock* p = nullptr;
    float factor;
    {
        const juce::ScopedLock sl(lock);
        if (!filledList.empty())
        {
            p = &filledList.pop_front();
            delivered = true;
        }
        minimumGainFactor = juce::jmin(minimumGainFactor, currentFactor);
        factor = minimumGainFactor;
    }

    if (p != nullptr)
    {
        if (block.NumberOfChannels() != p->NumberOfChannels() || block.Capacity() < p->Capacity())
            block.Resize(p->NumberOfChannels(), p->Capacity());
        const int fill = p->Fill();
        if (fill > 0)
        {
            underrun = false;
            adjuster->apply(*p, block, factor);
        }
        currentInputStart = p->InputStart();
        currentInputEnd = p->InputEnd();
        // Points just past the block, so an underrun reports where the audio broke off: start 2368
        // with fill 1184 gives 3552.
        currentFrame = p->StartFrame() + fill;
        block.Update(p->StartFrame(), fill, p->InputStart(), p->InputEnd(), p->Tag());

        const juce::ScopedLock sl(lock);
        freeList.push_back(*p);
    }
    else
    {
        // Only the first empty read in a row asks for a refill; the flag falls again when a block
        // with audio arrives.
        if (!underrun)
        {
            refillRequested = true;
            underrun = true;
        }
        block.Update(currentFrame.load(), 0, currentInputStart.load(), currentInputEnd.load(), 0);
    }
    // Waking the sleeping worker is a system call that at times costs the audio thread a good part of a
    // block: it is woken once a quarter of the blocks wait to be refilled, and at once when none is left.
    if (p == nullptr || ++takenSinceWake >= numBlocks / 4)
    {
        takenSinceWake = 0;
        thread->interrupt();
    }
}

void ThreadedAudioSource::SetMinimumGainFactor(float factor)
{
    const juce::ScopedLock sl(lock);
    minimumGainFactor = factor;
}

float ThreadedAudioSource::GetMinimumGainFactor()
{
    const juce::ScopedLock sl(lock);
    return minimumGainFactor;
}

int ThreadedAudioSource::getNumFilled() const
{
    const juce::ScopedLock sl(lock);
    return (int) filledList.size();
}

int ThreadedAudioSource::getNumFree() const
{
    const juce::ScopedLock sl(lock);
    return (int) freeList.size();
}

juce::int64 ThreadedAudioSource::getSeekGeneration() const
{
    const juce::ScopedLock sl(lock);
    return seekGeneration;
}
} // namespace oc
