/*
 * Runs sox, lame and ffmpeg as child processes to make a signal, compress it, and decode it again
 * for reference samples; a finished file can also be wrapped as a medium. The tools must be
 * installed. A failing tool is reported with its output as a non-fatal test failure, so the caller
 * still gets a file name or samples and carries on.
 */
#include "PlaybackMedia.h"

#include <common/TempFolder.h>
#include <gtest/gtest.h>

namespace orvane_test
{
juce::File makeWave(const juce::File& folder, const juce::String& name, double seconds, int rate,
                    int channels)
{
    const juce::File wave = folder.getChildFile(name + ".wav");
    juce::String output;
    // The closing -6 dB roughly halves the level, which leaves headroom for the overshoot of lossy
    // coding.
    const int rc = runProcess({"sox", "-n", "-r", juce::String(rate), "-c", juce::String(channels), "-b",
                               "16", wave.getFullPathName(), "synth", juce::String(seconds), "sine",
                               "200-3000", "synth", "whitenoise", "amod", "0.05", "gain", "-6"},
                              &output);
    EXPECT_EQ(rc, 0) << output;
    return wave;
}

juce::File encode(const juce::File& wave, Codec codec)
{
    juce::String output;
    int rc;
    juce::File out;
    if (codec == Codec::mp3)
    {
        out = wave.withFileExtension("mp3");
        // With -t lame writes no info frame, so the file starts directly with audio frames.
        rc = runProcess({"lame", "--quiet", "-t", "-b", "128", wave.getFullPathName(), out.getFullPathName()},
                        &output);
    }
    else
    {
        out = wave.withFileExtension("aac");
        rc = runProcess({"ffmpeg", "-v", "error", "-y", "-i", wave.getFullPathName(), "-c:a", "aac", "-b:a",
                         "64k",
                         // Noise substitution draws from a random state that depends on where decoding
                         // began, so a primed decoder could never match a decoding from the start.
                         "-aac_pns", "0", "-f", "adts", out.getFullPathName()},
                        &output);
    }
    EXPECT_EQ(rc, 0) << output;
    return out;
}

juce::String contentTypeOf(Codec codec)
{
    return codec == Codec::mp3 ? "audio/mpeg" : "audio/aac";
}

oc::TrackMedia::Ptr finishedMedium(const juce::File& file, Codec codec)
{
    auto medium = oc::TrackMedia::New(nullptr, file.getFullPathName(), contentTypeOf(codec));
    medium->setPinned(true);
    // The whole file counts as written, so it must exist by now: JUCE reports size 0 for a missing
    // one.
    medium->finishWriting(file.getSize());
    return medium;
}

std::vector<float> ffmpegDecode(const juce::File& file, int rate, int channels)
{
    // Rate and channel count are part of the name (song-48000-2.f32), so different decodings of
    // one file do not overwrite each other.
    const juce::File raw = file.getSiblingFile(file.getFileNameWithoutExtension() + "-" + juce::String(rate) +
                                               "-" + juce::String(channels) + ".f32");
    juce::String output;
    const int rc =
        runProcess({"ffmpeg", "-v", "error", "-y", "-i", file.getFullPathName(), "-ar", juce::String(rate),
                    "-ac", juce::String(channels), "-f", "f32le", raw.getFullPathName()},
                   &output);
    EXPECT_EQ(rc, 0) << output;
    juce::MemoryBlock data;
    raw.loadFileAsData(data);
    // One second of stereo at 48000 Hz is 384000 bytes, hence 96000 floats. The bytes are copied
    // as they are, which presumes a little-endian machine.
    std::vector<float> samples(data.getSize() / sizeof(float));
    std::memcpy(samples.data(), data.getData(), samples.size() * sizeof(float));
    return samples;
}
} // namespace orvane_test
