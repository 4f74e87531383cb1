/*
 * Decodes MPEG audio by pulling bytes from a reader and pushing them into libmpg123 whenever the
 * library asks for more. Scan and Decode both step through nextFrame, which also picks up the
 * output format when the library reports a new one; only Decode then produces samples. Seeking has
 * to move the library and the reader together. Without a library handle the methods return neutral
 * results.
 */
#include <oc_basics/audio/Mpg123Decoder.h>

#include <vector>

namespace oc
{
namespace
{
// Quiet, seek buffer, ignore stream length, skip ID3v2, ignore the Info frame.
constexpr long addFlags = MPG123_QUIET | MPG123_SEEKBUFFER | MPG123_IGNORE_STREAMLENGTH | MPG123_SKIP_ID3V2 |
                          MPG123_IGNORE_INFOFRAME;
// No gapless trimming and no fuzzy seeking: positions must be exact frame multiples.
constexpr long removeFlags = MPG123_GAPLESS | MPG123_FUZZY;
// Pins the combined flag values, so an mpg123 header that defines them differently fails to build.
static_assert(addFlags == 0x7120 && removeFlags == 0x240);

// Used as a function-local static, so mpg123_init runs once, before the first handle is made.
struct LibraryInit
{
    LibraryInit() { mpg123_init(); }
};

// The library reports failures as negative numbers; position and length queries turn these into 0.
juce::int64 notNegative(juce::int64 v)
{
    return v < 0 ? 0 : v;
}
} // namespace

Decoder::Ptr Mpg123Decoder::Create(IFileReader::Ptr reader)
{
    return new Mpg123Decoder(std::move(reader));
}

// Each setting is applied only if the ones before it succeeded, and the feed is opened only when
// all did. The handle is kept after a failed setting and released by the destructor.
Mpg123Decoder::Mpg123Decoder(IFileReader::Ptr r) : reader(std::move(r))
{
    static LibraryInit init;

    int error = MPG123_OK;
    handle = mpg123_new(nullptr, &error);
    if (handle == nullptr)
        return;

    auto ok = [](int result) { return result == MPG123_OK; };
    bool good = ok(mpg123_param(handle, MPG123_VERBOSE, 4, 0.0)) &&
                ok(mpg123_param(handle, MPG123_ADD_FLAGS, addFlags, 0.0)) &&
                ok(mpg123_param(handle, MPG123_REMOVE_FLAGS, removeFlags, 0.0))
                // A negative size makes the seek index grow in steps of that many entries, one per frame.
                && ok(mpg123_param(handle, MPG123_INDEX_SIZE, -1000, 0.0)) &&
                ok(mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0.0)) && ok(mpg123_format_none(handle));
    if (good)
    {
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        // mpg123_format_none has cleared every output format, so enabling only 32-bit float for
        // each rate makes the library deliver float whatever the stream holds.
        for (size_t i = 0; good && i < count; ++i)
            good = ok(mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32));
    }
    if (good)
        mpg123_open_feed(handle);
}

Mpg123Decoder::~Mpg123Decoder()
{
    if (handle != nullptr)
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
}

// False means that no reader exists, that it delivered no bytes, or that the library refused them;
// callers stop in all three cases.
bool Mpg123Decoder::feed()
{
    if (reader == nullptr)
        return false;
    const size_t n = reader->Read(input, feedSize);
    if (n == 0)
        return false;
    return mpg123_feed(handle, input, n) == MPG123_OK;
}

void Mpg123Decoder::readOutputFormat()
{
    long rate = 0;
    int channelCount = 0;
    int enc = 0;
    if (mpg123_getformat(handle, &rate, &channelCount, &enc) != MPG123_OK)
        return;
    sampleRate = rate;
    channels = channelCount;
    // Encodings are bit masks, so each test compares all bits of its mask. The constructor enables
    // 32-bit float only, which selects the second branch.
    if ((enc & MPG123_ENC_FLOAT_64) == MPG123_ENC_FLOAT_64)
    {
        bitsPerSample = 64;
        wavFormat = eWavFormatIeeeFloat;
        encoding = eSampleEncodingDouble;
    }
    else if ((enc & MPG123_ENC_FLOAT_32) == MPG123_ENC_FLOAT_32)
    {
        bitsPerSample = 32;
        wavFormat = eWavFormatIeeeFloat;
        encoding = eSampleEncodingFloat;
    }
    else if ((enc & MPG123_ENC_16) == MPG123_ENC_16)
    {
        bitsPerSample = 16;
        wavFormat = eWavFormatPcm;
        encoding = eSampleEncodingS16;
    }
    else
    {
        bitsPerSample = 8;
        wavFormat = eWavFormatPcm;
        encoding = eSampleEncodingU8;
    }
    formatDetected = true;
}

// Advances the library by one frame without decoding it. One feed may not complete a frame, so the
// loop goes on feeding until a frame is ready, the input gives nothing or an error occurs.
bool Mpg123Decoder::nextFrame()
{
    if (handle == nullptr)
        return false;
    for (;;)
    {
        const int result = mpg123_framebyframe_next(handle);
        if (result == MPG123_OK)
            return true;
        // A new format arrives together with a parsed frame, so this counts as success. The format
        // fields must be updated before the caller uses that frame's samples.
        if (result == MPG123_NEW_FORMAT)
        {
            readOutputFormat();
            if (info != nullptr)
                mpg123_info(handle, info.get());
            return true;
        }
        if (result != MPG123_NEED_MORE || !feed())
            return false;
    }
}

bool Mpg123Decoder::Scan()
{
    return nextFrame();
}

// The returned pointer refers to the library's own buffer, so the samples must be used or copied
// before the next call that decodes. On failure bytes is 0 and data is left untouched.
bool Mpg123Decoder::Decode(juce::uint8** data, size_t* bytes)
{
    *bytes = 0;
    if (!nextFrame())
        return false;
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t size = 0;
    if (mpg123_framebyframe_decode(handle, &num, &audio, &size) != MPG123_OK)
        return false;
    *data = audio;
    *bytes = size;
    return true;
}

// Returns the sample frame reached. Without a reader or handle, or on a library error, it returns
// the requested frame; when the input runs out, it returns 0.
juce::int64 Mpg123Decoder::Seek(juce::int64 frame)
{
    if (reader == nullptr || handle == nullptr)
        return frame;
    for (;;)
    {
        off_t inputOffset = 0;
        const off_t reached = mpg123_feedseek(handle, (off_t) frame, SEEK_SET, &inputOffset);
        // This code is negative too, so it must be tested before the general error check below.
        if (reached == MPG123_NEED_MORE)
        {
            if (!feed())
                return 0;
            continue;
        }
        if (reached < 0)
            return frame;
        // The library expects its next bytes from this input offset; without moving the reader,
        // the following feed would deliver data from the wrong place.
        reader->Seek((juce::int64) inputOffset);
        return (juce::int64) reached;
    }
}

juce::int64 Mpg123Decoder::CurrentFrame()
{
    return handle == nullptr ? 0 : notNegative((juce::int64) mpg123_tell(handle));
}

juce::int64 Mpg123Decoder::CurrentInputStart()
{
    return handle == nullptr ? 0 : notNegative((juce::int64) mpg123_framepos(handle));
}

juce::int64 Mpg123Decoder::CurrentInputEnd()
{
    return handle == nullptr ? 0 : notNegative((juce::int64) mpg123_tell_stream(handle));
}

juce::int64 Mpg123Decoder::LengthInFrames()
{
    return handle == nullptr ? 0 : notNegative((juce::int64) mpg123_length(handle));
}

double Mpg123Decoder::LengthInSeconds()
{
    return sampleRate > 0 ? (double) LengthInFrames() / (double) sampleRate : 0.0;
}

// Returns an empty index until a format has been detected.
IFrameIndex::Ptr Mpg123Decoder::FrameIndex()
{
    auto index = IFrameIndex::New();
    if (handle == nullptr || !formatDetected)
        return index;

    off_t* offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    // Entry i stands for compressed frame i only at step 1. With 1152 samples per frame, entry 3
    // then starts at sample frame 3456.
    if (mpg123_index(handle, &offsets, &step, &fill) != MPG123_OK || step != 1)
        return index;
    const int samplesPerFrame = mpg123_spf(handle);
    index->Reserve((int) fill);
    for (size_t i = 0; i < fill; ++i)
        index->Append(Frame((juce::int64) offsets[i], (juce::int64) i * samplesPerFrame));
    return index;
}

// Only the byte offsets are passed on, with step 1, so the index must hold one entry for each
// compressed frame, starting with the first.
void Mpg123Decoder::FrameIndex(IFrameIndex::Ptr index)
{
    if (handle == nullptr || !formatDetected || index == nullptr)
        return;
    std::vector<off_t> offsets;
    offsets.reserve(index->Size());
    for (size_t i = 0; i < index->Size(); ++i)
        offsets.push_back((off_t) (*index)[(int) i].InputOffset());
    mpg123_set_index(handle, offsets.data(), 1, offsets.size());
}

// Filled on first use and then kept; nextFrame refreshes it when the format changes. It is zeroed
// first, so without a handle every field reads 0.
const mpg123_frameinfo& Mpg123Decoder::frameInfo()
{
    if (info == nullptr)
    {
        info = std::make_unique<mpg123_frameinfo>();
        *info = {};
        if (handle != nullptr)
            mpg123_info(handle, info.get());
    }
    return *info;
}

int Mpg123Decoder::MpegVersion()
{
    return (int) frameInfo().version;
}

int Mpg123Decoder::Layer()
{
    return frameInfo().layer;
}

int Mpg123Decoder::AudioMode()
{
    return (int) frameInfo().mode;
}

long Mpg123Decoder::Rate()
{
    return frameInfo().rate;
}

int Mpg123Decoder::Bitrate()
{
    return frameInfo().bitrate;
}

bool Mpg123Decoder::HasCrc()
{
    return (frameInfo().flags & MPG123_CRC) != 0;
}
} // namespace oc
