#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// JUCE's build defines DEBUG=1 in debug configurations, which would turn the level name below into a number
// wherever it is used. JUCE has already derived JUCE_DEBUG (also from _DEBUG), so the macro is not needed.
#undef DEBUG

namespace oc
{
/** The process-wide diagnostic log.

    Every layer writes printf-style lines with a level; a line is written when tracing is on (level above 0)
    and the configured level is at least the line's level. Each line is stamped with the local time, the
    calling thread and the level name, and goes to the log file and, when enabled, to standard output.
    One critical section serialises every operation, so lines from different threads never interleave.
*/
class CTracer
{
public:
    enum TraceLevel : int
    {
        NONE = 0,
        ERROR = 1,
        WARNING = 2,
        STANDARD = 3,
        INFO = 4,
        DEBUG = 5,
        DETAIL = 6
    };

    /** The name written into a line for each level, indexed by level. */
    static const char* const _LevelNames[7];

    /** Size of the line buffer; longer lines are cut, still ending with CR LF. */
    static constexpr int lineBufferSize = 8192;

    /** A tracer of its own, off until a level is set. The program uses Instance(). */
    CTracer();
    ~CTracer();

    /** [[ any_thread ]] The process-wide tracer, created on first use and closed at process exit. */
    static CTracer& Instance();

    /** [[ any_thread ]] Switches the copy of every line to standard output. */
    void SetTraceToStdOut(bool enabled);

    /** [[ any_thread ]] Closes the log, stores the level (negative becomes NONE) and reopens the log when
        the level is above NONE. Throws oc::OrvaException when the log cannot be opened. */
    void SetTraceLevel(TraceLevel level);

    /** [[ any_thread ]] Sets the log file; closes the open one and opens the new one when tracing is on.
        Throws oc::OrvaException when the log cannot be opened. */
    void SetTraceFile(const juce::File& file);

    /** [[ any_thread ]] Opens the log file for appending, first moving a file last changed on an earlier
        day aside to a dated name. Does nothing while no file is set. Throws oc::OrvaException on failure. */
    void OpenTraceFile();

    /** [[ any_thread ]] Flushes and closes the log file. */
    void CloseTraceFile();

    /** [[ any_thread ]] Writes one line; never throws. */
    void Write(TraceLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    /** [[ any_thread ]] Writes one line from a wide format, converted to UTF-8; never throws. */
    void Write(TraceLevel level, const wchar_t* format, ...);

private:
    bool isEnabledFor(TraceLevel level) const noexcept;
    int writePrefix(TraceLevel level) noexcept;
    void finishLine(TraceLevel level, int length) noexcept;
    template <typename FormatMessage>
    void writeLine(TraceLevel level, FormatMessage&& formatMessage) noexcept;

    std::unique_ptr<char[]> lineBuffer;
    std::atomic<int> traceLevel{NONE};
    std::unique_ptr<juce::FileOutputStream> stream;
    juce::File logFile;
    juce::Time openedDay;
    juce::CriticalSection lock;
    bool traceToStdOut = false;
    juce::uint32 lastFlushTime = 0;

    JUCE_DECLARE_NON_COPYABLE(CTracer)
};
} // namespace oc
