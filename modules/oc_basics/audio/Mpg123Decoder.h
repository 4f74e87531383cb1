#pragma once

#include <oc_basics/audio/Decoder.h>

#include <mpg123.h>

namespace oc
{
/** MP3 decoding with libmpg123 in feed mode: input goes in 4096-byte pieces and every frame is decoded
    into the library's own buffer, always as interleaved 32-bit float. */
class Mpg123Decoder : public Decoder
{
public:
    static constexpr size_t feedSize = 4096;

    static Decoder::Ptr Create(IFileReader::Ptr reader);

    explicit Mpg123Decoder(IFileReader::Ptr reader);
    ~Mpg123Decoder() override;

    bool setup() override { return true; }
    bool Scan() override;
    bool Decode(juce::uint8** data, size_t* bytes) override;
    juce::int64 Seek(juce::int64 frame) override;
    juce::int64 CurrentFrame() override;
    juce::int64 CurrentInputStart() override;
    juce::int64 CurrentInputEnd() override;
    int NumberOfChannels() override { return channels; }
    long SampleRate() override { return sampleRate; }
    juce::uint16 BitsPerSample() override { return bitsPerSample; }
    juce::uint16 WavFormat() override { return wavFormat; }
    SampleEncoding PcmEncoding() override { return encoding; }
    juce::int64 LengthInFrames() override;
    double LengthInSeconds() override;
    IFrameIndex::Ptr FrameIndex() override;
    void FrameIndex(IFrameIndex::Ptr index) override;
    bool FormatDetected() override { return formatDetected; }

    /** Facts of the current frame, outside the decoder interface. */
    int MpegVersion();
    int Layer();
    int AudioMode();
    long Rate();
    int Bitrate();
    bool HasCrc();

private:
    bool feed();
    bool nextFrame();
    void readOutputFormat();
    const mpg123_frameinfo& frameInfo();

    IFileReader::Ptr reader;
    mpg123_handle* handle = nullptr;
    std::unique_ptr<mpg123_frameinfo> info;
    long sampleRate = 44100;
    int channels = 2;
    juce::uint16 wavFormat = eWavFormatIeeeFloat;
    SampleEncoding encoding = eSampleEncodingUnknown;
    juce::uint16 bitsPerSample = 32;
    bool formatDetected = false;
    unsigned char input[feedSize];
};
} // namespace oc
