#include <oc_basics/tracer/CTracer.h>

#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/files/FileUtils.h>
#include <oc_basics/settings/PlatformFolders.h>
#include <oc_basics/strings/detail/Utf8Cut.h>

#include <kt_concurrent/threads/CallQueue.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oc
{
const char* const CTracer::_LevelNames[7] = {"NONE", "ERROR", "WARNING", "STANDARD",
                                             "INFO", "DEBUG", "DETAIL"};

namespace
{
constexpr int fileBufferSize = 32768;
constexpr size_t wideFormatSize = 8192;

bool sameLocalDay(const juce::Time& a, const juce::Time& b)
{
    return a.getYear() == b.getYear() && a.getMonth() == b.getMonth() &&
           a.getDayOfMonth() == b.getDayOfMonth();
}

// The log can hold URLs and names the user would not want other local accounts to read.
void prepareLogFile(const juce::File& file)
{
    PlatformFolders::createPrivateFolder(file.getParentDirectory());
    const int fd =
        ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0)
    {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}
} // namespace

CTracer::CTracer() : lineBuffer(new char[lineBufferSize]())
{
}

CTracer::~CTracer()
{
    CloseTraceFile();
}

CTracer& CTracer::Instance()
{
    static CTracer instance;
    // Worker loops of the concurrency library report what escapes a queued call through this hook; from
    // the moment the tracer exists those reports land in the log like any other error.
    static const bool errorHookInstalled = []
    {
        kt::CallQueue::setErrorHook(
            [](const juce::String& queueName, const juce::String& message) {
                Instance().Write(ERROR, "Uncaught exception on %s: %s", queueName.toRawUTF8(),
                                 message.toRawUTF8());
            });
        return true;
    }();
    juce::ignoreUnused(errorHookInstalled);
    return instance;
}

namespace
{
// Installs the worker error hook when the program starts, before any worker can fail unreported.
[[maybe_unused]] const bool tracerReadyAtStart = (CTracer::Instance(), true);
} // namespace

void CTracer::SetTraceToStdOut(bool enabled)
{
    const juce::ScopedLock sl(lock);
    traceToStdOut = enabled;
}

void CTracer::SetTraceLevel(TraceLevel level)
{
    const juce::ScopedLock sl(lock);
    CloseTraceFile();
    traceLevel = level < 0 ? 0 : static_cast<int>(level);
    if (traceLevel > NONE)
        OpenTraceFile();
}

void CTracer::SetTraceFile(const juce::File& file)
{
    const juce::ScopedLock sl(lock);
    logFile = file;
    CloseTraceFile();
    if (traceLevel > NONE)
        OpenTraceFile();
}

void CTracer::OpenTraceFile()
{
    const juce::ScopedLock sl(lock);
    if (logFile == juce::File())
        return;
    CloseTraceFile();

    const auto today = juce::Time::getCurrentTime();
    if (logFile.existsAsFile() && !sameLocalDay(today, logFile.getLastModificationTime()))
    {
        const auto datedName =
            juce::String::formatted("%04d_%02d_%02d-%s", today.getYear(), today.getMonth() + 1,
                                    today.getDayOfMonth(), logFile.getFileName().toRawUTF8());
        const auto target = FileUtils::UniquifyPath(logFile.getSiblingFile(datedName).getFullPathName());
        // A failed move leaves the old log in place; appending to it loses nothing.
        logFile.moveFileTo(target);
    }
    openedDay = today;

    prepareLogFile(logFile);
    auto opened = logFile.createOutputStream(fileBufferSize);
    if (opened == nullptr || opened->failedToOpen())
        throw OrvaException(__FILE__, __LINE__, "Error opening %s", logFile.getFullPathName().toRawUTF8());
    stream = std::move(opened);
}

void CTracer::CloseTraceFile()
{
    const juce::ScopedLock sl(lock);
    if (stream != nullptr)
    {
        stream->flush();
        stream.reset();
    }
}

bool CTracer::isEnabledFor(TraceLevel level) const noexcept
{
    const int current = traceLevel.load(std::memory_order_relaxed);
    return current > NONE && current >= level;
}

int CTracer::writePrefix(TraceLevel level) noexcept
{
    const auto now = juce::Time::getCurrentTime();
    const auto threadId = reinterpret_cast<uintptr_t>(juce::Thread::getCurrentThreadId());
    const int nameIndex = juce::jlimit(0, 6, static_cast<int>(level));
    const int length =
        snprintf(lineBuffer.get(), lineBufferSize, "%02d:%02d:%02d:%03d [0x%" PRIxPTR "] %s ", now.getHours(),
                 now.getMinutes(), now.getSeconds(), now.getMilliseconds(), threadId, _LevelNames[nameIndex]);
    return juce::jlimit(0, lineBufferSize - 3, length);
}

void CTracer::finishLine(TraceLevel level, int length) noexcept
{
    char* line = lineBuffer.get();
    line[length++] = '\r';
    line[length++] = '\n';
    line[length] = 0;
    try
    {
        if (stream != nullptr)
        {
            stream->write(line, static_cast<size_t>(length));
            // The stream's flush syncs the file to the disk, too slow for every line. Errors and warnings,
            // often the last lines before a crash, reach the disk at once; others at most a second later
            // when writing goes on, and at the latest when the log is closed.
            const auto now = juce::Time::getMillisecondCounter();
            if ((level > NONE && level <= WARNING) || now - lastFlushTime >= 1000)
            {
                stream->flush();
                lastFlushTime = now;
            }
        }
        if (traceToStdOut)
        {
            fwrite(line, 1, static_cast<size_t>(length), stdout);
            fflush(stdout);
        }
    }
    catch (...)
    {
    }
}

template <typename FormatMessage>
void CTracer::writeLine(TraceLevel level, FormatMessage&& formatMessage) noexcept
{
    if (!isEnabledFor(level))
        return;
    const juce::ScopedLock sl(lock);
    if (!isEnabledFor(level))
        return;
    try
    {
        const int prefixLength = writePrefix(level);
        // Room for the message with CR, LF and the terminating zero after it.
        const size_t room = static_cast<size_t>(lineBufferSize - prefixLength - 3);
        const size_t messageLength = formatMessage(lineBuffer.get() + prefixLength, room);
        finishLine(level, prefixLength + static_cast<int>(messageLength));
    }
    catch (...)
    {
    }
}

void CTracer::Write(TraceLevel level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(level,
              [&](char* message, size_t room) -> size_t
              {
                  const int written = vsnprintf(message, room + 1, format, args);
                  if (written < 0)
                      return 0;
                  if (static_cast<size_t>(written) <= room)
                      return static_cast<size_t>(written);
                  return detail::utf8CompleteLength(message, room);
              });
    va_end(args);
}

void CTracer::Write(TraceLevel level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(level,
              [&](char* message, size_t room) -> size_t
              {
                  std::unique_ptr<wchar_t[]> wide(new wchar_t[wideFormatSize]);
                  wide[0] = 0;
                  // A truncated wide format still leaves a terminated prefix, which is what gets written.
                  vswprintf(wide.get(), wideFormatSize, format, args);
                  wide[wideFormatSize - 1] = 0;
                  const auto utf8 = juce::String(wide.get()).toStdString();
                  const size_t length =
                      utf8.size() <= room ? utf8.size() : detail::utf8CompleteLength(utf8.data(), room);
                  memcpy(message, utf8.data(), length);
                  return length;
              });
    va_end(args);
}
} // namespace oc
