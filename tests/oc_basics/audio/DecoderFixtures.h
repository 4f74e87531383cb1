#pragma once

#include <common/TempFolder.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvane_test
{
/** Real compressed files made once per test run with sox, lame and ffmpeg, with what ffprobe says about
    them, so decoder results are checked against an independent demuxer. */
struct ProbedPacket
{
    juce::int64 position;
    juce::int64 frameOffset;
};

class AudioFiles
{
public:
    static AudioFiles& get();

    juce::File cbrMp3, vbrMp3, monoMp3, taggedMp3, aac, monoAac, truncatedMp3, truncatedAac, garbage, noAudio;

    /** Every audio packet of a file: byte position and first sample frame. */
    static std::vector<ProbedPacket> probePackets(const juce::File& file, int sampleRate);

private:
    AudioFiles();
    TempFolder folder;
};

/** One ADTS frame of the given total length: header (no CRC, AAC LC) and zero bytes. */
std::vector<juce::uint8> adtsFrame(int sampleRateIndex, int channels, int length);
} // namespace orvane_test
