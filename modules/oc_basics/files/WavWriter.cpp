/*
 * Writes a WAV header with zero sizes and fills them in once the length is known. Open truncates
 * the file and notes where the two size fields stand, the inherited Write adds the samples, and
 * Close goes back to patch the fields. Positions of -1 mean that no header awaits patching, so a
 * second Close changes nothing.
 */
#include <oc_basics/files/WavWriter.h>

#include <cstring>

namespace oc
{
namespace
{
void putLE16(juce::uint8* at, juce::uint16 value)
{
    at[0] = static_cast<juce::uint8>(value & 0xff);
    at[1] = static_cast<juce::uint8>(value >> 8);
}

void putLE32(juce::uint8* at, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<juce::uint8>((value >> (8 * i)) & 0xff);
}
} // namespace

WavWriter::WavWriter(const juce::File& f) : FileWriter(f)
{
}

WavWriter::~WavWriter()
{
    // The patching must happen here: inside the base destructor a virtual call reaches only
    // FileWriter::Close, which leaves the sizes alone.
    try
    {
        Close();
    }
    catch (...)
    {
    }
}

bool WavWriter::Open(juce::uint16 formatTag, juce::uint32 sampleRate, juce::uint16 channels,
                     juce::uint16 bitsPerSample)
{
    // The size fields are patched where they stand on Close, which an appending stream cannot do.
    if (!openStream(std::ios::out | std::ios::trunc))
        return false;

    juce::uint8 header[44] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    putLE32(header + 16, 16);
    putLE16(header + 20, formatTag);
    putLE16(header + 22, channels);
    putLE32(header + 24, sampleRate);
    // Bytes per second: 16 bits at 44100 Hz in stereo give 16 * 44100 / 8 * 2 = 176400. The next
    // field is the size of one frame, here 4.
    putLE32(header + 28, static_cast<juce::uint32>(bitsPerSample) * sampleRate / 8u * channels);
    putLE16(header + 32, static_cast<juce::uint16>((bitsPerSample / 8) * channels));
    putLE16(header + 34, bitsPerSample);
    std::memcpy(header + 36, "data", 4);

    const auto start = Position();
    riffSizePosition = start + 4;
    dataSizePosition = start + 40;
    Write(header, sizeof(header));
    return true;
}

void WavWriter::Close()
{
    if (stream.is_open() && !stream.fail() && riffSizePosition >= 0)
    {
        stream.seekp(0, std::ios::end);
        const auto length = Position();
        juce::uint8 field[4];
        Seek(riffSizePosition);
        // The RIFF size leaves out its own tag and size field, 8 bytes in all. With 1000 sample
        // bytes the length is 1044, so this field gets 1036 and the data field 1044 - 40 - 4 =
        // 1000.
        putLE32(field, static_cast<juce::uint32>(length - 8));
        Write(field, 4);
        Seek(dataSizePosition);
        putLE32(field, static_cast<juce::uint32>(length - dataSizePosition - 4));
        Write(field, 4);
        riffSizePosition = dataSizePosition = -1;
    }
    FileWriter::Close();
}
} // namespace oc
