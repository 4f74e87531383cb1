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

juce::File encodeBursts(const juce::String& name, const juce::StringArray& codec)
{
    auto target = mediaFolder().getChild(name);
    if (target.existsAsFile())
        return target;
    juce::StringArray args{
        "ffmpeg", "-v",
        "error",  "-y",
        "-f",     "lavfi",
        "-i",     "aevalsrc=if(lt(mod(t+5\\,10)\\,0.2)\\,0.9*sin(2*PI*1000*t)\\,0):s=44100:d=60",
        "-ac",    "2"};
    args.addArray(codec);
    args.add(target.getFullPathName());
    juce::String output;
    EXPECT_EQ(runProcess(args, &output), 0) << output;
    return target;
}
} // namespace

juce::File burstMp3()
{
    return encodeBursts("bursts.mp3", {"-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0",
                                       "-id3v2_version", "0", "-f", "mp3"});
}

juce::File burstAac()
{
    return encodeBursts("bursts.aac", {"-c:a", "aac", "-b:a", "64k", "-f", "adts"});
}

juce::File longBurstMp3(int minutes)
{
    auto target = mediaFolder().getChild("bursts-" + juce::String(minutes) + "min.mp3");
    if (target.existsAsFile())
        return target;
    juce::MemoryBlock one;
    burstMp3().loadFileAsData(one);
    juce::FileOutputStream out(target);
    for (int i = 0; i < minutes; ++i)
        out.write(one.getData(), one.getSize());
    return target;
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
