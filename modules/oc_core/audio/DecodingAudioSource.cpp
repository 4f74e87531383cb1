/*
 * Turns encoded input from a file reader into blocks of float samples, each stamped with its frame
 * and input byte positions. PrimeDecoder brings the decoder to the byte where output is to begin,
 * Read then decodes one chunk per call, and Seek jumps to a frame. The position fields are copies
 * taken from the decoder after each of these steps.
 */
#include <oc_core/audio/DecodingAudioSource.h>

#include <cstring>

namespace oc
{
DecodingAudioSource::DecodingAudioSource(IFileReader::Ptr r, const juce::String& type, juce::int64 prime,
                                         juce::int64 in)
    : reader(std::move(r)), contentType(type), primeOffset(prime), inOffset(in)
{
    if (reader != nullptr && contentType.isNotEmpty())
        decoder = Decoder::Create(contentType, reader);
}

void DecodingAudioSource::PrimeDecoder()
{
    if (decoder == nullptr)
        return;
    if (!primed)
        decoder->setup();
    // The stages below only move forward, so a decoder that has already advanced goes back to the
    // start first.
    if (decoder->CurrentFrame() > 0)
        decoder->Seek(0);
    // Input before primeOffset is only scanned; from there to inOffset it is decoded and the
    // output discarded, so the decoder has run through the data just before the first block Read
    // delivers. With offsets 4000 and 10000 and a scan step ending at 4100, decoding starts at
    // 4100 and goes on until the input end reaches 10000 or more. Either loop also stops when the
    // decoder can give no more, so priming may end short of inOffset.
    while (decoder->CurrentInputEnd() < primeOffset)
        if (!decoder->Scan())
            break;
    juce::uint8* data = nullptr;
    size_t bytes = 0;
    while (decoder->CurrentInputEnd() < inOffset)
        if (!decoder->Decode(&data, &bytes))
            break;
    copyPositions();
    primed = true;
}

void DecodingAudioSource::PrimeDecoder(juce::int64 prime, juce::int64 in)
{
    if (IsPrimedAt(prime, in))
        return;
    primeOffset = prime;
    inOffset = in;
    PrimeDecoder();
}

IFrameIndex::Ptr DecodingAudioSource::FrameIndex()
{
    return decoder != nullptr ? decoder->FrameIndex() : IFrameIndex::New();
}

void DecodingAudioSource::FrameIndex(IFrameIndex::Ptr index)
{
    // An empty index is ignored, so the decoder keeps the one it has.
    if (decoder != nullptr && index != nullptr && index->IsNotEmpty())
        decoder->FrameIndex(index);
}

void DecodingAudioSource::ForceBufferRefill()
{
    if (reader != nullptr)
        reader->ForceBufferRefill();
}

// Resets only the bookkeeping, not the decoder; the next PrimeDecoder runs setup again and rewinds
// if needed.
void DecodingAudioSource::Init()
{
    primeOffset = inOffset = 0;
    currentFrame = currentInputStart = currentInputEnd = 0;
    primed = false;
}

void DecodingAudioSource::Read(OrvaAudioBlock& block)
{
    block.Reset();
    if (decoder == nullptr)
        return;

    juce::uint8* data = nullptr;
    size_t bytes = 0;
    int frames = 0;
    if (decoder->Decode(&data, &bytes) && bytes > 0)
    {
        const int channels = decoder->NumberOfChannels();
        const int bytesPerSample = decoder->BitsPerSample() / 8;
        // The byte count covers all channels: 4096 bytes of 32-bit stereo are 4096 / (2 * 4) = 512
        // frames. The tests also rule out a division by zero.
        if (decoder->FormatDetected() && channels > 0 && bytesPerSample > 0)
            frames = (int) (bytes / (size_t) (channels * bytesPerSample));
        if (frames > 0)
        {
            // A block that is already large enough, with the same channel count, is reused as it
            // is.
            if (block.NumberOfChannels() != channels || block.Capacity() < frames)
                block.Resize(channels, frames);
            // Both decoders give interleaved float.
            const auto* samples = reinterpret_cast<const float*>(data);
            if (channels >= 2)
            {
                float* left = block.Channel(0);
                float* right = block.Channel(1);
                for (int i = 0; i < frames; ++i)
                {
                    left[i] = samples[i * channels];
                    right[i] = samples[i * channels + 1];
                }
            }
            else
            {
                std::memcpy(block.Channel(0), samples, (size_t) frames * sizeof(float));
            }
        }
    }
    // Done even when nothing was decoded, so the caller then gets a block of 0 frames with the
    // current positions.
    copyPositions();
    block.Update(currentFrame, frames, currentInputStart, currentInputEnd, 0);
}

juce::int64 DecodingAudioSource::Seek(juce::int64 frame)
{
    if (FormatDetected())
    {
        // The decoder may land on another frame than the one asked for, so its answer is kept, not
        // the argument.
        currentFrame = decoder->Seek(frame);
        currentInputStart = decoder->CurrentInputStart();
        currentInputEnd = decoder->CurrentInputEnd();
    }
    return currentFrame;
}

int DecodingAudioSource::NumberOfChannels()
{
    return decoder != nullptr ? decoder->NumberOfChannels() : 0;
}

int DecodingAudioSource::SampleRate()
{
    return decoder != nullptr && decoder->FormatDetected() ? (int) decoder->SampleRate() : 0;
}

int DecodingAudioSource::BitsPerSample()
{
    return decoder != nullptr ? decoder->BitsPerSample() : 0;
}

// The caller must have checked that decoder is not null.
void DecodingAudioSource::copyPositions()
{
    currentFrame = decoder->CurrentFrame();
    currentInputStart = decoder->CurrentInputStart();
    currentInputEnd = decoder->CurrentInputEnd();
}
} // namespace oc
