#pragma once

#include <oc_data/media/TrackMedia.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace orvane_test
{
/** Encoded test media, made at test time with sox, lame and ffmpeg. */
enum class Codec
{
    mp3,
    aac
};

/** A frequency sweep with a little noise (every sample differs from its neighbours), as a WAVE file. */
juce::File makeWave(const juce::File& folder, const juce::String& name, double seconds, int rate,
                    int channels);

/** The wave encoded as MP3 (128 kbit/s) or ADTS AAC (64 kbit/s). */
juce::File encode(const juce::File& wave, Codec codec);

/** "audio/mpeg" or "audio/aac". */
juce::String contentTypeOf(Codec codec);

/** A medium over an existing file whose writing has finished (its ".sei" side file written). */
oc::TrackMedia::Ptr finishedMedium(const juce::File& file, Codec codec);

/** ffmpeg's own decoding of the file as interleaved float at the rate and channel count. */
std::vector<float> ffmpegDecode(const juce::File& file, int rate, int channels);
} // namespace orvane_test
