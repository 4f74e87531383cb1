#pragma once

#include <oc_basics/audio/IFrameIndex.h>
#include <oc_basics/files/IFileReader.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Output sample formats; the values equal FFmpeg's packed sample formats. */
enum SampleEncoding : int
{
    eSampleEncodingUnknown = -1,
    eSampleEncodingU8 = 0,
    eSampleEncodingS16 = 1,
    eSampleEncodingS32 = 2,
    eSampleEncodingFloat = 3,
    eSampleEncodingDouble = 4
};

/** WAVE format tags of the decoders' output. */
enum WavFormatTag : juce::uint16
{
    eWavFormatPcm = 1,
    eWavFormatIeeeFloat = 3
};

/** Turns the encoded bytes of one medium into PCM and keeps, for every piece of output, its sample-frame
    position and the input byte range it came from.

    Calling order: Create, setup, then Scan repeatedly (to build an index without decoding) or Decode
    repeatedly; Seek and the getters at any time after setup. Used by one thread at a time.
*/
class Decoder : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Decoder>;

    ~Decoder() override = default;

    /** [[ any_thread ]] A decoder for "audio/mpeg" (libmpg123) or "audio/aac" and "audio/aacp" (FFmpeg);
        null, with an error line in the log, for any other type. */
    static Ptr Create(const juce::String& contentType, IFileReader::Ptr reader);

    /** Prepares decoding; false means the decoder cannot be used. */
    virtual bool setup() = 0;
    /** Consumes input until the next compressed frame is known; false at the end of input or on failure. */
    virtual bool Scan() = 0;
    /** Decodes the next piece; data points into the decoder's own memory, valid until the next call. */
    virtual bool Decode(juce::uint8** data, size_t* bytes) = 0;
    /** Positions decoding at a sample frame; returns the frame actually reached. */
    virtual juce::int64 Seek(juce::int64 frame) = 0;
    virtual juce::int64 CurrentFrame() = 0;
    virtual juce::int64 CurrentInputStart() = 0;
    virtual juce::int64 CurrentInputEnd() = 0;
    virtual int NumberOfChannels() = 0;
    virtual long SampleRate() = 0;
    virtual juce::uint16 BitsPerSample() = 0;
    virtual juce::uint16 WavFormat() = 0;
    virtual SampleEncoding PcmEncoding() = 0;
    virtual juce::int64 LengthInFrames() = 0;
    virtual double LengthInSeconds() = 0;
    /** A new index of the frames known so far. */
    virtual IFrameIndex::Ptr FrameIndex() = 0;
    /** Hands over a stored index so that the decoder can seek without scanning. */
    virtual void FrameIndex(IFrameIndex::Ptr index) = 0;
    virtual bool FormatDetected() = 0;
};
} // namespace oc
