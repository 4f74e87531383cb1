#pragma once

#include <oc_basics/audio/FFmpegDecoder.h>

#include <cstdint>
#include <vector>

extern "C"
{
    struct AVFormatContext;
    struct AVIOContext;
    struct AVCodecContext;
    struct AVPacket;
    struct AVFrame;
    struct SwrContext;
    struct AVDictionary;
}

namespace oc
{
class FFmpegDecoderImpl : public FFmpegDecoder
{
public:
    static constexpr int ioBufferSize = 4096;
    static constexpr juce::int64 probeSize = 0x500000;
    /** How long reading waits before it looks again at a file that is still growing. */
    static constexpr int growingFileWaitMs = 250;
    /** How far the search for the first trustworthy ADTS frame reads before it leaves the rest to FFmpeg. */
    static constexpr juce::int64 syncSearchLimit = probeSize;

    explicit FFmpegDecoderImpl(IFileReader::Ptr reader);
    ~FFmpegDecoderImpl() override;

    bool setup() override;
    bool Scan() override;
    bool Decode(juce::uint8** data, size_t* bytes) override;
    juce::int64 Seek(juce::int64 frame) override;
    juce::int64 CurrentFrame() override { return currentFrame; }
    juce::int64 CurrentInputStart() override { return currentInputStart; }
    juce::int64 CurrentInputEnd() override { return currentInputEnd; }
    int NumberOfChannels() override { return 2; }
    long SampleRate() override { return sourceSampleRate; }
    juce::uint16 BitsPerSample() override { return 32; }
    juce::uint16 WavFormat() override { return eWavFormatIeeeFloat; }
    SampleEncoding PcmEncoding() override { return eSampleEncodingFloat; }
    juce::int64 LengthInFrames() override;
    double LengthInSeconds() override;
    IFrameIndex::Ptr FrameIndex() override;
    void FrameIndex(IFrameIndex::Ptr index) override;
    bool FormatDetected() override { return formatDetected; }

    static int ReadFunc(void* opaque, juce::uint8* buffer, int size);
    static int64_t SeekFunc(void* opaque, int64_t offset, int whence);
    /** FFmpeg's own opening of further inputs, which the decoder never allows. */
    static int RefuseOpen(AVFormatContext* context, AVIOContext** io, const char* url, int flags,
                          AVDictionary** options);

    /** True when the thread running the decoder is asked to stop: waiting for a growing file then ends. */
    static bool shouldStopWaiting();
    /** True when the interruptible thread running the decoder was interrupted; the interrupt stays pending.
     */
    static bool takeInterrupt();

private:
    /** Reads from the reader, waiting while a recording grows; ReadFunc's answer codes. */
    int readInput(juce::uint8* buffer, int size);
    /** Reads up to the first trustworthy ADTS frame and keeps the bytes read from it on for the demuxer.
        A recording still too short to decide waits for more bytes like any read of a growing file; at the
        input's end what agrees with the last byte is trusted. Returns that frame's position in the input
        (where the search gave up, when it found none), -1 when the thread was told to stop meanwhile, or
        searchInterrupted when an interrupt ended the wait (resuming goes on with the bytes kept). */
    juce::int64 findFirstTrustedFrame(bool resuming);
    static constexpr juce::int64 searchInterrupted = -2;
    /** Opens the input from its first trusted frame; resuming, the interrupted search goes on. */
    bool open(bool resuming);
    /** Finishes a setup an interrupt cut short; false while it cannot be finished yet. */
    bool resumeSetup();
    void dropSearched();
    void releaseFormat();
    void setupResampling();
    juce::int64 toFrame(juce::int64 timestamp, long rate) const;
    bool decodePending(juce::uint8** data, size_t* bytes);
    /** Ends decoding for good; always false. */
    bool endOfUsableAudio();

    IFileReader::Ptr reader;
    int streamIndex = -1;
    bool formatDetected = false;
    IFrameIndex::Ptr index;
    /** Bytes read by the frame search from the trusted frame on; the demuxer gets them first. */
    std::vector<juce::uint8> searched;
    size_t searchedHandedOut = 0;
    /** The input position of the first byte kept in `searched`. */
    juce::int64 searchedFrom = 0;
    bool searchingFirstFrame = false;
    bool setupInterrupted = false;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    int sourceChannels = -1;
    long sourceSampleRate = -1;
    AVPacket* packet = nullptr;
    bool packetPending = false;
    AVFrame* frame = nullptr;
    SwrContext* resampler = nullptr;
    float* output = nullptr;
    int outputCapacity = 0;
    juce::int64 currentFrame = 0;
    juce::int64 currentInputStart = 0;
    juce::int64 currentInputEnd = 0;
    juce::int64 lastPacketEnd = 0;
    bool opened = false;
    bool unusable = false;
    bool stopped = false;
    bool interrupted = false;
    juce::int64 interruptedAt = 0;
    bool atEnd = false;
};
} // namespace oc
