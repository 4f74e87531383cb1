/*
 * Stateless helpers: a debugger break for error paths, a path shortener, and a pair of conversions
 * between a text of lines and a quoted command line.
 */
#include <kt_core/diagnostic/Debug.h>

#include <cstring>

namespace kt
{

void Debug::breakPoint()
{
#if JUCE_DEBUG
    if (juce::juce_isRunningUnderDebugger())
        JUCE_BREAK_IN_DEBUGGER;
#endif
}

bool Debug::isDebuggerAttached()
{
    return juce::juce_isRunningUnderDebugger();
}

void Debug::checkHeap()
{
}
void Debug::setHeapAlwaysCheck(bool)
{
}
void Debug::setHeapDelayedFree(bool)
{
}
void Debug::setHeapReportLeaks(bool)
{
}

const char* Debug::getFileNameFromPath(const char* sourceFileName)
{
    if (sourceFileName == nullptr)
        return "";
    const char* name = sourceFileName;
    // Both separators count on every platform. The result points into the argument, so it lives
    // only as long as that string, and a path ending in a separator gives an empty name.
    for (const char* p = sourceFileName; *p != 0; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

juce::String Debug::stringToCommandLine(const juce::String& lines)
{
    juce::StringArray parts;
    for (const auto& line : juce::StringArray::fromLines(lines))
        parts.add("\"" + line.replace("\"", "\\\"") + "\"");
    return parts.joinIntoString(" ");
}

juce::String Debug::commandLineToString(const juce::String& commandLine)
{
    juce::StringArray lines;
    auto p = commandLine.getCharPointer();
    while (!p.isEmpty())
    {
        // Text outside quotes is skipped, so an unquoted argument yields no line.
        if (*p != '"')
        {
            ++p;
            continue;
        }
        ++p;
        juce::String line;
        while (!p.isEmpty() && *p != '"')
        {
            // Only a backslash directly before a quote is dropped; any other stays in the line.
            if (*p == '\\' && p[1] == '"')
                ++p;
            line << juce::String::charToString(*p);
            ++p;
        }
        if (!p.isEmpty())
            ++p;
        lines.add(line);
    }
    return lines.joinIntoString("\n");
}

} // namespace kt
