/*
 * Makes the recordings the waveform tests read, by running ffmpeg for one minute of sound and
 * joining copies of that minute for longer ones. The files stay in one temporary folder for the
 * whole run and are found again by name, so only the first request for a recording pays for making
 * it.
 */
#include "WaveformMedia.h"

#include <common/TempFolder.h>

#include <gtest/gtest.h>

#include <map>

namespace orvane_test
{
namespace
{
TempFolder& mediaFolder()
{
    static TempFolder folder;
    return folder;
}

/** One minute from an ffmpeg audio source, encoded as asked, made once per run. */
juce::File encodeMinute(const juce::String& name, const juce::String& source, const juce::String& channels,
                        const juce::StringArray& codec)
{
    // A file found under the name is returned without looking at the other arguments, so each name
    // must stand for one source, channel count and codec.
    auto target = mediaFolder().getChild(name);
    if (target.existsAsFile())
        return target;
    juce::StringArray args{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-ac", channels};
    args.addArray(codec);
    args.add(target.getFullPathName());
    juce::String output;
    EXPECT_EQ(runProcess(args, &output), 0) << output;
    return target;
}

/** Without headers, so that copies can be joined into longer recordings. */
juce::StringArray joinableMp3(const juce::String& bitrate)
{
    // A length header or tag of the first copy would describe one minute only, and those of later
    // copies would sit in the middle of the sound.
    return {"-c:a", "libmp3lame", "-b:a", bitrate, "-write_xing", "0", "-id3v2_version", "0", "-f", "mp3"};
}

juce::File encodeBursts(const juce::String& name, const juce::StringArray& codec)
{
    // The expression sounds while (t + 5) mod 10 is below 0.2: at t = 5 it is 0, at t = 0 it is 5
    // and silent. The commas are escaped because ffmpeg otherwise reads them as separators between
    // filters.
    return encodeMinute(name, "aevalsrc=if(lt(mod(t+5\\,10)\\,0.2)\\,0.9*sin(2*PI*1000*t)\\,0):s=44100:d=60",
                        "2", codec);
}
} // namespace

juce::File burstMp3()
{
    return encodeBursts("bursts.mp3", joinableMp3("128k"));
}

juce::File burstAac()
{
    return encodeBursts("bursts.aac", {"-c:a", "aac", "-b:a", "64k", "-f", "adts"});
}

namespace
{
/** Copies of one headerless MP3 joined into one recording. */
juce::File joined(const juce::File& one, int copies, const juce::String& name)
{
    // The name has to include the number of copies, since an existing file is taken as it is.
    auto target = mediaFolder().getChild(name);
    if (target.existsAsFile())
        return target;
    juce::MemoryBlock data;
    one.loadFileAsData(data);
    juce::FileOutputStream out(target);
    for (int i = 0; i < copies; ++i)
        out.write(data.getData(), data.getSize());
    return target;
}
} // namespace

juce::File longBurstMp3(int minutes)
{
    return joined(burstMp3(), minutes, "bursts-" + juce::String(minutes) + "min.mp3");
}

juce::File longQuietMp3(int minutes)
{
    const auto minute = encodeMinute("tone-8k.mp3", "sine=f=440:r=8000:d=60", "1", joinableMp3("8k"));
    return joined(minute, minutes, "tone-8k-" + juce::String(minutes) + "min.mp3");
}

oc::ITrackRef::Ptr recordingRef(const juce::File& file, const juce::String& contentType)
{
    auto medium = oc::TrackMedia::New(nullptr, file.getFullPathName(), contentType);
    medium->setPinned(true);
    if (file.existsAsFile())
        medium->finishWriting(file.getSize());
    return new oc::TrackRef(nullptr, nullptr, medium);
}
} // namespace orvane_test
