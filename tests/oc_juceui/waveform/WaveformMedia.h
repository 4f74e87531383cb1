#pragma once

#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/TrackRef.h>

#include <juce_core/juce_core.h>

namespace orvane_test
{
/** Where the loud moments of the burst recording start: 0.2 s of a loud tone every 10 s from 5 s on,
    silence elsewhere. */
constexpr double firstBurstSeconds = 5.0, burstPeriodSeconds = 10.0, burstSeconds = 0.2;

/** 60 s of silence with loud bursts as a stereo 44.1 kHz MP3, made once per run; without headers, so that
    copies of it can be joined into longer recordings. */
juce::File burstMp3();
/** The burst recording as ADTS AAC. */
juce::File burstAac();
/** The burst recording repeated to the given number of minutes (made once per length). */
juce::File longBurstMp3(int minutes);
/** A quiet tone of that many minutes at 8 kHz mono and 8 kbit/s: hours of recording in a few megabytes
    (made once per length). */
juce::File longQuietMp3(int minutes);

/** A track reference over a file as a finished recording of the given type. */
oc::ITrackRef::Ptr recordingRef(const juce::File& file, const juce::String& contentType);
} // namespace orvane_test
