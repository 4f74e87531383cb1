#pragma once

#include <cstdarg>

namespace oc
{
/** Process-wide FFmpeg set-up. FFmpeg 5 keeps its own locks and registers its codecs itself, so what is
    left is routing its log into ours. */
class FFmpegCommon
{
public:
    /** [[ message_thread ]] Once at application start: errors only, logged through Log. */
    static void Init();
    /** [[ any_thread ]] FFmpeg's log callback: lines at or above the current log level go to the tracer. */
    static void Log(void* context, int level, const char* format, va_list args);
    /** [[ message_thread ]] Once at application shutdown; nothing to release with FFmpeg 5. */
    static void Cleanup();
};
} // namespace oc
