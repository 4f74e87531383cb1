#pragma once

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/files/IFileReader.h>
#include <oc_core/audio/IGaplessDecoder.h>

namespace oc
{
/** Decodes one medium into planar blocks, starting exactly at the medium's in offset: the decoder parses
    (without decoding) up to the prime offset a few frames earlier, then decodes and throws away up to the
    in offset, so it has built up its state before the first sample that is kept.

    [[ stream_worker ]] everything but construction.
*/
class DecodingAudioSource : public IGaplessDecoder
{
public:
    /** Without a reader, a content type, or a decoder for that type, the source yields empty blocks. */
    DecodingAudioSource(IFileReader::Ptr reader, const juce::String& contentType, juce::int64 primeOffset,
                        juce::int64 inOffset);
    ~DecodingAudioSource() = default;

    void PrimeDecoder();
    /** Primes again from the start when not primed yet or when either offset changed. */
    void PrimeDecoder(juce::int64 primeOffset, juce::int64 inOffset);
    /** Whether PrimeDecoder(primeOffset, inOffset) would leave the decoder where it is. */
    bool IsPrimedAt(juce::int64 prime, juce::int64 in) const
    {
        return primed && prime == primeOffset && in == inOffset;
    }
    IFrameIndex::Ptr FrameIndex();
    /** Lets the decoder seek without scanning; an empty index is ignored. */
    void FrameIndex(IFrameIndex::Ptr index);
    /** Makes a reader of a growing file look at the file again. */
    void ForceBufferRefill();
    void Init();

    void Read(OrvaAudioBlock& block) override;
    juce::int64 Seek(juce::int64 frame) override;
    juce::int64 CurrentFrame() override { return currentFrame; }
    juce::int64 CurrentInputStart() override { return currentInputStart; }
    juce::int64 CurrentInputEnd() override { return currentInputEnd; }
    int NumberOfChannels() override;
    int SampleRate() override;
    int BitsPerSample() override;

    bool HasDecoder() const { return decoder != nullptr; }
    bool IsPrimed() const { return primed; }

private:
    void copyPositions();

    IFileReader::Ptr reader;
    juce::String contentType;
    juce::int64 primeOffset;
    juce::int64 inOffset;
    Decoder::Ptr decoder;
    juce::int64 currentFrame = 0;
    juce::int64 currentInputStart = 0;
    juce::int64 currentInputEnd = 0;
    bool primed = false;
};
} // namespace oc
