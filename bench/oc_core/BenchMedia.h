#pragma once

#include <juce_core/juce_core.h>

namespace orvane_bench
{
/** A folder under the temp folder that keeps the encoded media between runs. */
inline juce::File benchFolder(const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
    folder.createDirectory();
    return folder;
}

/** Runs ffmpeg quietly with the input and codec arguments, writing out, unless out exists already.
    An empty file when ffmpeg fails. */
inline juce::File encodeOnce(const juce::File& out, const juce::StringArray& arguments)
{
    if (out.existsAsFile())
        return out;
    juce::StringArray args{"ffmpeg", "-v", "error", "-y"};
    args.addArray(arguments);
    args.add(out.getFullPathName());
    juce::ChildProcess p;
    if (!p.start(args) || !p.waitForProcessToFinish(120000) || p.getExitCode() != 0)
        return {};
    return out;
}
} // namespace orvane_bench
