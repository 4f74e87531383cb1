#pragma once

#include <juce_core/juce_core.h>

namespace kt
{

/** Hooks for error paths and a few helpers for diagnostics. The heap switches exist so that callers can
    keep their calls; this platform's allocator offers nothing to switch.
*/
struct Debug
{
    /** Stops in an attached debugger in debug builds; does nothing otherwise. [[ any_thread ]] */
    static void breakPoint();
    static bool isDebuggerAttached();
    static void checkHeap();
    static void setHeapAlwaysCheck(bool alwaysCheck);
    static void setHeapDelayedFree(bool delayedFree);
    static void setHeapReportLeaks(bool reportLeaks);

    /** The last component of a source path ("a/b/c.cpp" gives "c.cpp"). */
    static const char* getFileNameFromPath(const char* sourceFileName);

    /** Joins the lines of a text into one command line, each line double-quoted with its own double quotes
        escaped by a backslash. */
    static juce::String stringToCommandLine(const juce::String& lines);
    /** The reverse of stringToCommandLine: one line per quoted argument. */
    static juce::String commandLineToString(const juce::String& commandLine);
};

} // namespace kt
