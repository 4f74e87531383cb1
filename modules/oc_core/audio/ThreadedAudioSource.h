#pragma once

#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <kt_core/containers/List.h>
#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_basics/audio/IDynamicVolumeAdjustement.h>
#include <oc_core/audio/DecodingAudioSource.h>

#include <atomic>

namespace oc
{
/** Decodes a medium ahead of playback on the stream's worker into a fixed set of pooled blocks, and hands
    finished blocks to the audio-device thread, which never decodes, allocates or waits for decoding.

    The lock covers only moves between the two lists, their counts and the gain factors; decoding,
    analysis and copying run outside it. A block being copied by Read is unlinked from both lists, so the
    worker can never recycle it underneath the copy.
*/
class ThreadedAudioSource : public IGaplessDecoder
{
public:
    static constexpr int numBlocks = 40;
    static constexpr int blockChannels = 2;
    static constexpr int blockFrames = 1184;
    /** Blocks decoded before a seek that are still played after it, so the seek sounds at once. */
    static constexpr int blocksKeptAtSeek = 6;

    /** [[ any_thread ]] Takes its blocks from the pool; the source and the thread are not owned. */
    ThreadedAudioSource(DecodingAudioSource* source, kt::ThreadWithCallQueue* thread,
                        AudioBufferPoolTemplate<OrvaAudioBlock>& pool);
    /** Gives every block back to the pool. */
    ~ThreadedAudioSource();

    /** [[ stream_worker ]] One decode-ahead pass; true when an interrupt stopped it (call again at once),
        false when there is no free block or no input (sleep until woken). */
    bool doRefillBlocks();
    /** [[ stream_worker ]] */
    void doSeek(juce::int64 frame);
    /** [[ stream_worker ]] Re-primes only while nothing has been handed out; the blocks decoded ahead from
        the old beginning are dropped. */
    void doPrimeDecoder(juce::int64 primeOffset, juce::int64 inOffset);
    /** [[ stream_worker ]] */
    void doPrimeDecoderInit();
    /** [[ stream_worker ]] */
    void doSetSeekIndex(IFrameIndex::Ptr index);
    /** [[ stream_worker ]] New bytes arrived: decoding resumes. */
    void doWrite(juce::int64 bytes);
    /** [[ any_thread ]] The medium is complete at end bytes: once decoding runs dry, an end marker (an
        empty block whose input end is end) follows the last audio. */
    void doWritingHasFinished(juce::int64 end);

    /** [[ any_thread ]] Queues the seek to the worker and returns frame at once. */
    juce::int64 Seek(juce::int64 frame) override;
    /** [[ any_thread ]] Queues a re-priming to the worker. */
    void PrimeDecoder(juce::int64 primeOffset, juce::int64 inOffset);

    /** [[ audio_thread ]] The next decoded block, or an empty one (underrun or the end marker). */
    void Read(OrvaAudioBlock& block) override;

    /** [[ any_thread ]] The gain applied to what is handed out; it only falls, except through this. */
    void SetMinimumGainFactor(float factor);
    /** [[ any_thread ]] */
    float GetMinimumGainFactor();

    /** [[ any_thread ]] Position of the last block handed out. */
    juce::int64 CurrentFrame() override { return currentFrame.load(); }
    juce::int64 CurrentInputStart() override { return currentInputStart.load(); }
    juce::int64 CurrentInputEnd() override { return currentInputEnd.load(); }
    /** [[ any_thread ]] Format of the first decoded block; 0 until then. */
    int NumberOfChannels() override { return numberOfChannels.load(); }
    int SampleRate() override { return sampleRate.load(); }
    int BitsPerSample() override { return bitsPerSample.load(); }

    /** [[ any_thread ]] Whether the block was handed out after every seek asked so far had happened:
        blocks from before a seek (the kept ones, or an underrun's positions) must not end the stream. */
    bool IsCurrent(const OrvaAudioBlock& block) const
    {
        const juce::int64 done = seeksDone.load();
        return seeksAsked.load() == done && block.Tag() == done;
    }

    /** [[ any_thread ]] For tests and diagnostics. */
    int getNumFilled() const;
    int getNumFree() const;
    juce::int64 getSeekGeneration() const;
    bool getDelivered() const { return delivered.load(); }

private:
    using BlockList = kt::List<OrvaAudioBlock>;

    OrvaAudioBlock* takeFreeBlock();

    DecodingAudioSource* source;
    kt::ThreadWithCallQueue* thread;
    AudioBufferPoolTemplate<OrvaAudioBlock>& pool;

    std::atomic<juce::int64> currentFrame{0};
    std::atomic<juce::int64> currentInputStart{0};
    std::atomic<juce::int64> currentInputEnd{0};
    std::atomic<int> sampleRate{0};
    std::atomic<int> bitsPerSample{0};
    std::atomic<int> numberOfChannels{0};
    std::atomic<bool> delivered{false};
    std::atomic<juce::int64> endOffset{-1};
    /** Set by the audio thread on an underrun, carried out by the worker: refilling a reader's buffer may
        allocate and read the disk, neither of which the audio thread may do. */
    std::atomic<bool> refillRequested{false};
    /** Blocks taken since the worker was last woken. */
    std::atomic<int> takenSinceWake{0};
    std::atomic<juce::int64> seeksAsked{0};
    /** The seek generation, readable without the lock. */
    std::atomic<juce::int64> seeksDone{0};

    juce::CriticalSection lock;
    BlockList freeList;
    BlockList filledList;
    juce::int64 seekGeneration = 0;
    float currentFactor = 1.0f;
    float minimumGainFactor = 1.0f;

    IDynamicVolumeAdjustement::Ptr adjuster;
    /** Touched only by the audio thread. */
    bool underrun = false;
};
} // namespace oc
