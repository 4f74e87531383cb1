#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Copies one file's bytes to a new file as fast as the kernel allows: `copy_file_range` where both
    file systems support it (reflinks, server-side copies), else `sendfile` in large steps, else
    read/write through a large buffer. The target must not exist; a failed copy removes what it wrote.
    Nothing is flushed per file: a caller that then deletes the original syncs the target's file system
    once (`syncFileSystem`). [[ any_thread ]] */
class FileCopy
{
public:
    /** False with a reason when the copy did not complete; the target is gone then. */
    static bool copy(const juce::File& from, const juce::File& to, juce::String& error);

    /** Writes out everything cached for the file system that holds `anyPath`. */
    static bool syncFileSystem(const juce::File& anyPath, juce::String& error);

    FileCopy() = delete;
};
} // namespace oc
